// A record change applied to every index, all or nothing: a failure puts
// the indexes already changed back and raises the original error; an index
// that cannot be put back is reported with both reasons, and the table's
// index manager then refuses further changes until its indexes are emptied.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "db/storage/KestrinIndexChange.h"
#include "db/values/KestrinException.h"
#include "test_table_data_fixture.h"

namespace kestrin {
namespace {

using storage_test::CodeOf;

// Indexes "I0", "I1", ... that log every step and fail where told.
class TFakeIndexes : public TKestrinIndexChange {
 public:
  TFakeIndexes(int32_t count, int32_t failingApply, std::set<int32_t> failingUndos)
      : count_(count), failingApply_(failingApply), failingUndos_(std::move(failingUndos)) {}

  int32_t IndexCount() const override { return count_; }
  std::string IndexName(int32_t i) const override { return "I" + std::to_string(i); }
  void Apply(int32_t i) override {
    log.push_back("apply " + IndexName(i));
    if (i == failingApply_) throw EKestrinException(20027, "Key not found");
  }
  void Undo(int32_t i) override {
    log.push_back("undo " + IndexName(i));
    if (failingUndos_.count(i)) throw EKestrinException(20090, "Page is used by other session");
  }

  std::vector<std::string> log;

 private:
  int32_t count_;
  int32_t failingApply_;
  std::set<int32_t> failingUndos_;
};

TEST(IndexChange, AFailureUndoesTheChangedIndexesAndReportsEveryUndoThatFails) {
  struct Case {
    int32_t failingApply;
    std::set<int32_t> failingUndos;
    std::vector<std::string> log;
    std::vector<std::string> reported;
  } cases[] = {
      {-1, {}, {"apply I0", "apply I1", "apply I2"}, {}},
      {0, {}, {"apply I0"}, {}},
      {2, {}, {"apply I0", "apply I1", "apply I2", "undo I1", "undo I0"}, {}},
      // A failed undo neither stops the others nor replaces the error.
      {2, {1}, {"apply I0", "apply I1", "apply I2", "undo I1", "undo I0"}, {"I1"}},
      {2, {0, 1}, {"apply I0", "apply I1", "apply I2", "undo I1", "undo I0"}, {"I1", "I0"}},
  };
  for (const Case& c : cases) {
    TFakeIndexes indexes(3, c.failingApply, c.failingUndos);
    std::vector<std::string> reported;
    int32_t code = CodeOf([&] {
      ApplyToEveryIndex(indexes, [&](const std::string& reason) { reported.push_back(reason); });
    });
    EXPECT_EQ(code, c.failingApply < 0 ? 0 : 20027) << c.failingApply;
    EXPECT_EQ(indexes.log, c.log) << c.failingApply;
    ASSERT_EQ(reported.size(), c.reported.size()) << c.failingApply;
    for (size_t i = 0; i < reported.size(); ++i) {
      // The index, the change's reason and the undo's, codes included.
      EXPECT_NE(reported[i].find("index '" + c.reported[i] + "'"), std::string::npos) << reported[i];
      EXPECT_NE(reported[i].find("Key not found"), std::string::npos) << reported[i];
      EXPECT_NE(reported[i].find("20027"), std::string::npos) << reported[i];
      EXPECT_NE(reported[i].find("Page is used by other session"), std::string::npos) << reported[i];
      EXPECT_NE(reported[i].find("20090"), std::string::npos) << reported[i];
    }
  }
}

TEST(IndexChange, IndexesThatNeedRepairRefuseChangesUntilEmptied) {
  storage_test::TTestTable t({{"N", aftInteger}}, {{"ByN", {"N"}}});
  t.SetInt("N", 1);
  t.Insert();
  TKestrinBaseIndexManager& indexes = *t.table->IndexManager();
  EXPECT_FALSE(indexes.NeedsRepair());
  indexes.MarkNeedsRepair("index 'ByN' was not put back");
  ASSERT_TRUE(indexes.NeedsRepair());
  t.SetInt("N", 2);
  try {
    t.Insert();
    ADD_FAILURE() << "a change to indexes that need repair was accepted";
  } catch (const EKestrinException& e) {
    EXPECT_EQ(e.NativeError(), 20081);
    EXPECT_NE(std::string(e.what()).find("index 'ByN' was not put back"), std::string::npos) << e.what();
  }
  EXPECT_EQ(t.table->InternalGetRecordCount(), 1);
  EXPECT_EQ(t.Walk("ByN", true).size(), 1u);

  t.table->EmptyTable(t.cursor);
  EXPECT_FALSE(indexes.NeedsRepair());
  t.SetInt("N", 3);
  t.Insert();
  EXPECT_EQ(t.Walk("ByN", true).size(), 1u);
}

}  // namespace
}  // namespace kestrin
