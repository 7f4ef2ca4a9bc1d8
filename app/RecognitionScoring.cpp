// The exact-name step and the scored step of title recognition.
#include "app/RecognitionScoring.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

#include "app/CatalogueCodes.h"
#include "app/NameSearch.h"
#include "app/SqlLiteral.h"
#include "app/TitleSimilarity.h"
#include "platform/AsciiDigits.h"

namespace zemlato {

namespace {

// A word search giving more names than this says too little to weigh them.
constexpr std::size_t kMaxNamesPerWord = 2000;
// The titles whose catalogue record is read for its type and year.
constexpr std::size_t kTitlesWeighedWithRecord = 6;
// Longest word searches per line.
constexpr std::size_t kWordSearches = 2;

const std::string kNamesFrom = "select AID,Title from AnimeTitlesTemp where ";

std::string Column() { return std::string(kTitleSearchColumn); }

// Words too common in names to look them up.
bool IsCommonWord(const std::u32string& word) {
  static const std::array<std::u32string, 22> kCommon = {
      U"the", U"no",     U"a",    U"of",     U"to",    U"wa",   U"ga", U"ni", U"de", U"wo", U"na",
      U"and", U"in",     U"on",   U"tv",     U"ova",   U"movie", U"season", U"part", U"special", U"film", U"e"};
  return std::find(kCommon.begin(), kCommon.end(), word) != kCommon.end();
}

bool AllIdeographic(const std::u32string& word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), IsIdeographicChar);
}

// The words of the line worth looking up, longest first: words of three
// or more characters that are not numbers or common words, and runs of
// kana or kanji (their first three characters, which a longer run written
// on from the name still holds).
std::vector<std::u32string> LookupWords(const ListLineReading& reading) {
  std::vector<std::u32string> words;
  for (const ReadName& name : reading.names) {
    const std::u32string text = Comparable(name.bare.empty() ? name.written : name.bare).text;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find(U' ', start);
      if (end == std::u32string::npos) end = text.size();
      std::u32string word = text.substr(start, end - start);
      start = end + 1;
      if (AllIdeographic(word)) {
        if (word.size() > 3) word.resize(3);
        if (word.size() < 2) continue;
      } else if (word.size() < 3 || IsCommonWord(word) ||
                 std::all_of(word.begin(), word.end(), platform::IsAsciiDigit<char32_t>)) {
        continue;
      }
      if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(std::move(word));
    }
  }
  std::stable_sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  return words;
}

std::string HoldsWord(const std::u32string& word) {
  return Column() + " like " + SqlStringLiteral("%" + WordSearchKey(word) + "%");
}

// How far the line's type, part number and year agree with a title's name
// and record: a bonus where they agree, a penalty where they differ.
double Agreement(const ListLineReading& line, const ComparableName& name, const AnimeInfoRow* record) {
  double score = 0;
  const int year = name.year != 0 ? name.year : (record ? record->ryear : 0);
  if (line.year != 0) {
    if (year == line.year)
      score += 0.15;
    else
      score -= year != 0 ? 0.15 : 0.03;
  } else if (name.year != 0) {
    score -= 0.03;
  }
  if (line.number != 0 && name.number != 0)
    score += line.number == name.number ? 0.1 : -0.15;
  else if (line.number > 1)
    score -= 0.08;
  else if (name.number > 1)
    score -= 0.15;
  if (line.type != 0) {
    if (record && record->type != 0) score += record->type == line.type ? 0.05 : -0.08;
    if (name.film) score += line.type == kTypeMovie ? 0.05 : -0.05;
  } else if (name.film) {
    score -= 0.03;
  }
  return score;
}

struct Weighed {
  ScoredTitle title;
  ComparableName name;  // the name that gave the score
};

}  // namespace

std::optional<int32_t> ExactNameStep(const ListLineReading& reading, ITitleQueries& queries) {
  std::vector<std::string> keys;
  const auto add = [&](const std::string& name) {
    std::string key = StoredSearchKey(name);
    if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
  };
  const bool bareAllowed = reading.type == kTypeUnknown || reading.type == kTypeTV;
  for (const ReadName& name : reading.names) {
    add(name.written);
    // "Title 1987" and "Title" are also looked for as "Title (1987)".
    const std::string year = std::to_string(reading.year);
    if (reading.year != 0 && name.written.find("(" + year + ")") == std::string::npos) {
      std::string written = name.written;
      if (written.ends_with(" " + year)) written.resize(written.size() - year.size() - 1);
      add(written + " (" + year + ")");
    }
    if (bareAllowed && (reading.number == 0 || Comparable(name.bare).number == reading.number)) add(name.bare);
  }
  if (keys.empty()) return std::nullopt;
  std::string sql = kNamesFrom;
  for (std::size_t i = 0; i < keys.size(); ++i) sql += (i ? " or " : "") + Column() + " = " + SqlStringLiteral(keys[i]);
  const std::vector<TitleRow> rows = queries.SelectNames(sql + ";");
  std::vector<std::string> rowKeys;
  for (const TitleRow& row : rows) rowKeys.push_back(StoredSearchKey(row.Title));
  for (const std::string& key : keys) {
    std::vector<int32_t> aids;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rowKeys[i] == key && std::find(aids.begin(), aids.end(), rows[i].AID) == aids.end())
        aids.push_back(rows[i].AID);
    if (!aids.empty()) return aids.size() == 1 ? std::optional<int32_t>(aids.front()) : std::nullopt;
  }
  return std::nullopt;
}

std::vector<ScoredTitle> ScoreTitles(const ListLineReading& reading, ITitleQueries& queries,
                                     const std::vector<int32_t>& hint) {
  std::map<int32_t, std::vector<std::string>> names;
  const auto take = [&](const std::vector<TitleRow>& rows) {
    if (rows.size() > kMaxNamesPerWord) return;
    for (const TitleRow& row : rows) {
      std::vector<std::string>& of = names[row.AID];
      if (std::find(of.begin(), of.end(), row.Title) == of.end()) of.push_back(row.Title);
    }
  };
  const std::vector<std::u32string> words = LookupWords(reading);
  if (words.size() >= 2) take(queries.SelectNames(kNamesFrom + HoldsWord(words[0]) + " and " + HoldsWord(words[1]) + ";"));
  for (std::size_t i = 0; i < words.size() && i < kWordSearches; ++i) {
    if (i > 0 && !names.empty()) break;
    take(queries.SelectNames(kNamesFrom + HoldsWord(words[i]) + ";"));
  }
  if (!hint.empty() && hint.size() <= 20) {
    std::string sql = kNamesFrom;
    for (std::size_t i = 0; i < hint.size(); ++i) sql += (i ? " or AID=" : "AID=") + std::to_string(hint[i]);
    take(queries.SelectNames(sql + ";"));
  }

  std::vector<ComparableName> lineForms;
  for (const ReadName& name : reading.names) {
    lineForms.push_back(Comparable(name.written));
    if (name.bare != name.written && !name.bare.empty()) lineForms.push_back(Comparable(name.bare));
  }
  std::vector<Weighed> weighed;
  for (const auto& [aid, titles] : names) {
    Weighed best{{aid, -1.0, {}}, {}};
    for (const std::string& title : titles) {
      ComparableName name = Comparable(title);
      // A name in two scripts ("進撃の巨人 attack on titan") is also
      // compared by its kana and kanji alone, with a little less weight.
      const ComparableName ideographic = IdeographicPart(name);
      double similarity = 0;
      for (const ComparableName& form : lineForms) {
        similarity = std::max(similarity, Similarity(form, name));
        if (!ideographic.text.empty()) similarity = std::max(similarity, 0.95 * Similarity(form, ideographic));
      }
      const double score = similarity + Agreement(reading, name, nullptr);
      if (score > best.title.score) best = {{aid, score, title}, std::move(name)};
    }
    weighed.push_back(std::move(best));
  }
  const auto better = [](const Weighed& a, const Weighed& b) {
    return a.title.score != b.title.score ? a.title.score > b.title.score : a.title.aid < b.title.aid;
  };
  std::sort(weighed.begin(), weighed.end(), better);
  // The leading titles are weighed again with their catalogue record's
  // type and year.
  const std::size_t leading = std::min(weighed.size(), kTitlesWeighedWithRecord);
  for (std::size_t i = 0; i < leading; ++i) {
    const AnimeInfoRow record = CatalogueRecord(queries, weighed[i].title.aid);
    weighed[i].title.score += Agreement(reading, weighed[i].name, &record) - Agreement(reading, weighed[i].name, nullptr);
  }
  std::sort(weighed.begin(), weighed.begin() + static_cast<std::ptrdiff_t>(leading), better);
  std::vector<ScoredTitle> ranked;
  for (Weighed& w : weighed) ranked.push_back(std::move(w.title));
  return ranked;
}

bool ClearlyAhead(const std::vector<ScoredTitle>& ranked) {
  if (ranked.empty() || ranked.front().score < kRecognisedScore) return false;
  return ranked.size() == 1 || ranked.front().score - ranked[1].score >= kRecognisedLead;
}

}  // namespace zemlato
