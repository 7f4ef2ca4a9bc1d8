// The catalogue searches of the personal-list operations answered by the
// engine: each SQL text is run through one query component (replace the
// text, close, open) over the tables of the database it names.
#pragma once

#include <string>

#include "app/TitleQueries.h"
#include "kestrin/KestrinQuery.h"

namespace zemlato {

class EngineTitleQueries : public ITitleQueries {
 public:
  // Queries run on the database `databaseName` (empty: the default one,
  // where the catalogue's memory tables live).
  explicit EngineTitleQueries(const std::string& databaseName = "");
  ~EngineTitleQueries() override;

  std::vector<int32_t> SelectAids(const std::string& sql) override;
  std::vector<AnimeInfoRow> SelectInfo(const std::string& sql) override;
  std::vector<TitleRow> SelectNames(const std::string& sql) override;

 private:
  // Runs `sql` in the query component, leaving it open on the result.
  void Run(const std::string& sql);

  kestrin::TKestrinQuery query_;
};

}  // namespace zemlato
