// Indexes the SQL engine makes for itself: a temporary index orders the
// records already in the table and follows later inserts, is never saved,
// and the find-or-create lookup reuses an index whose leading columns and
// flags fit before making one.
#include <gtest/gtest.h>

#include "db/storage/KestrinTemporaryIndex.h"
#include "tests/db/storage/test_table_data_fixture.h"

namespace kestrin {
namespace {

using storage_test::CodeOf;
using storage_test::TTestTable;

TKestrinIndexColumn Column(const std::string& name, bool descending = false, bool noCase = false) {
  TKestrinIndexColumn column;
  column.Name = name;
  column.Descending = descending;
  column.CaseInsensitive = noCase;
  return column;
}

class TemporaryIndex : public ::testing::Test {
 protected:
  TemporaryIndex() : table({{"AID", aftInteger}, {"Title", aftString, 20}}, {{"ByAID", {"AID", "Title"}}}) {
    for (auto [aid, title] : {std::pair{3, "b"}, {1, "C"}, {2, "a"}}) Add(aid, title);
  }
  void Add(int32_t aid, const char* title) {
    table.Clear();
    table.SetInt("AID", aid);
    table.SetText("Title", title);
    table.Insert();
  }
  // AIDs in the order of index `id`.
  std::vector<int32_t> Order(int32_t id) {
    std::string name = table.table->IndexDefs().GetDefByObjectId(id)->Name;
    std::vector<int32_t> aids;
    for (const TKestrinRecordID& rid : table.Walk(name, true)) {
      table.Edit(rid);
      aids.push_back(table.Int("AID"));
    }
    return aids;
  }
  TTestTable table;
};

TEST_F(TemporaryIndex, OrdersExistingAndLaterRecordsAndIsNeverSaved) {
  int32_t id = CreateTemporaryIndex(*table.table, table.cursor, {Column("Title", true, true)});
  Add(4, "BB");
  const TKestrinIndexDef* def = table.table->IndexDefs().GetIndexDef(1);
  EXPECT_EQ(def->ObjectID, id);
  EXPECT_TRUE(def->Temporary);
  EXPECT_EQ(def->Name.rfind(KestrinTemporaryIndexPrefix, 0), 0u);
  // Descending and case-insensitive: C, BB, b, a.
  EXPECT_EQ(Order(id), (std::vector<int32_t>{1, 4, 3, 2}));
}

TEST_F(TemporaryIndex, FindOrCreateReusesFittingIndexOnly) {
  int32_t byAID = table.IndexID("ByAID");
  EXPECT_EQ(FindOrCreateIndex(*table.table, table.cursor, {Column("aid")}), byAID);
  EXPECT_EQ(FindOrCreateIndex(*table.table, table.cursor, {Column("AID"), Column("Title")}), byAID);
  int32_t descending = FindOrCreateIndex(*table.table, table.cursor, {Column("AID", true)});
  EXPECT_NE(descending, byAID);
  EXPECT_EQ(Order(descending), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(FindOrCreateIndex(*table.table, table.cursor, {Column("AID", true)}), descending);
  EXPECT_EQ(table.table->IndexDefs().GetCount(), 2);
}

TEST_F(TemporaryIndex, EmptyColumnListIsRefused) {
  EXPECT_EQ(CodeOf([&] { CreateTemporaryIndex(*table.table, table.cursor, {}); }), 11389);
  EXPECT_EQ(CodeOf([&] { FindOrCreateIndex(*table.table, table.cursor, {}); }), 11390);
  EXPECT_NE(CodeOf([&] { CreateTemporaryIndex(*table.table, table.cursor, {Column("nope")}); }), 0);
  EXPECT_EQ(table.table->IndexDefs().GetCount(), 1);
}

}  // namespace
}  // namespace kestrin
