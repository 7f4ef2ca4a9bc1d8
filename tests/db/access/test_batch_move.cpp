// The batch move: the destination made from a query's fields and
// replaced on a second run, mappings, the record limit, key violations and
// trimmed values aborting or going to side tables, updates and deletes by
// key, and both datasets left as they were; the record copier by names.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "db/access/KestrinDatabaseError.h"
#include "db/values/KestrinException.h"
#include "kestrin/KestrinBatchMove.h"
#include "kestrin/KestrinQuery.h"
#include "kestrin/KestrinTable.h"
#include "tests/support/KeyTextTable.h"

namespace kestrin {
namespace {

// A memory table "BM_<test>" of K integer (primary) and T string(20)
// with K = 1..12, T = "text K"; the destination "BD_<test>" and side
// tables are dropped afterwards.
class BatchMoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    CreateKeyTextTable(source, "BM_" + test, 12, "text ");
    destination.SetTableName("BD_" + test);
    move.Source = &source;
    move.Destination = &destination;
  }
  void TearDown() override {
    source.Close();
    destination.Close();
    for (const std::string& name : {source.TableName(), destination.TableName(), std::string("BM_Problems"),
                                    std::string("BM_KeyViols"), std::string("BM_Changed")}) {
      TKestrinTable table;
      table.SetTableName(name);
      if (table.Exists()) table.DeleteTable();
    }
  }
  // The destination's keys in its order, opened and closed again.
  std::string Keys(TKestrinTable& table) {
    table.Open();
    std::string keys;
    for (table.First(); !table.Eof(); table.Next()) keys += table.Fields(0).AsString() + " ";
    table.Close();
    return keys;
  }
  TKestrinTable source, destination;
  TKestrinBatchMove move;
};

TEST_F(BatchMoveTest, CopyFromAQueryGivesTheTableItsFieldsAndReplacesItOnASecondRun) {
  TKestrinQuery query;
  query.SetSQL("select T as Name, K from " + source.TableName() + " where K <= 3");
  move.Source = &query;
  move.Mode = batCopy;
  move.Execute();
  EXPECT_EQ(move.MovedCount(), 3);
  EXPECT_FALSE(query.Active());
  destination.Open();
  ASSERT_EQ(destination.FieldCount(), 2);
  EXPECT_EQ(destination.Fields(0).FieldName(), "Name");
  EXPECT_EQ(destination.Fields(1).FieldName(), "K");
  EXPECT_EQ(destination.RecordCount(), 3);
  destination.Close();
  move.Execute();
  EXPECT_EQ(Keys(destination), "text 1 text 2 text 3 ");
}

TEST_F(BatchMoveTest, MappingsAndRecordCountChooseFieldsAndRecords) {
  move.Mode = batCopy;
  move.Mappings = {"Key=K", "T"};
  move.RecordCount = 10;
  bool sawEnd = false;
  move.OnProgress = [&](double progress, bool&) { sawEnd = sawEnd || progress == 1.0; };
  move.Execute();
  EXPECT_EQ(move.MovedCount(), 10);
  EXPECT_TRUE(sawEnd);
  destination.Open();
  EXPECT_EQ(destination.Fields(0).FieldName(), "Key");
  EXPECT_EQ(destination.IndexDefs().Count(), 0);  // "K" did not reach it
  destination.Close();
  EXPECT_EQ(Keys(destination), "1 2 3 4 5 6 7 8 9 10 ");
}

TEST_F(BatchMoveTest, KeyViolationsAbortOrGoToTheirSideTable) {
  move.Mode = batCopy;
  move.RecordCount = 2;
  move.Execute();  // the destination holds K = 1, 2 under the primary key
  move.Mode = batAppend;
  move.RecordCount = 4;
  source.Open();
  source.Last();
  try {
    move.Execute();
    ADD_FAILURE() << "no key violation";
  } catch (const EKestrinException& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Batch move aborted due to key violation in destination table.", 0), 0u)
        << e.what();
  }
  EXPECT_TRUE(source.Active());
  EXPECT_EQ(source.FieldByName("K").AsInteger(), 12);  // the source keeps its record
  EXPECT_FALSE(destination.Active());
  move.AbortOnKeyViol = false;
  move.KeyViolTableName = "BM_KeyViols";
  move.Execute();
  EXPECT_EQ(move.KeyViolCount(), 2);
  EXPECT_EQ(move.MovedCount(), 2);
  EXPECT_EQ(Keys(destination), "1 2 3 4 ");
  TKestrinTable keyViols;
  keyViols.SetTableName("BM_KeyViols");
  EXPECT_EQ(Keys(keyViols), "1 2 ");
}

TEST_F(BatchMoveTest, TrimmedValuesAbortOrGoToTheProblemTable) {
  destination.FieldDefs().Add("K", ftInteger);
  destination.FieldDefs().Add("T", ftString, 6);
  destination.CreateTable();
  move.RecordCount = 10;  // "text 10" does not fit six characters
  EXPECT_THROW(move.Execute(), EKestrinException);
  move.AbortOnProblem = false;
  move.ProblemTableName = "BM_Problems";
  destination.EmptyTable();
  move.Execute();
  EXPECT_EQ(move.MovedCount(), 9);
  EXPECT_EQ(move.ProblemCount(), 1);
  TKestrinTable problems;
  problems.SetTableName("BM_Problems");
  EXPECT_EQ(Keys(problems), "10 ");
}

TEST_F(BatchMoveTest, UpdateAppendUpdateAndDeleteFindDestinationRecordsByKey) {
  move.Mode = batCopy;
  move.RecordCount = 3;
  move.Execute();
  move.RecordCount = 0;
  source.Open();
  source.First();
  source.Next();
  source.Edit();
  source.FieldByName("T").SetAsString("changed");
  source.Post();
  source.Close();

  move.Mode = batUpdate;
  EXPECT_THROW(move.Execute(), EKestrinException);  // no current index
  destination.SetIndexName("PK");
  move.ChangedTableName = "BM_Changed";
  move.Execute();
  EXPECT_EQ(move.MovedCount(), 3);
  EXPECT_EQ(move.ChangedCount(), 3);
  EXPECT_EQ(Keys(destination), "1 2 3 ");
  destination.Open();
  ASSERT_TRUE(destination.Locate("K", {THostVariant::Integer(varInteger, 2)}, 0));
  EXPECT_EQ(destination.FieldByName("T").AsString(), "changed");
  destination.Close();

  move.Mode = batAppendUpdate;
  move.ChangedTableName.clear();
  move.Execute();
  EXPECT_EQ(move.MovedCount(), 12);
  EXPECT_EQ(move.ChangedCount(), 3);
  EXPECT_EQ(Keys(destination), "1 2 3 4 5 6 7 8 9 10 11 12 ");

  move.Mode = batDelete;
  move.RecordCount = 5;
  move.Execute();
  EXPECT_EQ(move.MovedCount(), 5);
  EXPECT_EQ(Keys(destination), "6 7 8 9 10 11 12 ");
}

TEST_F(BatchMoveTest, CopyDatasetsMatchesFieldsByNameAndLogsRecordsThatFail) {
  destination.FieldDefs().Add("T", ftString, 20);
  destination.FieldDefs().Add("K", ftInteger);
  destination.IndexDefs().Add("PK", "K", ixPrimary | ixUnique);
  destination.CreateTable();
  destination.Open();
  destination.Append();
  destination.FieldByName("K").SetAsInteger(2);
  destination.Post();
  TKestrinQuery query;
  query.SetSQL("select K, T, K * 2 as Extra from " + source.TableName() + " where K <= 3");
  query.Open();
  query.Last();
  std::vector<int32_t> reports;
  std::string log = CopyDatasets(query, destination, [&](int32_t percent, bool&) { reports.push_back(percent); });
  EXPECT_EQ(log.rfind("Error copying table. Record #2 was not imported due to error: ", 0), 0u) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
  EXPECT_EQ(reports.front(), 0);
  EXPECT_EQ(reports.back(), 100);
  EXPECT_EQ(query.FieldByName("K").AsInteger(), 3);  // the source keeps its record
  destination.Close();
  EXPECT_EQ(Keys(destination), " text 1 text 3 ");  // the record K = 2 kept its null T
  destination.Open();
  EXPECT_EQ(CopyDatasets(query, destination, [](int32_t, bool& abort) { abort = true; }), "Operation aborted");
}

// However a run fails (the destination missing, a key violation, the
// progress handler, no key for an update, or closing the destination while
// both are restored), both datasets get their controls back and the source
// keeps its record.  Each case runs on what the one before left.
TEST_F(BatchMoveTest, AFailedRunGivesBothDatasetsTheirControlsBack) {
  struct Case {
    const char* what;
    std::function<void()> setup;
  };
  const Case cases[] = {
      {"missing destination", [this] { move.Mode = batAppend; }},
      {"key violation",
       [this] {
         move.Mode = batCopy;
         move.RecordCount = 2;
         move.Execute();
         move.Mode = batAppend;
         move.RecordCount = 4;
       }},
      {"progress handler",
       [this] {
         move.AbortOnKeyViol = false;
         move.OnProgress = [](double, bool&) { throw EKestrinDatabaseError("stopped"); };
       }},
      {"update without a key",
       [this] {
         move.OnProgress = nullptr;
         move.Mode = batUpdate;
       }},
      {"closing the destination",
       [this] {
         move.Mode = batAppend;
         destination.BeforeClose = [](TKestrinDataSetBase&) { throw EKestrinDatabaseError("cannot close"); };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setup();
    source.Open();
    source.Last();
    EXPECT_THROW(move.Execute(), EKestrinException);
    EXPECT_FALSE(source.ControlsDisabled());
    EXPECT_FALSE(destination.ControlsDisabled());
    EXPECT_TRUE(source.Active());
    EXPECT_EQ(source.FieldByName("K").AsInteger(), 12);
  }
  destination.BeforeClose = nullptr;
}

TEST_F(BatchMoveTest, InvalidParameters) {
  for (auto setup : {+[](TKestrinBatchMove& m) { m.Source = nullptr; },
                     +[](TKestrinBatchMove& m) { m.Destination = nullptr; },
                     +[](TKestrinBatchMove& m) { m.Source = m.Destination; }}) {
    TKestrinBatchMove copy;
    copy.Source = move.Source;
    copy.Destination = move.Destination;
    setup(copy);
    EXPECT_THROW(copy.Execute(), EKestrinException);
  }
}

}  // namespace
}  // namespace kestrin
