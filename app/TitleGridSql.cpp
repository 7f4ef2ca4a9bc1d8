// The title grid's SQL: quick filter and column orderings.
#include "app/TitleGridSql.h"

#include "app/Markup.h"
#include "app/NameSearch.h"
#include "app/SqlLiteral.h"
#include "app/TitleIndex.h"

namespace zemlato {

namespace {

bool IsQuote(char16_t c) { return c == u'"' || c == u'\''; }

}  // namespace

std::string QuickFilterSql(std::u16string_view typed) {
  if (typed.empty() || (typed.size() == 1 && IsQuote(typed[0]))) return std::string(kAllTitlesByTitleSql);
  std::u16string_view t = typed;
  if (IsQuote(t.front())) t.remove_prefix(1);
  if (!t.empty() && IsQuote(t.back())) t.remove_suffix(1);
  const std::string key = TypedSearchKey(t);
  const std::string column(kTitleSearchColumn);
  const std::string names = key.size() > kMaxTypedKeyBytes
                                ? std::string("AID<>AID")
                                : column + " like " + SqlStringLiteral(std::string("%").append(key).append("%"));
  const int32_t aid = LeadingInt(WideToCharRefs(t.substr(0, 32)));
  const std::string select = "select AID,Title from AnimeTitlesTemp where ";
  if (aid <= 0) return select + names + " order by AID;";
  const std::string number = std::to_string(aid);
  // An ORDER BY would sort the whole union; the title index is built in
  // AID order, so each part comes in AID order as it stands.
  return select + "AID=" + number + " union all " + select + "AID<>" + number + " and " + names + ";";
}

std::string_view TitleGridSortSql(int column) {
  switch (column) {
    case 0:
      return "select AID,Title from AnimeTitlesTemp order by AID;";
    case 1:
      return kAllTitlesByTitleSql;
    default:
      return kTitleGridInitialSql;
  }
}

}  // namespace zemlato
