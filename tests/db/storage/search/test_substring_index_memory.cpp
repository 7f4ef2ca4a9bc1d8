// The substring index over the names of the published title dump: it takes
// at most two bytes for each byte of text it covers, and its candidates for
// a run hold every name that a plain scan finds holding the run, before and
// after records change in the middle of its lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "db/storage/search/KestrinSubstringIndex.h"
#include "platform/Codepage.h"
#include "tests/db/storage/tables/test_table_data_fixture.h"
#include "tests/support/PublishedDump.h"

namespace kestrin {
namespace {

class DumpNamesIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const zemlato::testing::DumpName& name : zemlato::testing::ReadDumpNames(zemlato::testing::PublishedDump()))
      texts_.push_back(platform::Utf8ToWin1251(name.title));
    if (texts_.empty()) GTEST_SKIP() << "no title dump";
    for (size_t i = 0; i < texts_.size(); ++i) Store(static_cast<int32_t>(i), texts_[i], false);
    table_.table->AddSubstringIndex("TitleText", "Title");
    index_ = table_.table->SubstringIndexes().Find("TitleText");
  }

  // Inserts, or updates, the record of slot `slot` with `text`.
  void Store(int32_t slot, const std::string& text, bool update) {
    table_.Clear();
    table_.SetInt("AID", slot);
    table_.SetText("Title", text);
    if (update) {
      table_.cursor.RecordID = {slot, 0};
      ASSERT_TRUE(table_.table->UpdateRecord(table_.cursor));
    } else {
      ASSERT_TRUE(table_.table->InsertRecord(table_.cursor));
    }
    texts_[static_cast<size_t>(slot)] = text;
  }

  // Random runs cut from the names: the candidates hold every name holding
  // the run; past the few that are checked as they are, every candidate
  // holds each trigram of the run.
  void ExpectCandidatesHoldTheScansNames(std::mt19937& random, int runs) {
    const TKestrinTextClasses& classes = TKestrinTextClasses::Current();
    std::vector<std::string> folded;
    for (const std::string& text : texts_) folded.push_back(classes.Fold(text));
    for (int n = 0; n < runs; ++n) {
      const std::string& source = texts_[random() % texts_.size()];
      if (source.size() < 2) continue;
      const size_t length = 2 + random() % std::min<size_t>(7, source.size() - 1);
      const std::string run = source.substr(random() % (source.size() - length + 1), length);
      const std::string foldedRun = classes.Fold(run);
      TKestrinSlotList candidates;
      const bool narrowed = index_->Candidates(*table_.table, {run}, candidates);
      if (foldedRun.size() < 2) {
        EXPECT_FALSE(narrowed) << run;
        continue;
      }
      ASSERT_TRUE(narrowed) << run;
      ASSERT_TRUE(std::is_sorted(candidates.begin(), candidates.end()));
      TKestrinSlotList found;
      for (size_t slot = 0; slot < folded.size(); ++slot)
        if (folded[slot].find(foldedRun) != std::string::npos) found.push_back(static_cast<uint32_t>(slot));
      ASSERT_TRUE(std::includes(candidates.begin(), candidates.end(), found.begin(), found.end())) << run;
      if (candidates.size() <= 16 || foldedRun.size() < 3) continue;
      for (uint32_t slot : candidates)
        for (size_t i = 0; i + 3 <= foldedRun.size(); ++i)
          ASSERT_NE(folded[slot].find(foldedRun.substr(i, 3)), std::string::npos) << run << " in " << texts_[slot];
    }
  }

  storage_test::TTestTable table_{{{"AID", aftInteger}, {"Title", aftString, 1000}}, {}};
  std::vector<std::string> texts_;
  TKestrinSubstringIndex* index_ = nullptr;
};

TEST_F(DumpNamesIndex, TakesAtMostTwoBytesPerByteOfText) {
  ASSERT_GT(index_->TextBytes(), 0);
  EXPECT_LE(index_->MemoryBytes(), 2 * index_->TextBytes())
      << index_->MemoryBytes() << " bytes for " << index_->TextBytes() << " bytes of text";
}

TEST_F(DumpNamesIndex, CandidatesHoldWhatAScanFindsAsRecordsChange) {
  std::mt19937 random(31);
  ExpectCandidatesHoldTheScansNames(random, 150);
  // Records in the middle of the lists take other names, lose theirs, or
  // get them back.
  for (int n = 0; n < 300; ++n) {
    const auto slot = static_cast<int32_t>(random() % texts_.size());
    const std::string text = n % 5 == 0 ? std::string() : texts_[random() % texts_.size()];
    Store(slot, text, true);
  }
  ExpectCandidatesHoldTheScansNames(random, 150);
}

}  // namespace
}  // namespace kestrin
