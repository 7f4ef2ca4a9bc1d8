// The id-list imports of the personal list.
#include "app/IdListImport.h"

#include "app/Markup.h"

namespace zemlato {
namespace {

// The catalogue records a line's id names.
std::string LookupSql(IdKind kind, int32_t id) {
  const char* field = kind == IdKind::AnimeNfo ? "animenfo" : "AID";
  return "select * from AnimeInfo where " + std::string(field) + "=" + std::to_string(id) + ";";
}

}  // namespace

void ImportIdList(IdKind kind, IMemoLines& memo, ITitleQueries& queries, PersonalList& list,
                  const IdImportOptions& options) {
  for (std::size_t i = 0; i < memo.Count(); ++i) {
    const std::string line = memo.Line(i);
    const int32_t id = LeadingInt(line);
    if (id == 0) continue;
    // Ids are positive: a negative one names no title (and the most negative
    // one is no SQL number).
    const std::vector<AnimeInfoRow> titles =
        id > 0 ? queries.SelectInfo(LookupSql(kind, id)) : std::vector<AnimeInfoRow>{};
    if (titles.empty()) {
      memo.SetLine(i, "[unknown] " + line);
      continue;
    }
    // Once the line is removed, later titles of the result are still added
    // but leave the memo alone.
    bool removed = false;
    for (const AnimeInfoRow& title : titles) {
      const int32_t aid = kind == IdKind::AnimeNfo ? title.AID : id;
      const bool listed = list.Has(aid);
      if (!listed) list.Add(aid, line);
      if (removed) continue;
      if (listed ? options.removeListed : options.removeAdded)
        removed = true;
      else if (listed)
        memo.SetLine(i, "[already " + std::to_string(aid) + "] " + line);
      else
        memo.SetLine(i, "[" + std::to_string(aid) + " " + title.Title + "] " + memo.Line(i));
    }
    if (removed) memo.Remove(i--);
  }
}

}  // namespace zemlato
