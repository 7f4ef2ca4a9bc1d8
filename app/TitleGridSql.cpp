// The title grid's SQL: quick filter and column orderings.
#include "app/TitleGridSql.h"

#include "app/NameSearch.h"
#include "app/SqlLiteral.h"
#include "app/TitleIndex.h"
#include "platform/TrimBlanks.h"

namespace zemlato {

namespace {

bool IsQuote(char16_t c) { return c == u'"' || c == u'\''; }

// The AID a text of decimal digits alone names (blanks around them
// allowed); 0 for any other text, so "7seeds" or "86 eighty" are names.
int32_t TypedAid(std::u16string_view text) {
  text = platform::TrimBlanks(text);
  if (text.empty() || text.size() > 9) return 0;
  int32_t aid = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return 0;
    aid = aid * 10 + (c - u'0');
  }
  return aid;
}

// The condition that the search key holds `key` as it stands.  LIKE has no
// escape character, so a key with "%" or "_" in it is looked for with LIKE
// (whose literal runs let the substring index narrow the rows) and POS,
// which compares the key character for character.
std::string HoldsKeyCondition(const std::string& column, const std::string& key) {
  std::string condition = column + " like " + SqlStringLiteral(std::string("%").append(key).append("%"));
  if (key.find_first_of("%_") != std::string::npos)
    condition += " and pos(" + SqlStringLiteral(key) + "," + column + ")>0";
  return condition;
}

}  // namespace

std::string QuickFilterSql(std::u16string_view typed) {
  if (typed.empty() || (typed.size() == 1 && IsQuote(typed[0]))) return std::string(kAllTitlesByTitleSql);
  std::u16string_view t = typed;
  if (IsQuote(t.front())) t.remove_prefix(1);
  if (!t.empty() && IsQuote(t.back())) t.remove_suffix(1);
  const std::string key = TypedSearchKey(t);
  const std::string column(kTitleSearchColumn);
  const std::string names = key.size() > kMaxTypedKeyBytes ? std::string("AID<>AID") : HoldsKeyCondition(column, key);
  const int32_t aid = TypedAid(t);
  const std::string select = "select AID,Title from AnimeTitlesTemp where ";
  if (aid <= 0) return select + names + " order by AID;";
  const std::string number = std::to_string(aid);
  // An ORDER BY would sort the whole union; the title index is built in
  // AID order, so each part comes in AID order as it stands.
  return select + "AID=" + number + " union all " + select + "AID<>" + number + " and " + names + ";";
}

}  // namespace zemlato
