// The table component beyond the catalogue's contract: misuse that must
// leave it usable, filters, key searches, ranges, master-detail links,
// index switching, Lookup, loading under another name, and the structural
// operations that rename, restructure, repair and export the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "db/access/KestrinDatabase.h"
#include "db/access/KestrinDatabaseError.h"
#include "db/access/KestrinDatabaseUse.h"
#include "db/access/KestrinSession.h"
#include "db/storage/streams/KestrinStream.h"
#include "db/values/KestrinVariant.h"
#include "kestrin/KestrinBatchMove.h"
#include "kestrin/KestrinDataSource.h"
#include "kestrin/KestrinQuery.h"
#include "kestrin/KestrinTable.h"
#include "tests/support/EngineError.h"

namespace kestrin {
namespace {

// Wraps an int32 as a varInteger host variant, the form the key, range, Locate and Lookup calls
// here take.
THostVariant Int(int32_t v) { return THostVariant::Integer(varInteger, v); }

// Returns the message of the EKestrinException f throws; if f throws nothing, the test is marked
// failed and an empty string comes back.
std::string ErrorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const EKestrinException& e) {
    return e.what();
  }
  ADD_FAILURE() << "no error";
  return {};
}

// A table "K" integer (primary index "PK"), "G" integer (index "ByG"),
// "T" string(20), with records K = 1..6, G = K mod 3, T = "tK".
class TableTest : public ::testing::Test {
 protected:
  // Each test gets its own table, named after the test, so tests never share records. The six
  // records get G = K % 3, so G runs 1, 2, 0, 1, 2, 0 for K = 1 to 6.
  void SetUp() override {
    Declare(table, std::string("Tbl_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    table.CreateTable();
    table.Open();
    for (int32_t k = 1; k <= 6; ++k) Add(table, k, k % 3);
  }
  // Close comes before DeleteTable. Structural calls in this file are refused on an open
  // component, as the restructure test below checks.
  void TearDown() override {
    table.Close();
    table.DeleteTable();
  }
  // Only fills the field and index definitions; CreateTable still has to build the table.
  static void Declare(TKestrinTable& t, const std::string& name) {
    t.SetTableName(name);
    t.FieldDefs().Add("K", ftInteger);
    t.FieldDefs().Add("G", ftInteger);
    t.FieldDefs().Add("T", ftString, 20);
    t.IndexDefs().Add("PK", "K", ixPrimary | ixUnique);
    t.IndexDefs().Add("ByG", "G", 0);
  }
  // If K repeats a primary key, Post throws and leaves the record in insert state, so callers that
  // expect the throw then call Cancel.
  static void Add(TKestrinTable& t, int32_t k, int32_t g) {
    t.Append();
    t.FieldByName("K").SetAsInteger(k);
    t.FieldByName("G").SetAsInteger(g);
    t.FieldByName("T").SetAsString("t" + std::to_string(k));
    t.Post();
  }
  // The keys are sorted, so the result does not depend on the active index or a master link. The
  // walk leaves the cursor at Eof.
  static std::vector<int32_t> Keys(TKestrinTable& t) {
    std::vector<int32_t> keys;
    for (t.First(); !t.Eof(); t.Next()) keys.push_back(t.FieldByName("K").AsInteger());
    std::sort(keys.begin(), keys.end());
    return keys;
  }

  TKestrinTable table;
};

// Each case starts on the first record. Afterwards the table must still be open and browsing, with
// all six records visible and the cursor on K = 1. Turning the filter off after each case undoes
// the bad-filter case. An empty expected error means the message is not checked.
TEST_F(TableTest, MisuseRaisesAndLeavesTheTableUsable) {
  struct TCase {
    const char* what;
    std::function<void()> action;
    std::string error;
  };
  // A second component on the same table supplies a bookmark that belongs to another dataset.
  TKestrinTable other;
  other.SetTableName(table.TableName());
  other.Open();
  TKestrinBookmark foreign = other.GetBookmark();
  std::string file = ::testing::TempDir() + "misuse.ctb";
  const std::vector<TCase> cases = {
      {"post in browse state", [&] { table.Post(); }, "Dataset not in edit or insert mode"},
      {"unknown field", [&] { table.FieldByName("Nope"); }, "Field 'Nope' not found"},
      {"bookmark of another dataset", [&] { table.GotoBookmark(foreign); }, "Bookmark belongs to another dataset"},
      {"saving an open table", [&] { table.SaveTableToFile(file); }, "Cannot perform this operation on an open dataset"},
      {"CreateTable on an open table", [&] { table.CreateTable(); }, "Cannot perform this operation on an open dataset"},
      {"bad filter", [&] { table.SetFilter("K = = 1"); table.SetFiltered(true); }, ""},
      {"unknown index", [&] { table.SetIndexName("Nope"); }, "Cannot find index Nope - Native error: 10325"},
      {"range without an index", [&] { table.SetIndexName(""); table.SetRange({Int(1)}, {Int(2)}); },
       "No index currently active"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    table.First();
    std::string message = ErrorText(c.action);
    if (!c.error.empty()) {
      EXPECT_EQ(message, c.error);
    }
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.State(), dsBrowse);
    table.SetFiltered(false);
    EXPECT_EQ(table.RecordCount(), 6);
    EXPECT_EQ(table.FieldByName("K").AsInteger(), 1);
  }
  // A locate on a closed dataset.
  table.Close();
  EXPECT_EQ(ErrorText([&] { table.Locate("K", {Int(1)}, 0); }), "Cannot perform this operation on a closed dataset");
  table.Open();
  EXPECT_TRUE(table.Locate("K", {Int(3)}, 0));
  // A field name that does not exist in a Locate is the expression's error.
  ErrorText([&] { table.Locate("Nope", {Int(3)}, 0); });
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 3);
}

// RecNo is 1-based in index order, and a record being inserted has RecNo -1. Deleting K = 2 moves
// the cursor to the next record, K = 3, and makes the bookmark to K = 2 invalid.
TEST_F(TableTest, RecordNumbersBookmarksAndDelete) {
  table.First();
  table.Next();
  EXPECT_EQ(table.RecNo(), 2);
  TKestrinBookmark second = table.GetBookmark();
  table.Insert();
  EXPECT_EQ(table.RecNo(), -1);
  table.Cancel();
  table.Last();
  EXPECT_EQ(table.RecNo(), 6);
  EXPECT_GT(table.CompareBookmarks(table.GetBookmark(), second), 0);
  table.GotoBookmark(second);
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 2);
  table.Delete();
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 3);
  EXPECT_FALSE(table.BookmarkValid(second));
  EXPECT_EQ(table.RecordCount(), 5);
  table.Edit();
  table.FieldByName("T").SetAsString("changed");
  table.Post();
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 3);
  EXPECT_EQ(table.FieldByName("T").AsString(), "changed");
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{1, 3, 4, 5, 6}));
}

// The filter text and the handler both apply when filtering is on. G = 1 gives K 1 and 4, and the
// handler's K > 1 leaves only 4. Clearing the text keeps the handler, so K 2 to 6 show.
// SetFiltered(false) switches both off.
TEST_F(TableTest, FiltersByTextAndHandler) {
  table.SetFilter("G = 1");
  table.SetFiltered(true);
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{1, 4}));
  table.SetOnFilterRecord([](TKestrinDataSet& d, bool& accept) { accept = d.FieldByName("K").AsInteger() > 1; });
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{4}));
  table.SetFilter("");
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{2, 3, 4, 5, 6}));
  table.SetFiltered(false);
  EXPECT_EQ(table.RecordCount(), 6);
  // Deleting what a filter shows leaves the rest.
  table.SetFilter("G = 0");
  table.SetFiltered(true);
  table.DeleteVisibleRecords();
  EXPECT_EQ(table.RecordCount(), 0);
  table.SetFiltered(false);
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{1, 2, 4, 5}));
  EXPECT_EQ(table.GetIndexNames(), (std::vector<std::string>{"PK", "ByG"}));
}

TEST_F(TableTest, IndexesKeysAndRanges) {
  // Column `name` of every record in the current order.
  auto values = [&](const char* name) {
    std::vector<int32_t> out;
    for (table.First(); !table.Eof(); table.Next()) out.push_back(table.FieldByName(name).AsInteger());
    return out;
  };
  table.SetIndexName("ByG");
  EXPECT_EQ(values("G"), (std::vector<int32_t>{0, 0, 1, 1, 2, 2}));
  // FindKey lands on the first record with G = 1, the third in ByG order. A failed FindKey leaves
  // the cursor where it was.
  EXPECT_TRUE(table.FindKey({Int(1)}));
  EXPECT_EQ(table.RecNo(), 3);
  EXPECT_EQ(table.FieldByName("G").AsInteger(), 1);
  EXPECT_FALSE(table.FindKey({Int(7)}));
  EXPECT_EQ(table.RecNo(), 3);
  // The range bounds are inclusive: G from 1 to 2 keeps four records.
  table.SetRange({Int(1)}, {Int(2)});
  EXPECT_EQ(values("G"), (std::vector<int32_t>{1, 1, 2, 2}));
  table.CancelRange();

  // The same search through set-key state.
  table.SetKey();
  EXPECT_EQ(table.State(), dsSetKey);
  table.FieldByName("G").SetAsInteger(2);
  EXPECT_EQ(ErrorText([&] { table.FieldByName("T").SetAsString("x"); }),
            "Field T is not in the current index - Native error: 20019");
  EXPECT_TRUE(table.GotoKey());
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(table.FieldByName("G").AsInteger(), 2);
  // EditKey shows the last key entered, 2. No record has G above 2, and the exclusive GotoNearest
  // ends on the sixth, last record.
  table.EditKey();
  EXPECT_EQ(table.FieldByName("G").AsInteger(), 2);
  table.SetKeyExclusive(true);
  table.GotoNearest();
  EXPECT_EQ(table.RecNo(), 6);
  table.SetKeyExclusive(false);
  // Choosing index fields clears the index name. FindNearest past every key ends on the last
  // record, K = 6.
  table.SetIndexFieldNames("K");
  EXPECT_EQ(table.IndexName(), "");
  table.FindNearest({Int(4)});
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 4);
  table.FindNearest({Int(40)});
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 6);
  // Lookup returns the listed fields in the order of the "T;G" text and does not move the cursor,
  // which stays on K = 6. A key that is not found gives an empty vector.
  std::vector<THostVariant> found = table.Lookup("K", {Int(5)}, "T;G");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(std::get<std::string>(found[0].Value), "t5");
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 6);
  EXPECT_TRUE(table.Lookup("K", {Int(50)}, "T").empty());
}

// The detail's G follows the master's current G. Master record one has G = 2, so the detail shows
// K 2 and 5; record two has G = 0, so it shows 3 and 6.
TEST_F(TableTest, DetailFollowsItsMaster) {
  TKestrinTable master;
  Declare(master, table.TableName() + "_M");
  master.CreateTable();
  master.Open();
  Add(master, 1, 2);
  Add(master, 2, 0);
  TKestrinDataSource source(&master);
  table.SetMasterFields("G");
  table.SetMasterSource(&source);
  // Switching the index keeps following the master.
  table.SetIndexName("ByG");
  master.First();
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{2, 5}));
  master.Next();
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{3, 6}));
  // Appending on a detail fills the link field from the master, so the new record's G is 0.
  table.Append();
  EXPECT_EQ(table.FieldByName("G").AsInteger(), 0);
  table.Cancel();
  // Disabling the data source suspends the link, and all six records show.
  source.SetEnabled(false);
  EXPECT_EQ(table.RecordCount(), 6);
  source.SetEnabled(true);
  TKestrinDataSource own(&table);
  // Linking the master to its own detail would close a loop and is refused.
  EXPECT_EQ(ErrorText([&] { master.SetMasterSource(&own); }), "Circular datalinks are not allowed");
  table.SetMasterSource(nullptr);
  master.Close();
  master.DeleteTable();
}

// Default table names start with "Table" and differ between components. The version setter does
// not take "9.99"; the getter keeps answering "3.01 ".
TEST(TableComponent, NamesVersionAndLoadingUnderAnotherName) {
  TKestrinTable a, b;
  EXPECT_EQ(a.TableName().rfind("Table", 0), 0u);
  EXPECT_NE(a.TableName(), b.TableName());
  a.SetCurrentVersion("9.99");
  EXPECT_EQ(a.CurrentVersion(), "3.01 ");
  a.SetTableName("SavedUnderThisName");
  a.FieldDefs().Add("K", ftInteger);
  a.Open();
  a.Append();
  a.FieldByName("K").SetAsInteger(42);
  a.Post();
  a.Close();
  std::string file = ::testing::TempDir() + "another_name.ctb";
  a.SaveTableToFile(file, caZLIB, 9, 0);
  // Loading a file restores the table name saved in it, overriding the name set on b. Both
  // components then name the same table, so deleting it through b means a.Exists() is false.
  b.SetTableName("SomethingElse");
  b.LoadTableFromFile(file);
  EXPECT_EQ(b.TableName(), "SavedUnderThisName");
  b.Open();
  EXPECT_EQ(b.FieldByName("K").AsInteger(), 42);
  b.Close();
  b.DeleteTable();
  EXPECT_FALSE(a.Exists());
  EXPECT_EQ(ErrorText([&] { b.LoadTableFromFile(file + ".missing"); }).find("Cannot open file"), 0u);
  std::remove(file.c_str());
}

// The table must be closed to save it. Emptying it and then loading the stream from position 0
// brings back all six records.
TEST_F(TableTest, StreamFormsAndAFailedLoadKeepsTheTable) {
  table.Close();
  TKestrinMemoryStream stream;
  table.SaveTableToStream(stream, caNone, 0, 0);
  table.EmptyTable();
  stream.SetPosition(0);
  table.LoadTableFromStream(stream);
  table.Open();
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  table.Close();

  // A damaged copy is refused and the table keeps its records.
  std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetSize()));
  stream.SetPosition(0);
  stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
  TKestrinMemoryStream damaged;
  damaged.Write(bytes.data(), static_cast<int64_t>(bytes.size() / 2));
  damaged.SetPosition(0);
  EXPECT_THROW(table.LoadTableFromStream(damaged), EKestrinException);
  table.Open();
  EXPECT_EQ(table.RecordCount(), 6);
}

// A posted record's empty auto-increment field takes the counter's next
// value; a value set before the post is kept.
// Creates table `name` with an autoincrement "N" and a string "T".
void CreateAutoincTable(TKestrinTable& t, const std::string& name) {
  // Creates the table only; callers open it themselves.
  t.SetTableName(name);
  t.FieldDefs().Add("N", ftAutoInc);
  t.FieldDefs().Add("T", ftString, 10);
  t.CreateTable();
}

// Records posted with N empty draw 1, 2 and 3. The record posted with N = 100 keeps that value.
TEST(TableAutoinc, PostedRecordsNumberTheirEmptyAutoincField) {
  TKestrinTable t;
  CreateAutoincTable(t, "Tbl_Autoinc");
  t.Open();
  for (const char* text : {"a", "b", "c"}) {
    t.Append();
    t.FieldByName("T").SetAsString(text);
    t.Post();
  }
  t.Append();
  t.FieldByName("N").SetAsInteger(100);
  t.Post();
  std::vector<int32_t> numbers;
  for (t.First(); !t.Eof(); t.Next()) numbers.push_back(t.FieldByName("N").AsInteger());
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3, 100}));
  t.Close();
  t.DeleteTable();
}

// The last auto-increment value belongs to the engine session that drew it:
// components and queries of one session share it, another session (of
// another database component on the same in-memory table) has its own.
TEST(TableAutoinc, LastValueBelongsToTheEngineSessionThatDrewIt) {
  // The counter belongs to the table, but the last value drawn belongs to the session. `a` and
  // `sameSession` share SeqOne; `b` uses SeqTwo.
  TKestrinSession one, two;
  one.SetSessionName("SeqOne");
  two.SetSessionName("SeqTwo");
  TKestrinTable a, sameSession, b;
  for (TKestrinTable* t : {&a, &sameSession, &b}) t->SetTableName("Tbl_SessionSeq");
  a.SetSessionName("SeqOne");
  sameSession.SetSessionName("SeqOne");
  b.SetSessionName("SeqTwo");
  a.FieldDefs().Add("N", ftAutoInc);
  a.FieldDefs().Add("T", ftString, 10);
  a.CreateTable();
  for (TKestrinTable* t : {&a, &sameSession, &b}) t->Open();
  auto append = [](TKestrinTable& t, int32_t n) {
    t.Append();
    t.FieldByName("T").SetAsString("x");
    if (n) t.FieldByName("N").SetAsInteger(n);
    t.Post();
  };
  auto lastValue = [](TKestrinTable& t) { return t.LastAutoincValue("N"); };

  // Before a session draws a value, asking for its last one fails with 30012.
  EXPECT_EQ(EngineError(30012, [&] { lastValue(a); }),
            "No SequenceLastValue in session for sequence 'N'. Call GetNextVal first - Native error: 30012");
  append(a, 0);
  append(a, 0);
  // A value set by hand draws nothing.
  append(a, 100);
  // `a` drew 1 and 2; the 100 set by hand drew nothing, so SeqOne's last value is 2. SeqTwo's
  // first draw then takes the table's next value, 3, and SeqOne still answers 2.
  EXPECT_EQ(lastValue(a), 2);
  EXPECT_EQ(lastValue(sameSession), 2);
  EngineError(30012, [&] { lastValue(b); });
  append(b, 0);
  EXPECT_EQ(lastValue(b), 3);
  EXPECT_EQ(lastValue(a), 2);
  // The failed request left the table usable.
  EXPECT_EQ(b.RecordCount(), 4);
  // SQL statements of a session draw and read the session's values too.
  TKestrinQuery query;
  query.SetSessionName("SeqTwo");
  query.SetSQL("INSERT INTO Tbl_SessionSeq (T) VALUES ('y')");
  query.ExecSQL();
  EXPECT_EQ(lastValue(b), 4);
  EXPECT_EQ(lastValue(a), 2);
  query.SetSQL("SELECT LASTAUTOINC(Tbl_SessionSeq, N) AS L FROM Tbl_SessionSeq");
  query.Open();
  EXPECT_EQ(query.FieldByName("L").AsInteger(), 4);
  query.Close();
  query.UnPrepare();
  for (TKestrinTable* t : {&a, &sameSession, &b}) t->Close();
  a.DeleteTable();
}

// Cancel in set-key state leaves it with the key as it was and shows the
// current record again.
TEST_F(TableTest, CancelInSetKeyStateRestoresTheKey) {
  // After GotoKey finds K = 5, a second SetKey writes 1 into the buffer. Cancel drops that change,
  // shows record 5 again, and keeps 5 as the key. EditKey and GotoKey from the first record
  // therefore return to K = 5.
  table.SetIndexName("PK");
  table.SetKey();
  table.FieldByName("K").SetAsInteger(5);
  ASSERT_TRUE(table.GotoKey());
  table.SetKey();
  table.FieldByName("K").SetAsInteger(1);
  table.Cancel();
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 5);
  table.First();
  table.EditKey();
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 5);
  ASSERT_TRUE(table.GotoKey());
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 5);

  // Cancel also undoes an edit to a range end: the start read back is still 2, and the range shows
  // K 2 to 4.
  table.SetRange({Int(2)}, {Int(4)});
  table.SetRangeStart();
  table.FieldByName("K").SetAsInteger(1);
  table.Cancel();
  table.EditRangeStart();
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 2);
  table.ApplyRange();
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{2, 3, 4}));
  // Delete in set-key state cancels the same way and deletes nothing.
  table.EditRangeEnd();
  table.FieldByName("K").SetAsInteger(6);
  table.Delete();
  table.ApplyRange();
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{2, 3, 4}));
}

// Renaming a field keeps its position, index 2.
TEST_F(TableTest, RenamesFieldsDropsConstraintsAndUpdatesVisibleRecords) {
  table.Close();
  table.RenameField("T", "Title");
  EXPECT_EQ(table.FieldDefs().IndexOf("Title"), 2);
  // Refusals of the table data reach the caller unchanged.
  EngineError(11489, [&] { table.RenameField("K", "Key"); });
  EngineError(30343, [&] { table.RenameField("Missing", "X"); });
  EngineError(11482, [&] { table.DeleteConstraint("NoSuchConstraint"); });

  table.Open();
  table.SetFilter("G = 1");
  table.SetFiltered(true);
  // The update writes only the records the filter shows, G = 1, so K 1 and 4 get "one" and the
  // rest keep "tK".
  table.UpdateVisibleRecords({"Title"}, {THostVariant::Text("one")});
  table.SetFiltered(false);
  std::vector<std::string> titles;
  for (table.First(); !table.Eof(); table.Next()) titles.push_back(table.FieldByName("Title").AsString());
  EXPECT_EQ(titles, (std::vector<std::string>{"one", "t2", "t3", "one", "t5", "t6"}));
  EngineError(11447, [&] { table.UpdateVisibleRecords({"Nothing"}, {Int(1)}); });
  table.Close();

  // Without its primary key the table takes a second record with K = 1.
  table.DeleteConstraint("PK");
  table.Open();
  table.Append();
  table.FieldByName("K").SetAsInteger(1);
  table.Post();
  EXPECT_EQ(table.RecordCount(), 7);
  std::vector<std::string> names = table.GetTableNames();
  EXPECT_NE(std::find(names.begin(), names.end(), table.TableName()), names.end());
}

// Repairing a closed table keeps every record and the primary index.
TEST_F(TableTest, RestructureKeepsRecordsByNameAndRepairKeepsEverything) {
  table.Close();
  table.RepairTable();
  table.Open();
  table.SetIndexName("PK");
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(table.FindKey({Int(4)}));
  EXPECT_EQ(table.FieldByName("T").AsString(), "t4");
  table.Close();

  // G goes, T grows, N is new; K and T keep their values.
  table.FieldDefs().Delete(table.FieldDefs().IndexOf("G"));
  table.IndexDefs().Delete(table.IndexDefs().IndexOf("ByG"));
  table.FieldDefs()[table.FieldDefs().IndexOf("T")].Size = 40;
  table.FieldDefs().Add("N", ftInteger);
  table.RestructureTable();
  table.Open();
  table.SetIndexName("PK");
  EXPECT_EQ(table.FieldCount(), 3);
  EXPECT_TRUE(table.FindKey({Int(5)}));
  EXPECT_EQ(table.FieldByName("T").AsString(), "t5");
  EXPECT_TRUE(table.FieldByName("N").IsNull());
  table.Edit();
  // T now holds the full 40 characters.
  table.FieldByName("T").SetAsString(std::string(40, 'x'));
  table.Post();
  EXPECT_EQ(table.FieldByName("T").AsString().size(), 40u);
  // The primary key still holds.
  EXPECT_THROW(Add(table, 5, 0), EKestrinException);
  table.Cancel();
  // Structural operations need the component closed.
  EXPECT_THROW(table.RestructureTable(), EKestrinException);
  EXPECT_THROW(table.RepairTable(), EKestrinException);
}

TEST_F(TableTest, ExportedDefinitionBuildsTheSameTableThroughSQL) {
  table.Close();
  // The extra descending, case-insensitive index checks that index options survive the round trip
  // through the script.
  table.AddIndex("ByTextDesc", "T", ixCaseInsensitive | ixDescending);
  TKestrinSQLExportOptions definitionOnly;
  definitionOnly.InsertRecords = false;
  std::string sql = table.ExportTableToSQL(definitionOnly);
  const std::string original = table.TableName();
  const std::string copy = original + "_Copy";
  // The script names the table in brackets: point it at the copy.
  const std::string from = "[" + original + "]";
  // The search resumes one past each replacement. The new name adds "_Copy" before the closing
  // bracket, so it can never match the original's bracketed name again.
  for (size_t at = sql.find(from); at != std::string::npos; at = sql.find(from, at + 1))
    sql.replace(at, from.size(), "[" + copy + "]");
  TKestrinQuery query;
  query.SetSQL(sql);
  query.ExecSQL();
  query.UnPrepare();

  TKestrinTable rebuilt;
  rebuilt.SetTableName(copy);
  rebuilt.Open();
  ASSERT_EQ(rebuilt.FieldCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rebuilt.Fields(i).FieldName(), table.FieldDefs()[i].Name);
    EXPECT_EQ(rebuilt.Fields(i).DataType(), table.FieldDefs()[i].DataType);
  }
  EXPECT_EQ(rebuilt.FieldDefs()[2].Size, 20);
  ASSERT_EQ(rebuilt.IndexDefs().Count(), table.IndexDefs().Count());
  for (int32_t i = 0; i < table.IndexDefs().Count(); ++i) {
    const TIndexDef* index = rebuilt.IndexDefs().Find(table.IndexDefs()[i].Name);
    ASSERT_TRUE(index) << table.IndexDefs()[i].Name;
    EXPECT_EQ(index->Fields, table.IndexDefs()[i].Fields);
    // A primary key declared in SQL is unique without saying so.
    auto options = [](const TIndexDef& def) {
      return static_cast<TIndexOptions>(def.Has(ixPrimary) ? def.Options | ixUnique : def.Options);
    };
    EXPECT_EQ(options(*index), options(table.IndexDefs()[i])) << index->Name;
  }
  // The copy's primary key refuses a duplicate as the original's does.
  Add(rebuilt, 1, 1);
  EXPECT_THROW(Add(rebuilt, 1, 1), EKestrinException);
  rebuilt.Cancel();
  // The copy's own export is the same script under its name.
  EXPECT_EQ(rebuilt.ExportTableToSQL(definitionOnly), sql);
  rebuilt.Close();
  rebuilt.DeleteTable();
}

// Default values go into the script and come back through the engine.
TEST(TableExport, DefaultValuesRoundTripThroughSQL) {
  TKestrinQuery query;
  query.SetSQL(
      "CREATE TABLE Tbl_Defaults (I INTEGER DEFAULT -5, F FLOAT DEFAULT 2.5, S VARCHAR(10) DEFAULT 'it''s' NOT NULL, "
      "D DATE DEFAULT '2020-02-29', B BOOLEAN DEFAULT TRUE, N INTEGER)");
  query.ExecSQL();
  TKestrinTable original;
  original.SetTableName("Tbl_Defaults");
  std::string sql = original.ExportTableToSQL();
  EXPECT_NE(sql.find("[S] STRING(10) DEFAULT 'it''s' NOT NULL"), std::string::npos) << sql;
  const std::string from = "[Tbl_Defaults]";
  // Only the first bracketed table name is replaced here.
  sql.replace(sql.find(from), from.size(), "[Tbl_Defaults_Copy]");
  query.SetSQL(sql);
  query.ExecSQL();

  TKestrinTable copy;
  copy.SetTableName("Tbl_Defaults_Copy");
  std::vector<std::string> values[2];
  int side = 0;
  // Each table gets one record posted with no values set, so every field takes its default. Each
  // field is read as text into that table's list.
  for (TKestrinTable* t : {&original, &copy}) {
    t->Open();
    t->Append();
    t->Post();
    for (int32_t i = 0; i < t->FieldCount(); ++i) values[side].push_back(t->Fields(i).AsString());
    t->Close();
    ++side;
  }
  EXPECT_EQ(values[0], values[1]);
  EXPECT_EQ(values[0][0], "-5");
  EXPECT_EQ(values[0][2], "it's");
  // N has no default and stays empty.
  EXPECT_EQ(values[0][5], "");
  TKestrinSQLExportOptions definitionOnly;
  definitionOnly.InsertRecords = false;
  EXPECT_EQ(copy.ExportTableToSQL(definitionOnly), sql);
  original.DeleteTable();
  copy.DeleteTable();
}

// Each switch changes its own part of a table's script, and every script
// that creates its table runs: it rebuilds the table with the records and
// indexes it holds.
TEST(TableExport, OptionsChooseThePartsOfTheScriptAndEachScriptRuns) {
  // One table with a primary key, a descending index, a blob, a memo with a quoted value, and two
  // records; every case starts from this state.
  const std::string build =
      "CREATE TABLE Tbl_Options (K INTEGER, B BLOB, M MEMO, PRIMARY KEY PK (K)); "
      "CREATE INDEX ByKDesc ON Tbl_Options (K DESC); "
      "INSERT INTO Tbl_Options VALUES (1, TOBLOB('0102', HEX), 'm1'); "
      "INSERT INTO Tbl_Options VALUES (2, NULL, 'it''s')";
  auto run = [](const std::string& sql) {
    TKestrinQuery query;
    query.SetSQL(sql);
    query.ExecSQL();
  };
  run(build);
  TKestrinTable table;
  table.SetTableName("Tbl_Options");
  const std::string index = "CREATE INDEX [ByKDesc] ON [Tbl_Options] ([K] DESC);\r\n";
  const std::string first =
      "INSERT INTO [Tbl_Options] ([K], [B], [M]) VALUES (1, TOBLOB('0102', HEX), 'm1');\r\n";
  struct TCase {
    const char* what;
    std::function<void(TKestrinSQLExportOptions&)> set;
    std::vector<std::string> present;
    std::vector<std::string> absent;
    bool indexAfterRows = false;
  };
  // Each case sets one option, lists text that must appear and text that must not, and says
  // whether CREATE INDEX comes after the last INSERT.
  const std::vector<TCase> cases = {
      {"everything",
       [](TKestrinSQLExportOptions&) {},
       {"CREATE TABLE [Tbl_Options] ([K] ", ", PRIMARY KEY [PK] ([K]));\r\n", index, first,
        "VALUES (2, NULL, 'it''s');\r\n"}},
      {"no tables",
       [](TKestrinSQLExportOptions& o) { o.CreateTables = false; },
       {index, first},
       {"CREATE TABLE"}},
      {"no indexes", [](TKestrinSQLExportOptions& o) { o.CreateIndexes = false; }, {first}, {"CREATE INDEX"}},
      {"no records", [](TKestrinSQLExportOptions& o) { o.InsertRecords = false; }, {index}, {"INSERT"}},
      {"no blobs",
       [](TKestrinSQLExportOptions& o) { o.IncludeBlobs = false; },
       {"VALUES (1, NULL, NULL);\r\n"},
       {"TOBLOB", "m1"}},
      {"no column names",
       [](TKestrinSQLExportOptions& o) { o.ColumnNamesInInserts = false; },
       {"INSERT INTO [Tbl_Options] VALUES (1, TOBLOB('0102', HEX), 'm1');\r\n"},
       {"([K], [B], [M])"}},
      {"indexes last",
       [](TKestrinSQLExportOptions& o) { o.IndexesAfterRecords = true; },
       {index, first},
       {},
       true},
      {"memory names",
       [](TKestrinSQLExportOptions& o) { o.InMemoryNames = true; },
       {"CREATE TABLE MEMORY [Tbl_Options] (", " ON MEMORY [Tbl_Options] ([K] DESC)",
        "INSERT INTO MEMORY [Tbl_Options] ([K]"},
       {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TKestrinSQLExportOptions options;
    c.set(options);
    const std::string script = table.ExportTableToSQL(options);
    for (const std::string& text : c.present)
      EXPECT_NE(script.find(text), std::string::npos) << text << "\n" << script;
    for (const std::string& text : c.absent)
      EXPECT_EQ(script.find(text), std::string::npos) << text << "\n" << script;
    // The ordering check only makes sense when the script has both indexes and inserts: the first
    // CREATE INDEX must follow the last INSERT exactly when indexAfterRows is set.
    if (options.CreateIndexes && options.InsertRecords)
      EXPECT_EQ(script.find("CREATE INDEX") > script.rfind("INSERT"), c.indexAfterRows) << script;
    // A script without CREATE TABLE cannot rebuild a dropped table, so those cases only check the
    // text.
    if (!options.CreateTables) continue;
    // Dropping the table and running the script must rebuild it with the records and the index its
    // options included. Without blobs, B comes back null and M empty.
    table.DeleteTable();
    run(script);
    table.Open();
    EXPECT_EQ(table.RecordCount(), options.InsertRecords ? 2 : 0);
    EXPECT_EQ(table.IndexDefs().Find("ByKDesc") != nullptr, options.CreateIndexes);
    if (options.InsertRecords) {
      table.First();
      EXPECT_EQ(table.FieldByName("B").IsNull(), !options.IncludeBlobs);
      EXPECT_EQ(table.FieldByName("M").AsString(), options.IncludeBlobs ? "m1" : "");
    }
    table.Close();
    // The next case starts from the table as it was built.
    table.DeleteTable();
    run(build);
  }
  table.DeleteTable();
}

// Refresh works out again which records a filtered or ranged view shows:
// records another component posted meanwhile appear, and the refresh
// events come before and after.
TEST_F(TableTest, RefreshShowsRecordsPostedElsewhereUnderAFilterAndARange) {
  std::vector<std::string> heard;
  // Both handlers count visible records: 2 before the refresh under G = 1, and 3 after, once K = 7
  // is included.
  table.BeforeRefresh = [&](TKestrinDataSetBase&) {
    heard.push_back("before " + std::to_string(Keys(table).size()));
  };
  table.AfterRefresh = [&](TKestrinDataSetBase&) {
    heard.push_back("after " + std::to_string(Keys(table).size()));
  };
  TKestrinTable other;
  other.SetTableName(table.TableName());
  other.Open();
  table.SetFilter("G = 1");
  table.SetFiltered(true);
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{1, 4}));
  // `other` posts K = 7 (G = 1) and K = 8 (G = 2). The refresh shows only the one the filter
  // allows.
  Add(other, 7, 1);
  Add(other, 8, 2);
  table.Refresh();
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{1, 4, 7}));
  EXPECT_EQ(heard, (std::vector<std::string>{"before 2", "after 3"}));
  table.SetFiltered(false);

  table.SetIndexName("PK");
  // The range bounds are inclusive, 3 to 20. After the refresh, K = 9 appears and K = 30 stays
  // outside.
  table.SetRange({Int(3)}, {Int(20)});
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{3, 4, 5, 6, 7, 8}));
  Add(other, 9, 0);
  Add(other, 30, 0);
  table.Refresh();
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{3, 4, 5, 6, 7, 8, 9}));
  table.CancelRange();
  other.Close();
}

// Records inserted and appended from a list of values, and the three error
// events: each hears the failure and chooses to raise it, give the step up
// quietly, or retry after mending the record.
TEST_F(TableTest, RecordsFromValuesAndErrorEventsThatFailAbortOrRetry) {
  // Values fill fields in declaration order. AppendRecord with two values leaves T unset, and the
  // explicit null leaves G null.
  table.InsertRecord({Int(10), Int(1), THostVariant::Text("ten")});
  table.AppendRecord({Int(11), THostVariant::Null()});
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 10, 11}));
  ASSERT_TRUE(table.Locate("K", {Int(11)}, 0));
  EXPECT_TRUE(table.FieldByName("G").IsNull());
  // A fourth value for a three-field table throws; Cancel clears the state the failed call left.
  EXPECT_THROW(table.AppendRecord({Int(12), Int(0), THostVariant::Text("x"), Int(0)}), EKestrinDatabaseError);
  table.Cancel();

  std::vector<std::string> heard;
  TKestrinDataAction answer = daFail;
  // Each failed post calls the handler with action set to daFail. daFail raises and keeps the
  // record in insert state; daAbort ends quietly, still in insert state; daRetry posts again after
  // the handler changes K to 13. The answer then drops back to daFail, so a second failure would
  // raise.
  table.OnPostError = [&](TKestrinDataSetBase& sender, const std::exception& error,
                          TKestrinDataAction& action) {
    EXPECT_EQ(&sender, &table);
    EXPECT_EQ(action, daFail);
    heard.push_back(error.what());
    action = answer;
    if (answer == daRetry) {
      table.FieldByName("K").SetAsInteger(13);
      answer = daFail;
    }
  };
  EXPECT_THROW(table.InsertRecord({Int(1), Int(0)}), EKestrinException);
  EXPECT_EQ(table.State(), dsInsert);
  table.Cancel();
  answer = daAbort;
  table.InsertRecord({Int(1), Int(0)});
  EXPECT_EQ(table.State(), dsInsert);
  table.Cancel();
  answer = daRetry;
  table.InsertRecord({Int(1), Int(0)});
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 10, 11, 13}));
  // Three failed posts of K = 1 were heard, one for each answer.
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_NE(heard[0].find("Primary Key constraint"), std::string::npos) << heard[0];

  // A record that another component deleted cannot be deleted here.
  ASSERT_TRUE(table.Locate("K", {Int(2)}, 0));
  TKestrinTable other;
  other.SetTableName(table.TableName());
  other.Open();
  ASSERT_TRUE(other.Locate("K", {Int(2)}, 0));
  other.Delete();
  other.Close();
  int deletes = 0;
  // The first delete of the record `other` already removed is aborted quietly and stays in browse
  // state. The second is answered daFail and raises.
  table.OnDeleteError = [&](TKestrinDataSetBase&, const std::exception&, TKestrinDataAction& action) {
    action = ++deletes == 1 ? daAbort : daFail;
  };
  table.Delete();
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_THROW(table.Delete(), EKestrinException);
  EXPECT_EQ(deletes, 2);
}

TEST_F(TableTest, RangeEndsSetThroughKeyBuffers) {
  table.SetIndexName("PK");
  struct TCase {
    const char* what;
    std::function<void()> setEnds;
    std::vector<int32_t> keys;
  };
  // Enters a range-end state through the given member function, sets K only when k is non-zero,
  // and sets that end's exclusive flag.
  auto end = [&](void (TKestrinTable::*enter)(), int32_t k, bool exclusive) {
    (table.*enter)();
    if (k) table.FieldByName("K").SetAsInteger(k);
    table.SetKeyExclusive(exclusive);
  };
  const std::vector<TCase> cases = {
      {"both ends",
       [&] {
         end(&TKestrinTable::SetRangeStart, 2, false);
         end(&TKestrinTable::SetRangeEnd, 4, false);
       },
       {2, 3, 4}},
      {"exclusive ends",
       [&] {
         end(&TKestrinTable::SetRangeStart, 2, true);
         end(&TKestrinTable::SetRangeEnd, 5, true);
       },
       {3, 4}},
      {"start only",
       [&] {
         // K is left unset for the end, and the result 5, 6 shows SetRangeEnd started from an
         // empty end, not the previous case's 5.
         end(&TKestrinTable::SetRangeStart, 5, false);
         end(&TKestrinTable::SetRangeEnd, 0, false);
       },
       {5, 6}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.setEnds();
    table.ApplyRange();
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(Keys(table), c.keys);
  }
  // Editing one end keeps the other: start 5 stays, the end becomes 6.
  table.EditRangeEnd();
  table.FieldByName("K").SetAsInteger(6);
  table.SetKeyExclusive(true);
  table.ApplyRange();
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{5}));
  // SetRange fills the same ends, which EditRangeStart then reads back.
  table.SetRange({Int(3)}, {Int(4)});
  table.EditRangeStart();
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 3);
  EXPECT_FALSE(table.KeyExclusive());
  table.ApplyRange();
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{3, 4}));
  table.CancelRange();
  EXPECT_EQ(table.RecordCount(), 6);
  // The failed write leaves a fresh range start with K unset. Applying it therefore shows all six
  // records.
  EXPECT_EQ(ErrorText([&] {
              table.SetRangeStart();
              table.FieldByName("T").SetAsString("x");
            }),
            "Field T is not in the current index - Native error: 20019");
  table.ApplyRange();
  EXPECT_EQ(table.RecordCount(), 6);
}

// The Find calls search under the filter text while Filtered stays false, so all six records stay
// visible throughout.
TEST_F(TableTest, FindRecordSearchesUnderTheFilterWhileItIsOff) {
  table.SetFilter("G = 1");
  struct TCase {
    bool (TKestrinTable::*find)();
    bool found;
    int32_t key;
  };
  // Records with G = 1 are K = 1 and K = 4.
  const std::vector<TCase> cases = {
      {&TKestrinTable::FindFirst, true, 1}, {&TKestrinTable::FindNext, true, 4},   {&TKestrinTable::FindNext, false, 4},
      {&TKestrinTable::FindPrior, true, 1}, {&TKestrinTable::FindPrior, false, 1}, {&TKestrinTable::FindLast, true, 4},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((table.*cases[i].find)(), cases[i].found);
    EXPECT_EQ(table.FieldByName("K").AsInteger(), cases[i].key);
    EXPECT_FALSE(table.Filtered());
    EXPECT_EQ(table.RecordCount(), 6);
  }
  // Stepping on after a search walks every record again.
  table.Next();
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 5);
  // A filter that does not parse fails the search and leaves the table as
  // it was (setting it went to the first record).
  table.SetFilter("G = = 1");
  table.Next();
  // The failed FindNext leaves the cursor on K = 2, where Next put it.
  EXPECT_THROW(table.FindNext(), EKestrinException);
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 2);
  EXPECT_EQ(table.RecordCount(), 6);
  table.Next();
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 3);
}

TEST_F(TableTest, AReadOnlyDatabaseMakesTheTableReadOnly) {
  table.Close();
  {
    // Opening the table while a read-only MEMORY component is open makes the table read-only. Both
    // record edits and EmptyTable are refused.
    TKestrinDatabase database;
    database.SetDatabaseName("MEMORY");
    database.ReadOnly = true;
    database.Open();
    table.Open();
    EXPECT_TRUE(table.ReadOnly());
    EXPECT_EQ(ErrorText([&] { table.Delete(); }), "Cannot modify a read-only dataset");
    table.Close();
    EXPECT_EQ(ErrorText([&] { table.EmptyTable(); }), "Error - database is in read only mode");
    database.Close();
  }
  // The component stays read-only after the database closes until SetReadOnly(false) is called.
  table.SetReadOnly(false);
  table.Open();
  EXPECT_EQ(table.RecordCount(), 6);
}

TEST_F(TableTest, AllTablesOfTheDatabaseThroughOneFile) {
  table.Close();
  const std::string file = ::testing::TempDir() + "all_tables_" + table.TableName() + ".ctb";
  // The file holds every table of the database. Loading it after EmptyTable brings back the six
  // records.
  table.SaveAllTablesToFile(file);
  table.EmptyTable();
  table.LoadAllTablesFromFile(file);
  table.Open();
  EXPECT_EQ(Keys(table), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  // Both need the component closed; a failed save leaves the file alone.
  EXPECT_THROW(table.SaveAllTablesToFile(file), EKestrinException);
  EXPECT_THROW(table.LoadAllTablesFromFile(file), EKestrinException);
  table.Close();
  table.LoadAllTablesFromFile(file);
  table.Open();
  EXPECT_EQ(table.RecordCount(), 6);
  std::remove(file.c_str());
}

TEST_F(TableTest, ImportExportAndBatchMoveReportProgress) {
  // Two tables of K and T: the table's records go into `copy` and from
  // there into `exported`.
  TKestrinTable copy, exported;
  // Both targets have only K and T, so G is left out of each copy.
  for (TKestrinTable* t : {&copy, &exported}) {
    t->SetTableName(table.TableName() + (t == &copy ? "_Copy" : "_Exported"));
    t->FieldDefs().Add("K", ftInteger);
    t->FieldDefs().Add("T", ftString, 20);
    t->CreateTable();
  }
  // Opens, counts and closes, so every check starts and ends with the target closed.
  auto count = [](TKestrinTable& t) {
    t.Open();
    int64_t n = t.RecordCount();
    t.Close();
    return n;
  };
  std::vector<std::pair<TKestrinTableOperation, double>> reports;
  copy.OnProgress = [&](TKestrinTable& sender, double progress, TKestrinTableOperation operation, bool&) {
    EXPECT_EQ(&sender, &copy);
    reports.emplace_back(operation, progress);
  };
  struct TCase {
    const char* what;
    std::function<std::string()> run;
    TKestrinTableOperation operation;
    double last;
    TKestrinTable* target;
    int64_t records;
  };
  // Each operation must report last progress of 100 (1 for the batch append). Import and export
  // must return an empty log. BatchMove returns a count, so the six records it moves become "0".
  // The batch append doubles `copy` to twelve records.
  const std::vector<TCase> cases = {
      {"import", [&] { return copy.ImportTable(table); }, tbopImport, 100, &copy, 6},
      {"export",
       [&] {
         exported.Open();
         std::string log = copy.ExportTable(exported);
         exported.Close();
         return log;
       },
       tbopExport, 100, &exported, 6},
      {"batch append", [&] { return std::to_string(copy.BatchMove(table, batAppend) - 6); }, tbopBatchAppend, 1, &copy,
       12},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    reports.clear();
    const std::string result = c.run();
    EXPECT_TRUE(result.empty() || result == "0") << result;
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().first, c.operation);
    EXPECT_EQ(reports.back().second, c.last);
    EXPECT_FALSE(copy.Active());
    EXPECT_EQ(count(*c.target), c.records);
  }
  // Aborting at the start copies nothing.
  copy.OnProgress = [](TKestrinTable&, double, TKestrinTableOperation, bool& abort) { abort = true; };
  EXPECT_EQ(copy.ImportTable(table), "Operation aborted");
  EXPECT_EQ(count(copy), 12);
  copy.DeleteTable();
  exported.DeleteTable();
}

// FindIndex names the index over given fields and flags; DeleteAllIndexes
// drops every index, the primary one with its constraint, open or closed.
TEST_F(TableTest, FindsAndDeletesAllIndexes) {
  EXPECT_EQ(table.FindIndex("K"), "PK");
  EXPECT_EQ(table.FindIndex("G"), "ByG");
  // Adding a second argument that the index does not match gives no name, and T has no index of
  // its own.
  EXPECT_EQ(table.FindIndex("G", "G"), "");
  EXPECT_EQ(table.FindIndex("T"), "");
  EngineError(20050, [&] { table.FindIndex("Missing"); });
  // An index created with the extra arguments is found by FindIndex with the matching ones.
  table.AddIndex("ByTDesc", "T;K", 0, "T", "T");
  EXPECT_EQ(table.FindIndex("T", "T", "T"), "ByTDesc");
  table.SetIndexName("ByG");
  // DeleteAllIndexes also clears the active index name and drops the primary key. That is why K =
  // 1 can be added again.
  table.DeleteAllIndexes();
  EXPECT_TRUE(table.GetIndexNames().empty());
  EXPECT_EQ(table.IndexName(), "");
  EXPECT_EQ(table.FindIndex("K"), "");
  // Without its primary key the table takes a repeated K.
  Add(table, 1, 0);
  EXPECT_EQ(table.RecordCount(), 7);
  table.Close();
  // The same call works on a closed component.
  table.AddIndex("ByK", "K", 0);
  table.DeleteAllIndexes();
  EXPECT_TRUE(table.GetIndexNames().empty());
}

// SetLastAutoincValue moves the counter the next appended record draws
// from; it needs the open table and one of its fields.
TEST(TableAutoinc, SetLastValueMovesTheCounter) {
  TKestrinTable t;
  CreateAutoincTable(t, "Tbl_SetAutoinc");
  // The call is refused while the table is closed.
  EXPECT_THROW(t.SetLastAutoincValue("N", 5), EKestrinException);
  t.Open();
  t.Append();
  t.Post();
  // After the first draw of 1, moving the counter to 40 makes the next draw 41.
  t.SetLastAutoincValue("N", 40);
  t.Append();
  t.Post();
  EXPECT_EQ(t.FieldByName("N").AsInteger(), 41);
  EXPECT_THROW(t.SetLastAutoincValue("Missing", 1), EKestrinException);
  t.Close();
  t.DeleteTable();
}

// The database's script holds every table's definition in list order; the
// table progress hears each table and the end, and may stop the script.
TEST_F(TableTest, DatabaseExportsEveryTableToSQL) {
  TKestrinDatabase& database = *table.DatabaseUse()->Database();
  std::vector<std::string> names;
  database.GetTablesList(names);
  std::vector<double> heard;
  database.OnTableProgress = [&](TKestrinDatabase& sender, double progress, TKestrinTableOperation operation,
                                 bool&) {
    EXPECT_EQ(&sender, &database);
    EXPECT_EQ(operation, tbopExport);
    heard.push_back(progress);
  };
  const std::string script = database.ExportDatabaseToSQL();
  // The table progress hears 0 at the start, once more for each table, and 100 at the end. The
  // script holds one CREATE TABLE for each listed table.
  ASSERT_EQ(heard.size(), names.size() + 1);
  EXPECT_EQ(heard.front(), 0.0);
  EXPECT_EQ(heard.back(), 100.0);
  EXPECT_NE(script.find("CREATE TABLE [" + table.TableName() + "]"), std::string::npos) << script;
  size_t tables = 0;
  for (size_t at = script.find("CREATE TABLE"); at != std::string::npos; at = script.find("CREATE TABLE", at + 1))
    ++tables;
  EXPECT_EQ(tables, names.size());
  // Aborting at the first report leaves an empty script.
  database.OnTableProgress = [](TKestrinDatabase&, double, TKestrinTableOperation, bool& abort) { abort = true; };
  EXPECT_EQ(database.ExportDatabaseToSQL(), "");
  database.OnTableProgress = nullptr;
}

// The database progress hears the same shares as the table progress, as a
// backup of the database, and its abort flag stops the script as well.
TEST_F(TableTest, DatabaseExportReportsDatabaseProgress) {
  TKestrinDatabase& database = *table.DatabaseUse()->Database();
  std::vector<std::string> names;
  database.GetTablesList(names);
  ASSERT_GE(names.size(), 1u);
  std::vector<double> heardByDatabase, heardByTable;
  database.OnDatabaseProgress = [&](TKestrinDatabase& sender, double progress,
                                    TKestrinDatabaseOperation operation, bool&) {
    EXPECT_EQ(&sender, &database);
    EXPECT_EQ(operation, dbopBackup);
    heardByDatabase.push_back(progress);
  };
  database.OnTableProgress = [&](TKestrinDatabase&, double progress, TKestrinTableOperation, bool&) {
    heardByTable.push_back(progress);
  };
  // The database progress reports a backup and receives the same values, in the same order, as the
  // table progress.
  const std::string whole = database.ExportDatabaseToSQL();
  EXPECT_EQ(heardByDatabase.size(), names.size() + 1);
  EXPECT_EQ(heardByDatabase, heardByTable);
  EXPECT_EQ(heardByDatabase.back(), 100.0);
  database.OnTableProgress = nullptr;

  // Stopping after the first table leaves that table's script alone.
  database.OnDatabaseProgress = [](TKestrinDatabase&, double progress, TKestrinDatabaseOperation,
                                   bool& abort) { abort = progress > 0.0; };
  const std::string first = database.ExportDatabaseToSQL();
  database.OnDatabaseProgress = nullptr;
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(whole.compare(0, first.size(), first), 0);
  size_t tables = 0;
  for (size_t at = first.find("CREATE TABLE"); at != std::string::npos;
       at = first.find("CREATE TABLE", at + 1))
    ++tables;
  EXPECT_EQ(tables, 1u);
}

// Calls on the table component that must fail, each with its code.
TEST_F(TableTest, CallsFailWithTheirCodes) {
  struct TCase {
    int32_t code;
    std::function<void()> call;
  };
  for (const TCase& c : std::vector<TCase>{
           {20046, [&] { table.AddIndex("", "K", 0); }},
           {20047, [&] { table.AddIndex("ByMissing", "K;Missing", 0); }},
           {20049, [&] { table.FindIndex(""); }},
           {20050, [&] { table.FindIndex("Missing"); }},
           {20080, [&] {
              // 20080 is expected only from the AddIndex on the 2069-wide string field, after the
              // table has been closed and restructured to add it.
              table.Close();
              table.FieldDefs().Add("Wide", ftString, 2069);
              table.RestructureTable();
              table.AddIndex("ByWide", "Wide", 0);
            }},
       })
    EngineError(c.code, c.call);
}

// Text goes between fixed-width and varying fields as it stands: cut to the
// field's width, an empty text null, and a value read from one kind stored
// in the other unchanged.
TEST(TableText, FixedAndVaryingTextTakeEachOthersValues) {
  TKestrinTable t;
  t.SetTableName("Tbl_FixedAndVaryingText");
  // F is fixed-width 5 and V varying 8. "abcdefghij" is cut to "abcde" and "abcdefgh", and an
  // empty text stores null.
  t.FieldDefs().Add("F", ftFixedChar, 5);
  t.FieldDefs().Add("V", ftString, 8);
  t.CreateTable();
  t.Open();
  struct Case {
    std::string text, fixed, varying;
  };
  const Case cases[] = {{"abc", "abc", "abc"}, {"abcdefghij", "abcde", "abcdefgh"}, {"", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    t.Append();
    t.FieldByName("F").SetAsString(c.text);
    t.FieldByName("V").SetAsString(c.text);
    t.Post();
    EXPECT_EQ(t.FieldByName("F").AsString(), c.fixed);
    EXPECT_EQ(t.FieldByName("V").AsString(), c.varying);
    EXPECT_EQ(t.FieldByName("F").IsNull(), c.text.empty());
    // Each field takes the other's value.
    TKestrinVariant fixed, varying;
    t.FieldByName("F").GetValue(fixed);
    t.FieldByName("V").GetValue(varying);
    t.Edit();
    t.FieldByName("F").SetValue(varying);
    t.FieldByName("V").SetValue(fixed);
    t.Post();
    EXPECT_EQ(t.FieldByName("F").AsString(), c.varying.substr(0, 5));
    EXPECT_EQ(t.FieldByName("V").AsString(), c.fixed);
    EXPECT_EQ(t.FieldByName("V").IsNull(), c.text.empty());
  }
  t.Close();
  t.DeleteTable();
}

}  // namespace
}  // namespace kestrin
