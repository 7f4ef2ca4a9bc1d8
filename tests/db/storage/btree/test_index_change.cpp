// A record change applied to every index, all or nothing: a failure puts
// the indexes already changed back and raises the original error; an index
// that cannot be put back is reported with both reasons, and the table's
// index manager then refuses further changes until its indexes are emptied.
// Moving one index entry to a new key follows the same rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/btree/KestrinIndexChange.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "db/values/KestrinException.h"
#include "tests/db/storage/tables/test_table_data_fixture.h"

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

// Index pages whose reads start failing once a budget of reads is spent:
// every cached page is read again each time it is fetched, so that each
// step of a tree operation spends reads.  Each refusal has its own text.
class TFailingPages : public TKestrinMemoryPageManager {
 public:
  int32_t GetState() override { return ++state_; }
  void FailReadsAfter(int32_t budget) {
    budget_ = budget;
    refusals.clear();
  }
  void StopFailing() { budget_ = -1; }

  std::vector<std::string> refusals;

 protected:
  void InternalReadPage(TKestrinPage* page) override {
    if (budget_ == 0) {
      refusals.push_back("read refusal #" + std::to_string(refusals.size() + 1));
      throw EKestrinException(20090, refusals.back());
    }
    if (budget_ > 0) --budget_;
    // A page changed and still pinned keeps its changes.
    if (!page->OwnBuffer) TKestrinMemoryPageManager::InternalReadPage(page);
  }

 private:
  int32_t state_ = 0;
  int32_t budget_ = -1;
};

class TFailingPagesTable : public TKestrinMemoryTableData {
 public:
  explicit TFailingPagesTable(TKestrinDatabaseData* database) : TKestrinMemoryTableData(database, "T", 1000) {}
  TKestrinPageManager* GetPageManager() override { return &pages; }
  TFailingPages pages;
};

// One field N of `type` and `size`, indexed by "ByN", in a table whose
// pages fail as told; records are made from N's value.
struct TFailingTree {
  TFailingTree(TKestrinAdvancedFieldType type, int32_t size) : table(&db) {
    cursor.TableName = "T";
    db.ConnectSession(cursor.SessionID);
    TKestrinFieldDefs fields;
    TKestrinFieldDef* field = fields.InternalAddCreated();
    field->Name = "N";
    field->SetFieldDefDataType(type, size);
    TKestrinIndexDefs indexes;
    TKestrinIndexDef* index = indexes.InternalAddCreated();
    index->Name = "ByN";
    index->SetColumnCount(1);
    index->GetIndexColumn(0)->Name = "N";
    table.CreateTable(cursor, fields, indexes, TKestrinConstraintDefs());
  }
  std::vector<uint8_t> Record(const void* value) {
    std::vector<uint8_t> buffer(static_cast<size_t>(table.RecordBufferSize()), 0);
    SetFieldData(0, table.FieldDefs(), value, buffer.data());
    return buffer;
  }
  TKestrinBaseIndexManager& Manager() { return *table.IndexManager(); }
  TKestrinBTreeIndex& Tree() { return *Manager().OpenIndex(Manager().IndexDefs().GetIndexDef(0)->ObjectID); }
  int32_t Session() const { return cursor.SessionID; }

  TKestrinMemoryDatabaseData db;
  TFailingPagesTable table;
  TKestrinCursorState cursor;
};

TEST(IndexChange, AKeyMoveThatCannotPutTheOldEntryBackRaisesTheFirstErrorAndAsksForRepair) {
  // Keys 0 .. 999 fill a tree of several leaves, and 100 more records with
  // key 499 keep the leaf of key 500 from running low when it leaves; record
  // 500 moves to the far end, 5000.  Every read budget makes the move fail
  // at another step.
  constexpr int32_t kKeys = 1000;
  constexpr int32_t kMoved = 500;
  constexpr int32_t kExtra = 100;
  bool sawFailedPutBack = false, sawSuccess = false;
  for (int32_t budget = 0; !sawSuccess && budget < 100; ++budget) {
    TFailingTree t(aftInteger, 0);
    TFailingPagesTable& table = t.table;
    TKestrinBaseIndexManager& manager = t.Manager();
    const int32_t session = t.Session();
    auto record = [&](int32_t n) { return t.Record(&n); };
    for (int32_t n = 0; n < kKeys; ++n) manager.InsertRecord(session, record(n).data(), {n, 0});
    for (int32_t n = 0; n < kExtra; ++n) manager.InsertRecord(session, record(kMoved - 1).data(), {kKeys + n, 0});
    table.pages.ApplyChanges(session);

    table.pages.FailReadsAfter(budget);
    std::string raised;
    try {
      manager.UpdateRecord(session, record(kMoved).data(), record(5000).data(), {kMoved, 0});
    } catch (const EKestrinException& e) {
      raised = e.what();
    }
    table.pages.StopFailing();
    const std::vector<std::string> refusals = table.pages.refusals;
    if (raised.empty()) {
      sawSuccess = true;
      EXPECT_FALSE(manager.NeedsRepair()) << budget;
      continue;
    }
    // The error raised is the first that happened, never one of the undo.
    ASSERT_FALSE(refusals.empty()) << budget;
    EXPECT_NE(raised.find(refusals[0] + " "), std::string::npos) << budget << ": " << raised;
    EXPECT_EQ(raised.find("read refusal #2"), std::string::npos) << budget << ": " << raised;
    if (refusals.size() > 1) {
      // Putting the old entry back failed: the index no longer matches.
      sawFailedPutBack = true;
      ASSERT_TRUE(manager.NeedsRepair()) << budget;
      EXPECT_NE(manager.RepairReason().find("index 'ByN'"), std::string::npos) << manager.RepairReason();
      EXPECT_NE(manager.RepairReason().find(refusals[0] + " "), std::string::npos) << manager.RepairReason();
      EXPECT_NE(manager.RepairReason().find(refusals[1] + " "), std::string::npos) << manager.RepairReason();
      EXPECT_EQ(CodeOf([&] { manager.InsertRecord(session, record(7000).data(), {7000, 0}); }), 20081);
    } else {
      // The move stopped before it changed the tree: the old keys stand.
      EXPECT_FALSE(manager.NeedsRepair()) << budget;
      t.Tree().CheckIntegrity(session);
      EXPECT_EQ(t.Tree().GetRecNoByRecordID(session, {kMoved, 0}, record(kMoved).data(), nullptr),
                kMoved + kExtra + 1)
          << budget;
    }
    table.pages.CancelChanges(session);
  }
  EXPECT_TRUE(sawSuccess);
  EXPECT_TRUE(sawFailedPutBack);
}

// The record ids of `tree` walked through the leaf links, first to last or
// last to first.
std::vector<int32_t> LeafChain(TKestrinBTreeIndex& tree, int32_t session, bool forward) {
  std::vector<int32_t> ids;
  TKestrinKeyPath path;
  bool more = forward ? tree.GetFirstPosition(session, path) : tree.GetLastPosition(session, path);
  while (more) {
    TKestrinRecordID id;
    tree.GetRecordID(session, path, id);
    ids.push_back(id.PageNo);
    more = forward ? tree.GetNextPosition(session, path) : tree.GetPriorPosition(session, path);
  }
  if (!forward) std::reverse(ids.begin(), ids.end());
  return ids;
}

TEST(IndexChange, ADeleteThatCannotReadAPageItMergesLeavesTheTreeAsItWas) {
  // Keys so wide that a page holds three: a tree of several node levels,
  // where removing an entry merges leaves, the nodes above them and the
  // root.  Every key is deleted in a scrambled order, each first with no
  // reads allowed, then one more each time, until the delete succeeds.
  // After every try the tree is whole, its leaf chain reads the same both
  // ways, and it holds exactly the entries not yet deleted.
  constexpr int32_t kKeys = 48;
  constexpr int32_t kWidth = 1000;
  TFailingTree t(aftString, kWidth);
  const int32_t session = t.Session();
  auto record = [&](int32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%05d", n);
    return t.Record(text);
  };
  std::vector<int32_t> order;
  for (int32_t n = 0; n < kKeys; ++n) {
    t.Manager().InsertRecord(session, record(n).data(), {n, 0});
    order.push_back((n * 29) % kKeys);
  }
  t.table.pages.ApplyChanges(session);
  std::set<int32_t> present(order.begin(), order.end());
  ASSERT_EQ(present.size(), static_cast<size_t>(kKeys));

  int32_t refusedPartWay = 0;
  for (int32_t n : order) {
    for (int32_t budget = 0;; ++budget) {
      ASSERT_LT(budget, 200) << n;
      t.table.pages.FailReadsAfter(budget);
      const int32_t code = CodeOf([&] { t.Manager().DeleteRecord(session, record(n).data(), {n, 0}); });
      t.table.pages.StopFailing();
      EXPECT_EQ(code == 0, t.table.pages.refusals.empty()) << n << " " << budget;
      EXPECT_FALSE(t.Manager().NeedsRepair()) << n << " " << budget;
      if (code == 0)
        present.erase(n);
      else if (budget > 0)
        ++refusedPartWay;
      t.Tree().CheckIntegrity(session);
      const std::vector<int32_t> expected(present.begin(), present.end());
      ASSERT_EQ(LeafChain(t.Tree(), session, true), expected) << n << " " << budget;
      ASSERT_EQ(LeafChain(t.Tree(), session, false), expected) << n << " " << budget;
      t.table.pages.ApplyChanges(session);
      if (code == 0) break;
    }
  }
  EXPECT_TRUE(present.empty());
  EXPECT_GT(refusedPartWay, kKeys);
}

}  // namespace
}  // namespace kestrin
