// The SQL texts of title recognition: the five searches of the cascade over
// the title index AnimeTitlesTemp (and AnimeInfo for the type-aware one), the
// look-up of a found title's record, and the stop words that the word
// searches leave out.  The searches of the title index match the search
// keys of its names (NameSearch.h) as the quick filter does, so a line in
// any script and letter case finds a name; a line's text is in the
// references form.  Every text taken from a line is written as an SQL
// literal with its double quotes doubled, so no line can change the
// statement; "%" and "_" keep their LIKE meaning.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zemlato {

// Upper-cased words that the forward word search leaves out after the first
// word ("OF", "THE", "A", "SPECIAL", "1ST").
bool IsShortStopWord(std::string_view upperWord);
// Upper-cased words that the backward word search leaves out: the short list
// and "MOVIE", "OVA", "TV".
bool IsLongStopWord(std::string_view upperWord);

// select AID from AnimeTitlesTemp where Search = "key";
std::string ExactTitleSql(std::string_view title);
// select AID from AnimeTitlesTemp where Search like "%key%" group by AID;
std::string IncludeTitleSql(std::string_view title);
// select AID from AnimeInfo where type=T AND upper(Title) like "%BARE%" group by AID;
std::string ExactTypeSql(int type, std::string_view bare);
// select AID from AnimeTitlesTemp where  Search like "%w1%" AND
// Search like "%w2%" ... group by AID;  (two blanks after "where";
// `words` is not empty).
std::string WordsSql(const std::vector<std::string_view>& words);
// SELECT * FROM AnimeInfo WHERE AID=a
std::string InfoByAidSql(int32_t aid);

}  // namespace zemlato
