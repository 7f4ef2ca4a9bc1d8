// The title grid's SQL: quick filter and column orderings.
#include "app/TitleGridSql.h"

#include "app/Markup.h"
#include "app/SqlLiteral.h"
#include "platform/TextCase.h"

namespace zemlato {

namespace {

bool IsQuote(char c) { return c == '"' || c == '\''; }

}  // namespace

std::string QuickFilterSql(std::u16string_view typed) {
  std::string text = EncodeJapanese(typed);
  if (text.empty() || (text.size() == 1 && IsQuote(text[0]))) return std::string(kAllTitlesByTitleSql);
  std::string_view t = text;
  if (IsQuote(t.front())) t.remove_prefix(1);
  if (!t.empty() && IsQuote(t.back())) t.remove_suffix(1);
  if (!t.empty() && t.front() == '#') t.remove_prefix(1);
  const std::string aid = std::to_string(LeadingInt(t));
  const std::string pattern = std::string("%").append(platform::AnsiUpperCase(t)).append("%");
  return "select * from AnimeTitlesTemp where AID=\"" + aid + "\" or upper(Title) like " +
         SqlStringLiteral(pattern) + " order by AID;";
}

std::string_view TitleGridSortSql(int column) {
  switch (column) {
    case 0:
      return "select * from AnimeTitlesTemp order by AID;";
    case 1:
      return kAllTitlesByTitleSql;
    default:
      return kTitleGridInitialSql;
  }
}

}  // namespace zemlato
