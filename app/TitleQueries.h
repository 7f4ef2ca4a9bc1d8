// The catalogue searches of the personal-list operations, as SQL texts run
// on whatever database holds the catalogue tables.  The engine's query
// component answers them in the program; the interface keeps the list
// operations free of the component, so tests and benchmarks can supply
// their own tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/AnimeInfoRow.h"
#include "app/TitleIndex.h"

namespace zemlato {

class ITitleQueries {
 public:
  virtual ~ITitleQueries() = default;

  // Runs `sql`, a SELECT whose result has an "AID" column, and returns that
  // column of every result row in result order.  Engine errors propagate.
  virtual std::vector<int32_t> SelectAids(const std::string& sql) = 0;

  // Runs `sql`, a "select *" over AnimeInfo, and returns its rows in result
  // order.  Engine errors propagate.
  virtual std::vector<AnimeInfoRow> SelectInfo(const std::string& sql) = 0;

  // Runs `sql`, a SELECT whose result has the columns "AID" and "Title",
  // and returns them for every result row in result order.  Engine errors
  // propagate.
  virtual std::vector<TitleRow> SelectNames(const std::string& sql) = 0;
};

// The AnimeInfo record of `aid` ("SELECT * FROM AnimeInfo WHERE AID=aid");
// an empty record when the catalogue does not hold the title (the title
// index may name one removed since it was built).
AnimeInfoRow CatalogueRecord(ITitleQueries& queries, int32_t aid);

}  // namespace zemlato
