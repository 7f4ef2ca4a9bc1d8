// The SQL texts the title grid runs over the working title table
// AnimeTitlesTemp: its first query, the quick filter built from what the
// user types, and the orderings chosen by a click on a column title.
#pragma once

#include <string>
#include <string_view>

namespace zemlato {

// The title grid's query before anything is typed.
inline constexpr std::string_view kTitleGridInitialSql = "select * from AnimeTitlesTemp;";

// The query for an empty filter (also for a lone double quote or apostrophe).
inline constexpr std::string_view kAllTitlesByTitleSql = "select * from AnimeTitlesTemp order by Title;";

// The quick filter's query for the text typed in the filter field.  The text
// goes through EncodeJapanese ("#" becomes "+", CJK characters a "#" run);
// an empty result, or one that is a lone double quote or apostrophe, lists
// every title by title.  Otherwise one leading and then one trailing double
// quote or apostrophe are dropped, then one leading "#"; the leading decimal
// number (0 when none) is compared with AID and the upper-cased text (with
// "%" around it) matched against the upper-cased title:
//   naruto -> select * from AnimeTitlesTemp where AID="0" or
//             upper(Title) like "%NARUTO%" order by AID;
// The typed text is written as a literal whose double quotes are doubled,
// so it is always searched as text; "%" and "_" keep their LIKE meaning.
std::string QuickFilterSql(std::u16string_view typed);

// The query a click on column `column` of the title grid runs: 0 orders by
// AID, 1 by title, any other column gives the unordered list.  The quick
// filter's condition is dropped.
std::string_view TitleGridSortSql(int column);

}  // namespace zemlato
