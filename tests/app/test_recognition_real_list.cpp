// Recognition against the catalogue of AniDB's published title dump: a
// table of list lines with every kind of noise, each with the title it
// must give or the candidates it must be left with; and the share of right
// and wrong answers over a few thousand lines made from the dump's own
// names with noise, a fixed sample kept as a measure with its thresholds.
// Skipped when the dump is not at hand ($ZEMLATO_TITLES, else the shared
// data folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Catalogue.h"
#include "app/EngineTitleQueries.h"
#include "app/Markup.h"
#include "app/MemoLines.h"
#include "app/NameSearch.h"
#include "app/PersonalList.h"
#include "app/Recognition.h"
#include "app/TitleDump.h"
#include "app/TitleIndex.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"
#include "tests/support/PersonalListTables.h"
#include "tests/support/PublishedDump.h"
#include "tests/support/ScratchFolder.h"

namespace zemlato {
namespace {

using testing::DumpName;
using testing::PublishedDump;

// A memo line from UTF-8.
std::string MemoLine(const std::string& utf8) { return platform::ToStored(platform::Utf8ToWide(utf8)).bytes; }

// The catalogue imported from the dump, with its title index, shared by
// the tests of this file.
class RealListTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() {
    catalogue_.reset();
    folder_.reset();
  }
  void SetUp() override {
    if (!std::filesystem::exists(PublishedDump())) GTEST_SKIP() << "no published dump at " << PublishedDump();
    // Made by the first test that runs, kept for the others.
    if (!catalogue_) {
      folder_ = std::make_unique<testing::ScratchFolder>("zemlato-real-list");
      catalogue_ = std::make_unique<TCatalogue>(folder_->Path());
      catalogue_->ImportTitleDump(ReadTitleDump(PublishedDump()));
      catalogue_->BuildTitleIndex();
    }
    catalogue_->MyList().Close();
    catalogue_->MyList().EmptyTable();
    catalogue_->MyList().Open();
    catalogue_->MyListAids().clear();
  }

  // Recognises `lines` (memo form); the outcome of each, by line.
  std::vector<RecognisedLine> Recognise(const std::vector<std::string>& lines, MemoLines& memo) {
    memo.Assign(lines);
    PersonalList list(catalogue_->MyList(), catalogue_->MyListAids());
    EngineTitleQueries queries;
    RecognitionState state;
    testing::RecordingProgress progress;
    std::vector<RecognisedLine> outcomes(lines.size());
    EXPECT_TRUE(RecogniseInPlace(memo, {" / "}, queries, list, state, progress,
                                 [&](const RecognisedLine& line) { outcomes.at(line.index) = line; }));
    return outcomes;
  }

  static std::unique_ptr<testing::ScratchFolder> folder_;
  static std::unique_ptr<TCatalogue> catalogue_;
};

std::unique_ptr<testing::ScratchFolder> RealListTest::folder_;
std::unique_ptr<TCatalogue> RealListTest::catalogue_;

TEST_F(RealListTest, LinesOfAListGiveTheirTitleOrTheirCandidates) {
  struct Case {
    const char* line;  // UTF-8
    int32_t aid;       // the title it must give; 0: unresolved
    std::set<int32_t> candidates = {};  // unresolved: these must be among its candidates
  };
  const Case cases[] = {
      // A year in parentheses separates same-named titles.
      {"TENSEI SHITARA SLIME DATTA KEN (2021)", 14767},
      {"[SubsPlease] Tensei Shitara Slime Datta Ken - 05 (720p)", 13871},
      {"Dirty Pair (1987)", 882},
      {"Dirty Pair 1987", 882},
      {"Dirty Pair TV 1-26", 401},
      // A season or part number that is part of a name.
      {"Tensei Shitara Slime Datta Ken 2nd Season [1080p]", 14767},
      {"Date a Live IV (TV) 1-12", 15106},
      {"Overlord.II.S02E05.1080p.mkv", 12952},
      // Episode ranges and lists, type words, bracketed notes, underscores.
      {"Gundam Build Divers, 1-41, 63", 13774},
      {"Bishoujo Senshi Sailor Moon S (TV) 1-26", 2538},
      {"Harmony Movie", 10932},
      {"Kimagure_Orange_Road_TV_01-48", 153},
      {"[Coalgirls] Mugen no Juunin: Immortal (2019) 1-24 [BD 1080p]", 14912},
      // Japanese, Russian and Korean lines, and alternatives.
      {"AO ASHI / Аоаси", 16358},
      {"進撃の巨人 TV", 0, {9541}},  // no name of the dump is this alone
      {"Атака титанов [BD] 1-25", 9541},
      {"나 혼자만 레벨업 (TV) 1-12", 17495},
      {"Blade of the Immortal (2019) 1-26 / Клинок Бессмертного (2019)", 14912},
      {"Ковбой Бибоп ТВ / Cowboy Bebop / カウボーイビバップ 1-26", 23},
      // Too little to tell the titles apart.
      {"Slime Datta Ken", 0, {13871, 14767}},
  };
  std::vector<std::string> lines;
  for (const Case& c : cases) lines.push_back(MemoLine(c.line));
  MemoLines memo;
  const std::vector<RecognisedLine> outcomes = Recognise(lines, memo);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const RecognisedLine& outcome = outcomes[i];
    SCOPED_TRACE(std::string(c.line) + " -> " + platform::ShownUtf8(ExplainText(outcome)));
    EXPECT_EQ(outcome.aid, c.aid);
    if (c.aid != 0) {
      EXPECT_TRUE(memo.Line(i).starts_with(lines[i] + "\t" + std::to_string(c.aid)));
      continue;
    }
    EXPECT_EQ(outcome.step, "unresolved");
    ASSERT_FALSE(outcome.candidates.empty());
    EXPECT_LE(outcome.candidates.size(), kMaxCandidates);
    std::set<int32_t> offered;
    for (std::size_t k = 0; k < outcome.candidates.size(); ++k) {
      offered.insert(outcome.candidates[k].aid);
      if (k > 0) EXPECT_GE(outcome.candidates[k - 1].score, outcome.candidates[k].score);
      // Each candidate is in the memo line's columns with its score.
      EXPECT_NE(memo.Line(i).find("\t[" + std::to_string(outcome.candidates[k].aid) + "]\t"), std::string::npos);
    }
    for (int32_t aid : c.candidates) EXPECT_TRUE(offered.count(aid)) << aid;
  }
}

TEST_F(RealListTest, TheSameLinesGiveTheSameAnswersAndARerunAddsNothing) {
  const std::vector<std::string> lines = {MemoLine("Slime Datta Ken"), MemoLine("Overlord II 1-13"),
                                          MemoLine("Harmony Movie"), MemoLine("[BD] 1-26"),
                                          MemoLine("Overlord II 1-13")};
  MemoLines first;
  const std::vector<RecognisedLine> once = Recognise(lines, first);
  const std::size_t listed = catalogue_->MyListAids().size();
  EXPECT_EQ(listed, 2u);
  MemoLines second;
  const std::vector<RecognisedLine> twice = Recognise(lines, second);
  EXPECT_EQ(catalogue_->MyListAids().size(), listed);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(once[i].aid, twice[i].aid) << i;
    EXPECT_EQ(once[i].candidates, twice[i].candidates) << i;
  }
  // A line of noise alone stays as it is.
  EXPECT_EQ(first.Line(3), lines[3]);
  EXPECT_EQ(once[3].step, "nothing to search");
  // The second run marks what the first one listed.
  EXPECT_TRUE(second.Line(1).starts_with(lines[1] + "\t12952*\t"));

  // Picking a candidate lists it and gives its line the found columns.
  PersonalList list(catalogue_->MyList(), catalogue_->MyListAids());
  EngineTitleQueries queries;
  ASSERT_FALSE(once[0].candidates.empty());
  const int32_t picked = once[0].candidates.front().aid;
  ASSERT_TRUE(AcceptCandidate(first, once[0], picked, queries, list));
  EXPECT_TRUE(first.Line(0).starts_with(lines[0] + "\t" + std::to_string(picked)));
  EXPECT_TRUE(list.Has(picked));
  // A line edited since is left alone.
  first.SetLine(0, "edited");
  EXPECT_FALSE(AcceptCandidate(first, once[0], picked, queries, list));
  EXPECT_EQ(first.Line(0), "edited");
}

TEST_F(RealListTest, BadLinesGetClearResultsInBoundedTime) {
  std::string bytes;
  for (int c = 1; c < 256; ++c) bytes.push_back(static_cast<char>(c));
  std::string huge;
  while (huge.size() < (1u << 20)) huge += "Overlord II [x] 1-2 / ";
  const std::vector<std::string> lines = {bytes, huge, "[BD] 1-26", std::string("Over\0lord II", 12), "%_%_"};
  MemoLines memo;
  const auto start = std::chrono::steady_clock::now();
  const std::vector<RecognisedLine> outcomes = Recognise(lines, memo);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(memo.Line(i).starts_with(lines[i])) << i;
  EXPECT_EQ(outcomes[1].aid, 12952);
  EXPECT_EQ(outcomes[2].step, "nothing to search");
  // The wildcards of a line are plain characters: they find nothing.
  EXPECT_EQ(outcomes[4].aid, 0);
}

// A small linear congruential generator: the same sample on every
// platform.
class Draw {
 public:
  explicit Draw(uint64_t seed) : state_(seed) {}
  std::size_t Below(std::size_t n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::size_t>((state_ >> 33) % n);
  }

 private:
  uint64_t state_;
};

// The noise a collection list puts around a name.
enum Noise { kGroup, kEpisodes, kTv, kNotes, kUnderscores, kUpperCase, kAlternative, kDashEpisode, kFileName,
             kEpisodeWord, kNoiseKinds };
const char* const kNoiseNames[] = {"group",     "episodes",    "(TV)",          "notes",     "underscores",
                                   "uppercase", "alternative", "dash episode", "file name", "episode word"};

// `name` with the noise `kind`; `other` is another name of the same title.
std::string WithNoise(std::string line, Noise kind, const std::string& other, Draw& draw) {
  static const char* const kGroups[] = {"[HorribleSubs] ", "[Coalgirls] ", "[SubsPlease] ", "{AnimeRG} "};
  static const char* const kRanges[] = {" 1-26", " 01-12", ", 1-12, 14", " 1 - 13", " 13-24"};
  switch (kind) {
    case kGroup:
      return kGroups[draw.Below(std::size(kGroups))] + line;
    case kEpisodes:
      return line + kRanges[draw.Below(std::size(kRanges))];
    case kTv:
      return line + " (TV)";
    case kNotes:
      return line + " [BD 1080p]";
    case kUnderscores:
      std::replace(line.begin(), line.end(), ' ', '_');
      return line;
    case kUpperCase:
      for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return line;
    case kAlternative:
      return other.empty() ? line : line + " / " + other;
    case kDashEpisode:
      return line + " - 0" + std::to_string(1 + draw.Below(9)) + " [720p]";
    case kFileName:
      if (line.find('.') != std::string::npos) return line + " 1-12";
      std::replace(line.begin(), line.end(), ' ', '.');
      return line + ".E0" + std::to_string(1 + draw.Below(9)) + ".mkv";
    case kEpisodeWord:
      return line + " ep " + std::to_string(1 + draw.Below(50));
    case kNoiseKinds:
      break;
  }
  return line;
}

TEST_F(RealListTest, NoisyNamesOfTheDumpAreMostlyRecognisedAndRarelyWrong) {
  constexpr std::size_t kSample = 2500;
  const std::vector<DumpName> names = testing::ReadDumpNames(PublishedDump());
  // Only names that one title alone holds can be recognised at all.
  std::unordered_map<std::string, std::set<int32_t>> holders;
  std::unordered_map<int32_t, std::vector<std::size_t>> ofTitle;
  for (std::size_t i = 0; i < names.size(); ++i) {
    holders[StoredSearchKey(MemoLine(names[i].title))].insert(names[i].aid);
    ofTitle[names[i].aid].push_back(i);
  }
  Draw draw(32);
  std::vector<std::string> lines;
  std::vector<int32_t> expected;
  std::vector<std::vector<Noise>> noises;
  while (lines.size() < kSample) {
    const DumpName& name = names[draw.Below(names.size())];
    if (platform::ShownText(MemoLine(name.title)).size() < 3 ||
        holders[StoredSearchKey(MemoLine(name.title))].size() != 1)
      continue;
    // Another name of the title, for an alternative after " / ".
    const std::vector<std::size_t>& others = ofTitle[name.aid];
    const DumpName& other = names[others[draw.Below(others.size())]];
    const std::string alternative = other.title != name.title ? other.title : std::string();
    std::string line = name.title;
    std::vector<Noise> kinds;
    for (std::size_t k = 1 + draw.Below(3); k > 0; --k) {
      const Noise kind = static_cast<Noise>(draw.Below(kNoiseKinds));
      kinds.push_back(kind);
      line = WithNoise(line, kind, alternative, draw);
    }
    lines.push_back(MemoLine(line));
    expected.push_back(name.aid);
    noises.push_back(kinds);
  }

  MemoLines memo;
  const std::vector<RecognisedLine> outcomes = Recognise(lines, memo);
  std::size_t right = 0, wrong = 0;
  std::map<std::string, std::size_t> failedByNoise;
  std::vector<std::string> failures;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (outcomes[i].aid == expected[i]) {
      ++right;
      continue;
    }
    wrong += outcomes[i].aid != 0;
    for (Noise kind : noises[i]) ++failedByNoise[kNoiseNames[kind]];
    failures.push_back((outcomes[i].aid != 0 ? "wrong " : "unresolved ") + std::to_string(expected[i]) + " " +
                       platform::ShownUtf8(lines[i]) + " -> " +
                       platform::ShownUtf8(ExplainText(outcomes[i])));
  }
  const double shareRight = static_cast<double>(right) / static_cast<double>(lines.size());
  const double shareWrong = static_cast<double>(wrong) / static_cast<double>(lines.size());
  std::cout << "recognition of " << lines.size() << " noisy dump names: right " << shareRight * 100 << "%, wrong "
            << shareWrong * 100 << "%, unresolved "
            << static_cast<double>(lines.size() - right - wrong) * 100 / static_cast<double>(lines.size()) << "%\n";
  for (const auto& [noise, count] : failedByNoise) std::cout << "  failed with " << noise << ": " << count << '\n';
  if (std::getenv("ZEMLATO_SHOW_FAILURES"))
    for (const std::string& failure : failures) std::cout << "  " << failure << '\n';
  EXPECT_GE(shareRight, 0.95);
  EXPECT_LE(shareWrong, 0.02);
}

}  // namespace
}  // namespace zemlato
