// Letting go of the tables that queries read.  A prepared query keeps
// cursors on the tables of its statement, and the engine refuses to save,
// load or recreate a table while any cursor is open on it; so whole-table
// operations run with the queries closed and unprepared, and the queries
// that were open run again afterwards (over the changed tables).
#pragma once

#include <exception>
#include <span>
#include <vector>

#include "db/access/KestrinQuery.h"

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
  // Opens again the queries that were open.  A query whose statement no
  // longer runs (the manual SQL of a grid over a table that changed) stays
  // closed, its grid empty.
  ~ReleasedQueries() {
    for (kestrin::TKestrinQuery* query : reopen_) {
      try {
        query->Open();
      } catch (const std::exception&) {
        query->Close();
      }
    }
  }
  ReleasedQueries(const ReleasedQueries&) = delete;
  ReleasedQueries& operator=(const ReleasedQueries&) = delete;

 private:
  std::vector<kestrin::TKestrinQuery*> reopen_;
};

}  // namespace zemlato
