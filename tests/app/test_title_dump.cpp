// The title dump reader: titles per AID into records that fit their fields,
// malformed lines, gzip-compressed dumps, and completing existing rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/CatalogueSchema.h"
#include "app/GzipText.h"
#include "app/JapaneseForm.h"
#include "app/Markup.h"
#include "app/TitleDump.h"
#include "app/TitleIndex.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"
#include "tests/support/AppFailure.h"

namespace zemlato {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(ZEMLATO_TEST_DATA) / "titles";

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The dump of `text` (UTF-8 lines), which must give exactly one record.
AnimeRecord OnlyRecord(const std::string& text, TitleDumpCounts* counts = nullptr) {
  TitleDump dump = ParseTitleDump(text);
  EXPECT_EQ(dump.records.size(), 1u) << text;
  if (counts) *counts = dump.counts;
  return dump.records.empty() ? AnimeRecord{} : dump.records.front();
}

TEST(TitleDump, GathersTheTitlesOfAnAid) {
  const std::string text =
      "\xEF\xBB\xBF# created: today\r\n"
      "10|4|en|Tokyo Story\r\n"
      "10|2|ja|東京\n"
      "\n"
      "10|1|x-jat|Tokyo Monogatari\n"
      "10|4|ja|東京物語\n"
      "10|2|ru|Токийская повесть\n"
      "10|3|x-jat|TS\n"
      "10|3|en|TS\n"
      "10|4|fr|Tokyo Story\n"
      "10|2|x-jat|Tokyo Monogatari\n"
      "10|6|de|Die Reise nach Tokio";
  TitleDumpCounts counts;
  const AnimeRecord record = OnlyRecord(text, &counts);
  EXPECT_EQ(record.AID, 10);
  EXPECT_EQ(record.Title, "Tokyo Monogatari");
  EXPECT_EQ(record.Jap, u"東京物語");
  // Latin and Cyrillic first (official before synonyms before the rest),
  // repeats and the title itself skipped, then "| " and the other scripts.
  EXPECT_EQ(record.Synonyms, "Tokyo Story|" + platform::Utf8ToWin1251("Токийская повесть") +
                                 "|Die Reise nach Tokio| &#26481;&#20140;");
  EXPECT_EQ(record.Short, "TS");
  // The title index reads the synonyms back one title per row.
  EXPECT_EQ(SynonymPieces(record.Synonyms),
            (std::vector<std::string>{"Tokyo Story", platform::Utf8ToWin1251("Токийская повесть"),
                                      "Die Reise nach Tokio", "&#26481;&#20140;"}));
  EXPECT_EQ(counts, (TitleDumpCounts{10, 0, 0, 0}));
  AnimeRecord others = record;  // every other field stays as a new record has it
  others.AID = 0;
  others.Title = others.Synonyms = others.Short = "";
  others.Jap.clear();
  EXPECT_EQ(StoredRow(others), StoredRow(AnimeRecord{}));
}

TEST(TitleDump, KeepsBarsInsideTitlesWhole) {
  const AnimeRecord record = OnlyRecord("20|1|x-jat|Shin:||\n20|4|de|A | B\n20|3|en|S|T\n");
  EXPECT_EQ(record.Title, "Shin:||");
  EXPECT_EQ(record.Synonyms, "A &#124; B");
  EXPECT_EQ(SynonymPieces(record.Synonyms), std::vector<std::string>{"A &#124; B"});
  EXPECT_EQ(record.Short, "S&#124;T");
}

TEST(TitleDump, KeepsWholeTitlesThatDoNotFitAsExtraNames) {
  // 27 synonyms of 10 characters take 296 of the 300; three more do not fit,
  // a last one of three characters does.
  std::string text = "30|1|x-jat|Main\n";
  std::string expected;
  for (int i = 0; i < 30; ++i) {
    const std::string title = "synonym " + std::string(i < 10 ? "0" : "") + std::to_string(i);
    text += "30|2|x-jat|" + title + "\n";
    if (i < 27) expected += (expected.empty() ? "" : "|") + title;
  }
  text += "30|2|x-jat|xyz\n";
  for (const char* name : {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dd"})
    text += "30|3|en|" + std::string(name) + "\n";
  // A Japanese title whose compact form passes 150 characters joins the
  // others, where its 480 characters of references do not fit either: it
  // becomes an extra name too.
  std::u16string longJapanese(60, u'語');
  text += "30|4|ja|" + platform::WideToUtf8(longJapanese) + "\n";
  TitleDumpCounts counts;
  const AnimeRecord record = OnlyRecord(text, &counts);
  EXPECT_EQ(record.Synonyms, expected + "|xyz");
  EXPECT_EQ(record.Synonyms.size(), 300u);
  EXPECT_EQ(record.Short, "aaaaaaaaaa|bbbbbbbbbb|dd");
  EXPECT_TRUE(record.Jap.empty());
  EXPECT_EQ(record.ExtraNames,
            (std::vector<std::string>{"synonym 27", "synonym 28", "synonym 29",
                                      platform::ToStored(longJapanese).bytes, "cccccccccc"}));
  EXPECT_EQ(counts.leftOut, 0u);
}

TEST(TitleDump, StandsInForAPrimaryTitleTooLongForItsField) {
  const std::string longTitle(101, 'p');
  struct Case {
    std::string lines;  // after the primary title
    std::string title, synonyms;
    std::size_t leftOut;
  };
  const Case cases[] = {
      // The first other Latin title that fits, out of the synonyms; the
      // primary title heads them.
      {"40|2|en|Far Too Long " + std::string(100, 'x') + "\n40|2|x-jat|Fits\n40|4|en|Official\n40|3|en|S\n",
       "Official", longTitle + "|Far Too Long " + std::string(100, 'x') + "|Fits", 0},
      // Then a short title, which stays a short title too.
      {"40|3|en|S1\n40|2|ko|나\n", "S1", longTitle + "| &#45208;", 0},
      // Then any other title.
      {"40|2|ko|나\n", "&#45208;", longTitle, 0},
      {"", "", longTitle, 0},
  };
  for (const Case& c : cases) {
    TitleDumpCounts counts;
    const AnimeRecord record = OnlyRecord("40|1|x-jat|" + longTitle + "\n" + c.lines, &counts);
    EXPECT_EQ(record.Title, c.title) << c.lines;
    EXPECT_EQ(record.Synonyms, c.synonyms) << c.lines;
    EXPECT_EQ(counts.leftOut, c.leftOut) << c.lines;
  }
  // A primary title too long even for the synonyms is an extra name; one
  // too long for that is left out.
  TitleDumpCounts counts;
  const AnimeRecord record = OnlyRecord("41|1|x-jat|" + std::string(301, 'q') + "\n", &counts);
  EXPECT_EQ(record.Title, "");
  EXPECT_EQ(record.Synonyms, "");
  EXPECT_EQ(record.ExtraNames, std::vector<std::string>{std::string(301, 'q')});
  EXPECT_EQ(counts.leftOut, 0u);
  EXPECT_EQ(counts.untitled, 1u);
  const std::string atLimit(kExtraNameSize, 'r'), pastLimit(kExtraNameSize + 1, 's');
  const AnimeRecord limits = OnlyRecord("42|1|x-jat|" + atLimit + "\n42|2|en|" + pastLimit + "\n", &counts);
  EXPECT_EQ(limits.ExtraNames, std::vector<std::string>{atLimit});
  EXPECT_EQ(counts.leftOut, 1u);
}

TEST(TitleDump, CountsMalformedLinesAndGoesOn) {
  const char* malformed[] = {
      "x|1|en|A", "0|1|en|A", "-3|1|en|A", "+3|1|en|A", "99999999999|1|en|A", "5|a|en|A",
      "5||en|A",  "5|1|en|",  "5|1|en",    "5",         "\x01\xFF\x80",       " 5|1|en|A",
  };
  for (const char* line : malformed) {
    const TitleDump dump = ParseTitleDump(std::string(line) + "\n6|1|en|Good\n");
    EXPECT_EQ(dump.counts, (TitleDumpCounts{1, 1, 0, 0})) << line;
    ASSERT_EQ(dump.records.size(), 1u) << line;
    EXPECT_EQ(dump.records[0].AID, 6);
  }
  EXPECT_TRUE(ParseTitleDump("").records.empty());
  EXPECT_EQ(ParseTitleDump("# only a comment\n\n\r\n").counts, (TitleDumpCounts{}));
  // Records come in AID order whatever the order of the lines.
  const TitleDump dump = ParseTitleDump("9|1|en|Nine\n2147483647|1|en|Max\n1|1|en|One\n");
  ASSERT_EQ(dump.records.size(), 3u);
  EXPECT_EQ(dump.records[0].AID, 1);
  EXPECT_EQ(dump.records[1].AID, 9);
  EXPECT_EQ(dump.records[2].AID, 2147483647);
}

TEST(TitleDump, ReadsAnExcerptOfThePublishedDumpPlainOrCompressed) {
  const TitleDump plain = ReadTitleDump(kFixtures / "excerpt.dat");
  const TitleDump packed = ReadTitleDump(kFixtures / "excerpt.dat.gz");
  ASSERT_EQ(plain.records.size(), 5u);
  EXPECT_EQ(plain.counts, packed.counts);
  for (std::size_t i = 0; i < plain.records.size(); ++i)
    EXPECT_EQ(StoredRow(plain.records[i]), StoredRow(packed.records[i])) << i;
  EXPECT_EQ(plain.counts.malformed, 0u);

  const AnimeRecord& naruto = plain.records[0];
  EXPECT_EQ(naruto.AID, 239);
  EXPECT_EQ(naruto.Title, "Naruto");
  EXPECT_EQ(naruto.Jap, u"NARUTO");
  EXPECT_EQ(naruto.Short, "NTV");
  EXPECT_TRUE(naruto.Synonyms.starts_with("Narutas|" + platform::Utf8ToWin1251("Наруто") +
                                          "|Naruto TV|Naruto: Shounen Hen|Ph&#233;nom&#232;ne Naruto| &#"))
      << naruto.Synonyms;

  // A title outside the 16-bit range is written as its two surrogates.
  const AnimeRecord& eva = plain.records[2];
  EXPECT_EQ(eva.AID, 8895);
  EXPECT_EQ(eva.Title, "Shin Evangelion Gekijouban:||");
  EXPECT_EQ(eva.Jap, u"シン・エヴァンゲリオン劇場版:||");

  const AnimeRecord& oregairu = plain.records[3];  // its primary title has 137 characters
  EXPECT_EQ(oregairu.AID, 9890);
  EXPECT_EQ(oregairu.Title, "OG OVA");  // no other Latin title fits: the first short one
  EXPECT_TRUE(oregairu.Synonyms.starts_with("Yahari Ore no Seishun Lovecome wa Machigatte Iru. Kochira"));

  for (const AnimeRecord& record : plain.records) {
    EXPECT_LE(record.Title.size(), kTitleFieldSize);
    EXPECT_LE(record.Synonyms.size(), kSynonymsFieldSize);
    EXPECT_LE(record.Short.size(), kShortFieldSize);
    EXPECT_LE(EncodeJapanese(record.Jap).size(), kJapFieldSize);
  }
}

TEST(TitleDump, ReadsThePublishedDumpIntoFittingRecords) {
  const std::filesystem::path published = std::filesystem::path(ZEMLATO_SHARED_DATA) / "anime-titles.dat";
  if (!std::filesystem::exists(published)) GTEST_SKIP() << "no published dump at " << published;
  const TitleDump dump = ReadTitleDump(published);
  EXPECT_EQ(dump.records.size(), 16003u);
  EXPECT_EQ(dump.counts.malformed, 0u);
  std::size_t untitled = 0;
  for (const AnimeRecord& record : dump.records) {
    untitled += record.Title.size() <= 1;
    ASSERT_LE(record.Title.size(), kTitleFieldSize) << record.AID;
    ASSERT_LE(record.Synonyms.size(), kSynonymsFieldSize) << record.AID;
    ASSERT_LE(record.Short.size(), kShortFieldSize) << record.AID;
    ASSERT_LE(EncodeJapanese(record.Jap).size(), kJapFieldSize) << record.AID;
  }
  // Five titles of one letter, and two whose every title is too long.
  EXPECT_EQ(untitled, 7u);
  EXPECT_EQ(dump.counts.untitled, untitled);
  // Every name is kept somewhere.
  EXPECT_EQ(dump.counts.leftOut, 0u);
}

TEST(TitleDump, ReportsFilesThatCannotBeRead) {
  for (const std::filesystem::path& file :
       {kFixtures / "no-such-dump.dat", kFixtures})  // the second a folder
    EXPECT_EQ(testing::FailureOf([&] { ReadTitleDump(file); }),
              (Message{MessageId::kCannotRead, {file.string()}}));
}

TEST(Gunzip, UnpacksMembersAndRejectsDamage) {
  const std::string packed = ReadBytes(kFixtures / "excerpt.dat.gz");
  const std::string plain = ReadBytes(kFixtures / "excerpt.dat");
  ASSERT_TRUE(IsGzip(packed));
  EXPECT_FALSE(IsGzip(plain));
  EXPECT_EQ(Gunzip(packed, plain.size()), plain);
  EXPECT_EQ(Gunzip(packed + packed, 2 * plain.size()), plain + plain);
  EXPECT_EQ(MaybeGunzip(plain, plain.size()), plain);

  std::string flipped = packed;
  flipped[packed.size() / 2] = static_cast<char>(flipped[packed.size() / 2] ^ 0x55);
  const struct {
    std::string bytes;
    MessageId failure;
  } bad[] = {
      {packed.substr(0, packed.size() / 2), MessageId::kGzipDamaged},
      {packed.substr(0, packed.size() - 1), MessageId::kGzipDamaged},  // the size field cut
      {packed + "junk", MessageId::kGzipDamaged},
      {flipped, MessageId::kGzipDamaged},
      {"\x1F\x8B", MessageId::kGzipDamaged},
      {packed, MessageId::kTooLarge},  // with a limit below its size
  };
  for (const auto& c : bad) {
    const std::size_t limit = plain.size() - 1 + (c.failure == MessageId::kGzipDamaged);
    const std::optional<Message> failure = testing::FailureOf([&] { MaybeGunzip(c.bytes, limit); });
    ASSERT_TRUE(failure) << "no error for " << c.bytes.size() << " bytes";
    EXPECT_EQ(failure->id, c.failure) << c.bytes.size();
    if (c.failure == MessageId::kTooLarge)
      EXPECT_EQ(failure->values, std::vector<std::string>{std::to_string(limit)});
  }
  EXPECT_EQ(testing::FailureOf([&] { MaybeGunzip(plain, plain.size() - 1); }),
            (Message{MessageId::kTooLarge, {std::to_string(plain.size() - 1)}}));
}

TEST(TitleDump, FillsOnlyTheEmptyTextsOfAnExistingRow) {
  AnimeInfoRow page;  // as a page import left it
  page.AID = 239;
  page.Title = "Naruto";
  page.Synonyms = "From the page";
  page.parts = 220;
  AnimeInfoRow dump;
  dump.AID = 239;
  dump.Title = "Naruto (dump)";
  dump.Jap = "#eE5g2C";
  dump.Synonyms = "From the dump";
  dump.Short = "NTV";
  AnimeInfoRow merged = page;
  EXPECT_TRUE(FillEmptyFields(merged, dump));
  AnimeInfoRow expected = page;
  expected.Jap = "#eE5g2C";
  expected.Short = "NTV";
  EXPECT_EQ(merged, expected);
  EXPECT_FALSE(FillEmptyFields(merged, dump));  // nothing left to gain
  EXPECT_FALSE(FillEmptyFields(merged, AnimeInfoRow{}));
}

}  // namespace
}  // namespace zemlato
