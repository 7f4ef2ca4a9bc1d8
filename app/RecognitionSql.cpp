// The SQL texts of title recognition.
#include "app/RecognitionSql.h"

#include <algorithm>
#include <array>

#include "app/NameSearch.h"
#include "app/SqlLiteral.h"
#include "app/TitleIndex.h"
#include "platform/TextCase.h"

namespace zemlato {
namespace {

// RunCascade passes words through Upper before asking, because these lists hold upper-case words
// only and a word such as "of" as it stands in a line would not match.
constexpr std::array<std::string_view, 5> kShortStopWords = {"OF", "THE", "A", "SPECIAL", "1ST"};
// Only the words the long list adds; IsLongStopWord checks the short list first, so the long list
// is both together, eight words.
constexpr std::array<std::string_view, 3> kLongOnlyStopWords = {"MOVIE", "OVA", "TV"};

// ‹upper(Title) like "%TEXT%"› with the text upper-cased, for AnimeInfo.
std::string TitleContainsCondition(std::string_view text) {
  // Both the column and the text are upper-cased, so letter case does not decide the match:
  // "Bleach" becomes the pattern "%BLEACH%".
  return "upper(Title) like " + SqlStringLiteral("%" + platform::AnsiUpperCase(text) + "%");
}

// ‹Search like "%key%"› with the search key of the text, for the title index.
std::string ContainsCondition(std::string_view text) {
  // Unlike TitleContainsCondition, the text becomes its stored search key, so it matches the
  // index's search column the same way ExactTitleSql does.
  return std::string(kTitleSearchColumn) + " like " + SqlStringLiteral("%" + StoredSearchKey(text) + "%");
}

}  // namespace

bool IsShortStopWord(std::string_view upperWord) {
  return std::find(kShortStopWords.begin(), kShortStopWords.end(), upperWord) != kShortStopWords.end();
}

bool IsLongStopWord(std::string_view upperWord) {
  return IsShortStopWord(upperWord) ||
         std::find(kLongOnlyStopWords.begin(), kLongOnlyStopWords.end(), upperWord) != kLongOnlyStopWords.end();
}

std::string ExactTitleSql(std::string_view title) {
  return "select AID from AnimeTitlesTemp where " + std::string(kTitleSearchColumn) + " = " +
         SqlStringLiteral(StoredSearchKey(title)) + ";";
}

std::string IncludeTitleSql(std::string_view title) {
  // Grouping by AID gives each title once even when several of its names hold the key, so the
  // cascade counts titles rather than names.
  return "select AID from AnimeTitlesTemp where " + ContainsCondition(title) + " group by AID;";
}

std::string ExactTypeSql(int type, std::string_view bare) {
  return "select AID from AnimeInfo where type=" + std::to_string(type) + " AND " + TitleContainsCondition(bare) +
         " group by AID;";
}

std::string WordsSql(const std::vector<std::string_view>& words) {
  std::string sql = "select AID from AnimeTitlesTemp where ";
  // The first condition gets a leading blank and each later one " AND ": {"ghost", "shell"} gives
  // two contains conditions joined by AND.
  for (std::size_t i = 0; i < words.size(); ++i) sql += (i == 0 ? " " : " AND ") + ContainsCondition(words[i]);
  return sql + " group by AID;";
}

std::string InfoByAidSql(int32_t aid) { return "SELECT * FROM AnimeInfo WHERE AID=" + std::to_string(aid); }

}  // namespace zemlato
