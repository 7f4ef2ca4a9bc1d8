// The SQL texts the title grid runs over the working title table
// AnimeTitlesTemp: its first query, the quick filter built from what the
// user types, and the orderings chosen by a click on a column title.  The
// grid shows the AID and the name; the search key stays out of sight.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zemlato {

// The title grid's query before anything is typed.
inline constexpr std::string_view kTitleGridInitialSql = "select AID,Title from AnimeTitlesTemp;";

// The query for an empty filter (also for a lone double quote or apostrophe).
inline constexpr std::string_view kAllTitlesByTitleSql = "select AID,Title from AnimeTitlesTemp order by Title;";

// The longest search key the quick filter looks for; no name has a longer
// one, so a longer text (a pasted page, say) looks for the AID alone.
inline constexpr std::size_t kMaxTypedKeyBytes = 16384;

// The quick filter's query for the text typed in the filter field.  An
// empty text, or one that is a lone double quote or apostrophe, lists every
// title by title.  Otherwise one leading and then one trailing double quote
// or apostrophe are dropped; the text's search key (TypedSearchKey) is
// looked for in the search-key column as it stands, so the filter finds a
// name from any run of its characters in any letter case, a Latin name
// typed without its diacritics, and never a digit inside a character
// reference.  "%" and "_" typed are plain characters: the key is matched
// with LIKE and, when it holds either, also with POS, as LIKE has no escape
// character.  A text of decimal digits alone (blanks around them allowed)
// is also an AID n, whose rows come first, then the names found, in AID
// order (the order in which the title index holds its rows); digits
// followed by anything else ("7seeds", "86 eighty") are only a name:
//   naruto -> select AID,Title from AnimeTitlesTemp where Search like
//             "%naruto%" order by AID;
//   239    -> select AID,Title from AnimeTitlesTemp where AID=239 union all
//             select AID,Title from AnimeTitlesTemp where AID<>239 and
//             Search like "%239%";
//   100%   -> select AID,Title from AnimeTitlesTemp where Search like
//             "%100%%" and pos("100%",Search)>0 order by AID;
// The key is written as a literal whose double quotes are doubled, so it is
// always searched as text.
std::string QuickFilterSql(std::u16string_view typed);

}  // namespace zemlato
