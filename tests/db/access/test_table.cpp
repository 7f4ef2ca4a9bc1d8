// The table component beyond the catalogue's contract: misuse that must
// leave it usable, filters, key searches, ranges, master-detail links,
// index switching, Lookup and loading under another name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "db/access/KestrinDataSource.h"
#include "db/access/KestrinDatabaseError.h"
#include "db/access/KestrinTable.h"
#include "db/storage/KestrinStream.h"
#include "tests/support/EngineError.h"

namespace kestrin {
namespace {

THostVariant Int(int32_t v) { return THostVariant::Integer(varInteger, v); }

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
  void SetUp() override {
    Declare(table, std::string("Tbl_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    table.CreateTable();
    table.Open();
    for (int32_t k = 1; k <= 6; ++k) Add(table, k, k % 3);
  }
  void TearDown() override {
    table.Close();
    table.DeleteTable();
  }
  static void Declare(TKestrinTable& t, const std::string& name) {
    t.SetTableName(name);
    t.FieldDefs().Add("K", ftInteger);
    t.FieldDefs().Add("G", ftInteger);
    t.FieldDefs().Add("T", ftString, 20);
    t.IndexDefs().Add("PK", "K", ixPrimary | ixUnique);
    t.IndexDefs().Add("ByG", "G", 0);
  }
  static void Add(TKestrinTable& t, int32_t k, int32_t g) {
    t.Append();
    t.FieldByName("K").SetAsInteger(k);
    t.FieldByName("G").SetAsInteger(g);
    t.FieldByName("T").SetAsString("t" + std::to_string(k));
    t.Post();
  }
  static std::vector<int32_t> Keys(TKestrinTable& t) {
    std::vector<int32_t> keys;
    for (t.First(); !t.Eof(); t.Next()) keys.push_back(t.FieldByName("K").AsInteger());
    std::sort(keys.begin(), keys.end());
    return keys;
  }

  TKestrinTable table;
};

TEST_F(TableTest, MisuseRaisesAndLeavesTheTableUsable) {
  struct TCase {
    const char* what;
    std::function<void()> action;
    std::string error;
  };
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
  EXPECT_TRUE(table.FindKey({Int(1)}));
  EXPECT_EQ(table.RecNo(), 3);
  EXPECT_EQ(table.FieldByName("G").AsInteger(), 1);
  EXPECT_FALSE(table.FindKey({Int(7)}));
  EXPECT_EQ(table.RecNo(), 3);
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
  table.EditKey();
  EXPECT_EQ(table.FieldByName("G").AsInteger(), 2);
  table.KeyExclusive = true;
  table.GotoNearest();
  EXPECT_EQ(table.RecNo(), 6);
  table.KeyExclusive = false;
  table.SetIndexFieldNames("K");
  EXPECT_EQ(table.IndexName(), "");
  table.FindNearest({Int(4)});
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 4);
  table.FindNearest({Int(40)});
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 6);
  std::vector<THostVariant> found = table.Lookup("K", {Int(5)}, "T;G");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(std::get<std::string>(found[0].Value), "t5");
  EXPECT_EQ(table.FieldByName("K").AsInteger(), 6);
  EXPECT_TRUE(table.Lookup("K", {Int(50)}, "T").empty());
}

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
  table.Append();
  EXPECT_EQ(table.FieldByName("G").AsInteger(), 0);
  table.Cancel();
  source.SetEnabled(false);
  EXPECT_EQ(table.RecordCount(), 6);
  source.SetEnabled(true);
  TKestrinDataSource own(&table);
  EXPECT_EQ(ErrorText([&] { master.SetMasterSource(&own); }), "Circular datalinks are not allowed");
  table.SetMasterSource(nullptr);
  master.Close();
  master.DeleteTable();
}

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
TEST(TableAutoinc, PostedRecordsNumberTheirEmptyAutoincField) {
  TKestrinTable t;
  t.SetTableName("Tbl_Autoinc");
  t.FieldDefs().Add("N", ftAutoInc);
  t.FieldDefs().Add("T", ftString, 10);
  t.CreateTable();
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

}  // namespace
}  // namespace kestrin
