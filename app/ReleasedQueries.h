// Whole-table operations (save, load, recreate) and the queries over those
// tables.  A query's open result is a copy of the rows it read, so the
// queries that were open run again afterwards to show the changed tables.
// Meanwhile they are closed and unprepared: a live result (a request-live
// query reading its table directly) keeps a cursor on that table, and the
// engine refuses whole-table operations while any cursor is open on it.
#pragma once

#include <algorithm>
#include <exception>
#include <span>
#include <vector>

#include "app/BestEffort.h"
#include "kestrin/KestrinQuery.h"

namespace zemlato {

class ReleasedQueries {
 public:
  // Closes and unprepares each of `queries`, remembering those that were
  // open.
  explicit ReleasedQueries(std::span<kestrin::TKestrinQuery* const> queries) {
    for (kestrin::TKestrinQuery* query : queries) {
      if (query->Active()) reopen_.push_back(query);
      query->UnPrepare();
    }
  }
  // Has `query` (one of those released) opened at the end even when it was
  // closed: the whole-table operation asks for it to be read again.
  void OpenAfterwards(kestrin::TKestrinQuery* query) {
    if (std::find(reopen_.begin(), reopen_.end(), query) == reopen_.end()) reopen_.push_back(query);
  }

  // Opens again the queries that were open.  A query whose statement no
  // longer runs (the manual SQL of a grid over a table that changed) stays
  // closed, its grid empty.
  ~ReleasedQueries() {
    for (kestrin::TKestrinQuery* query : reopen_)
      if (!BestEffort([&] { query->Open(); })) query->Close();
  }
  ReleasedQueries(const ReleasedQueries&) = delete;
  ReleasedQueries& operator=(const ReleasedQueries&) = delete;

 private:
  std::vector<kestrin::TKestrinQuery*> reopen_;
};

}  // namespace zemlato
