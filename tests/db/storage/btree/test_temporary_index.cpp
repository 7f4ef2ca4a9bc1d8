// Indexes the SQL engine makes for itself: a temporary index orders the
// records already in the table and follows later inserts, is never saved,
// and the find-or-create lookup reuses an index whose leading columns and
// flags fit before making one.  Reading in index order without an index
// gives the very order such an index would, equal keys included.
#include <gtest/gtest.h>

#include "db/storage/btree/KestrinTemporaryIndex.h"
#include "tests/db/storage/tables/test_table_data_fixture.h"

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

// Thousands of records over many leaves: equal keys lie where the index's
// inserts put them, which the order read without an index must match.
TEST_F(TemporaryIndex, OrderWithoutIndexIsTheIndexOrder) {
  const char* titles[] = {"a", "B", "A", "b", "c"};
  for (int32_t i = 0; i < 3000; ++i) {
    table.Clear();
    table.SetInt("AID", i * 7919 % 3001);
    if (i % 13 != 0) table.SetText("Title", titles[i % 5]);
    table.Insert();
  }
  const std::vector<std::vector<TKestrinIndexColumn>> cases = {
      {Column("AID")},                                  // all different
      {Column("Title")},                                // few values, nulls among them
      {Column("Title", true, true)},                    // descending, ignoring case
      {Column("Title", false, true), Column("AID", true)},
  };
  for (const auto& columns : cases) {
    SCOPED_TRACE(columns.front().Name + " of " + std::to_string(columns.size()));
    TKestrinIndexOrder order = ReadInIndexOrder(*table.table, table.cursor, columns);
    int32_t id = CreateTemporaryIndex(*table.table, table.cursor, columns);
    std::vector<TKestrinRecordID> walked = table.Walk(table.table->IndexDefs().GetDefByObjectId(id)->Name, true);
    ASSERT_EQ(order.Count(), walked.size());
    for (size_t n = 0; n < walked.size(); ++n) {
      ASSERT_TRUE(order.Ids[n] == walked[n]) << "at " << n;
      if (n > 0)
        EXPECT_EQ(order.Ranks[n] == order.Ranks[n - 1],
                  order.KeyRef.CompareKeys(order.Key(n), order.Key(n - 1)) == 0);
    }
  }
}

// Integer keys are ranked and searched by their numbers: nulls, the
// extremes of each width and many equal keys must still give the index's
// order, and a search must land on the first of a run of equal keys.
TEST(TemporaryIndexNumbers, IntegerKeysKeepTheIndexOrderAndAreFound) {
  TTestTable table({{"K", aftInteger}, {"W", aftLargeint}}, {});
  const int32_t narrow[] = {INT32_MIN, -7, -1, 0, 1, 7, INT32_MAX};
  const int64_t wide[] = {INT64_MIN, INT64_MIN + 1, -1, 0, 1, INT64_MAX - 1, INT64_MAX};
  for (int32_t i = 0; i < 2000; ++i) {
    table.Clear();
    if (i % 11 != 0) table.SetInt("K", narrow[i * 31 % 7]);
    if (i % 17 != 0) {
      int64_t w = wide[i * 13 % 7];
      SetFieldData(table.FieldNo("W"), table.Fields(), &w, table.buffer.data());
    }
    table.Insert();
  }
  const std::vector<std::vector<TKestrinIndexColumn>> cases = {
      {Column("K")},
      {Column("K", true)},
      {Column("W")},
      {Column("W", true)},
      {Column("K"), Column("W", true)},
  };
  for (const auto& columns : cases) {
    SCOPED_TRACE(columns.front().Name + (columns.front().Descending ? " desc" : "") + " of " +
                 std::to_string(columns.size()));
    TKestrinIndexOrder order = ReadInIndexOrder(*table.table, table.cursor, columns);
    TKestrinIndexOrder loose =
        ReadInIndexOrder(*table.table, table.cursor, columns, TKestrinOrderUse::IndexedColumnsOnly);
    int32_t id = CreateTemporaryIndex(*table.table, table.cursor, columns);
    std::vector<TKestrinRecordID> walked =
        table.Walk(table.table->IndexDefs().GetDefByObjectId(id)->Name, true);
    ASSERT_EQ(order.Count(), walked.size());
    ASSERT_EQ(loose.Count(), walked.size());
    for (size_t n = 0; n < walked.size(); ++n) {
      ASSERT_TRUE(order.Ids[n] == walked[n]) << "at " << n;
      // Records with equal integer keys cannot be told apart: they may come
      // in record order, but the keys must follow the index.
      ASSERT_EQ(order.KeyRef.CompareKeys(loose.Key(n), order.Key(n)), 0) << "at " << n;
      ASSERT_EQ(loose.Ranks[n], order.Ranks[n]) << "at " << n;
      if (n > 0 && loose.Ranks[n] == loose.Ranks[n - 1])
        ASSERT_LT(loose.KeyPlaces[n - 1], loose.KeyPlaces[n]) << "at " << n;
      // The search lands on the first record of the run of equal keys.
      size_t first = n;
      while (first > 0 && order.Ranks[first - 1] == order.Ranks[n]) --first;
      ASSERT_EQ(order.FindFirst(order.Key(n)), first) << "at " << n;
    }
    // A key no record has is not found.
    std::vector<uint8_t> absent(static_cast<size_t>(order.KeyRef.KeySize), 0);
    table.Clear();
    table.SetInt("K", 12345);
    int64_t w = 12345;
    SetFieldData(table.FieldNo("W"), table.Fields(), &w, table.buffer.data());
    order.KeyRef.MakeKeyFromRecordBuffer(table.buffer.data(), absent.data());
    EXPECT_EQ(order.FindFirst(absent.data()), order.Count());
  }
}

TEST_F(TemporaryIndex, EmptyColumnListIsRefused) {
  EXPECT_EQ(CodeOf([&] { CreateTemporaryIndex(*table.table, table.cursor, {}); }), 11389);
  EXPECT_EQ(CodeOf([&] { FindOrCreateIndex(*table.table, table.cursor, {}); }), 11390);
  EXPECT_EQ(CodeOf([&] { ReadInIndexOrder(*table.table, table.cursor, {}); }), 11389);
  EXPECT_NE(CodeOf([&] { CreateTemporaryIndex(*table.table, table.cursor, {Column("nope")}); }), 0);
  EXPECT_EQ(table.table->IndexDefs().GetCount(), 1);
}

}  // namespace
}  // namespace kestrin
