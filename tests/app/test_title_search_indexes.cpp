// Recognition with and without the catalogue's search indexes: the same
// noisy list lines recognised against the same catalogue end with the same
// texts and add the same titles to the personal list.  The catalogue is the
// title dump's (its first titles, when the dump is there) or the test
// excerpt of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AnimeInfoRow.h"
#include "app/MemoLines.h"
#include "app/Recognition.h"
#include "app/TitleDump.h"
#include "app/TitleSearchIndexes.h"
#include "tests/support/PersonalListTables.h"

namespace zemlato {
namespace {

constexpr std::size_t kRecords = 2500;
constexpr std::size_t kLines = 300;

std::vector<AnimeInfoRow> CatalogueRows() {
  const char* set = std::getenv("ZEMLATO_TITLES");
  std::filesystem::path dump = set && *set ? set : ZEMLATO_SHARED_DATA "/anime-titles.dat";
  if (!std::filesystem::exists(dump))
    dump = std::filesystem::path(ZEMLATO_TEST_DATA) / "titles" / "excerpt.dat";
  std::vector<AnimeInfoRow> rows;
  for (const AnimeRecord& record : ReadTitleDump(dump).records) {
    if (rows.size() == kRecords) break;
    AnimeInfoRow row = StoredRow(record);
    row.type = record.AID % 4;
    rows.push_back(std::move(row));
  }
  return rows;
}

// List lines made from the catalogue's titles and synonyms with noise, and
// lines that find nothing.
std::vector<std::string> NoisyLines(const std::vector<AnimeInfoRow>& rows) {
  static const char* const kNoise[] = {" 1-26",  " [fansub]",     " (TV)",
                                       " TV 2",  " (OVA3) [raw]", "",
                                       " Movie", " 13-24 [DVD]",  " / \xCA\xEE\xE2\xE1\xEE\xE9"};
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < kLines; ++i) {
    const AnimeInfoRow& row = rows[(i * 7919) % rows.size()];
    std::string text = row.Title;
    if (i % 3 == 1 && !row.Synonyms.empty()) text = row.Synonyms.substr(0, row.Synonyms.find('|'));
    if (i % 11 == 5) text = text.substr(0, text.size() / 2);
    lines.push_back(text + kNoise[i % std::size(kNoise)]);
  }
  lines.push_back("Nothing Like This Title Anywhere");
  return lines;
}

struct Outcome {
  std::vector<std::string> lines;
  std::size_t added = 0;
};

Outcome Recognise(const std::vector<AnimeInfoRow>& rows, const std::vector<std::string>& lines,
                  bool indexed) {
  testing::PersonalListTables tables(rows);
  if (indexed) CreateTitleSearchIndexes(tables.titleIndex, tables.info);
  MemoLines memo;
  memo.Assign(lines);
  RecognitionState state;
  EXPECT_TRUE(RecogniseInPlace(memo, {"", " / "}, tables.queries, tables.list, state, tables.progress));
  Outcome outcome;
  for (std::size_t i = 0; i < memo.Count(); ++i) outcome.lines.push_back(memo.Line(i));
  outcome.added = tables.aids.size();
  return outcome;
}

TEST(TitleSearchIndexes, RecognitionFindsTheSameTitlesWithAndWithoutThem) {
  const std::vector<AnimeInfoRow> rows = CatalogueRows();
  ASSERT_FALSE(rows.empty());
  const std::vector<std::string> lines = NoisyLines(rows);
  const Outcome scanned = Recognise(rows, lines, false);
  const Outcome indexed = Recognise(rows, lines, true);
  EXPECT_GT(scanned.added, 0u);
  EXPECT_EQ(indexed.added, scanned.added);
  ASSERT_EQ(indexed.lines.size(), scanned.lines.size());
  for (std::size_t i = 0; i < scanned.lines.size(); ++i) EXPECT_EQ(indexed.lines[i], scanned.lines[i]) << i;
}

TEST(TitleSearchIndexes, MakingThemTwiceKeepsTheFirst) {
  testing::PersonalListTables tables({testing::Title(1, "Naruto", 220, 1)});
  CreateTitleSearchIndexes(tables.titleIndex, tables.info);
  CreateTitleSearchIndexes(tables.titleIndex, tables.info);
  EXPECT_TRUE(tables.titleIndex.HasSubstringIndex("TitleText"));
  EXPECT_TRUE(tables.info.HasSubstringIndex("titletext"));
}

}  // namespace
}  // namespace zemlato
