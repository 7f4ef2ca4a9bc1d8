// Looking one title's record up through the catalogue searches.
#include "app/TitleQueries.h"

#include "app/RecognitionSql.h"

namespace zemlato {

AnimeInfoRow CatalogueRecord(ITitleQueries& queries, int32_t aid) {
  std::vector<AnimeInfoRow> rows = queries.SelectInfo(InfoByAidSql(aid));
  return rows.empty() ? AnimeInfoRow{} : std::move(rows.front());
}

}  // namespace zemlato
