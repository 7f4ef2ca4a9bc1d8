// The memory table kind: slot allocation and reuse, storage-order reading,
// record numbers across holes, field access on record buffers, definition
// checks, constraints, defaults and autoincrement values.
#include <gtest/gtest.h>

#include "db/values/KestrinVariant.h"
#include "tests/db/storage/tables/test_table_data_fixture.h"

namespace kestrin::storage_test {
namespace {

// The table has an integer ID and a 10-character NAME, with no indexes and no constraints. allocBy
// is the step by which slot capacity grows.
TTestTable Simple(int32_t allocBy = 1000) {
  return TTestTable({{"ID", aftInteger}, {"NAME", aftString, 10}}, {}, nullptr, allocBy);
}

TKestrinMemoryRecordManager& Records(TTestTable& t) {
  // The cast assumes the fixture's tables use the memory record manager, which every slot-level
  // check below relies on.
  return *static_cast<TKestrinMemoryRecordManager*>(t.table->RecordManager());
}

TKestrinRecordID InsertId(TTestTable& t, int32_t id) {
  // Clear first, so no value from the previous insert carries over. PageNo of the returned ID is
  // the slot.
  t.Clear();
  t.SetInt("ID", id);
  return t.Insert();
}

TEST(MemoryTable, SlotsOnlyGrowWhileTheTableHoldsRecords) {
  TTestTable t = Simple();
  EXPECT_EQ(InsertId(t, 10).PageNo, 0);
  EXPECT_EQ(InsertId(t, 11).PageNo, 1);
  EXPECT_EQ(InsertId(t, 12).PageNo, 2);
  ASSERT_TRUE(t.Delete({1, 0}));
  // Slot 1 is a hole, but it is not reused while other records live: the new record takes slot 3.
  EXPECT_EQ(InsertId(t, 13).PageNo, 3);
  // Record number 3 is now slot 3 (slot 1 is a hole).
  t.table->SetRecNo(t.cursor, 3);
  EXPECT_EQ(t.cursor.RecordID.PageNo, 3);
  EXPECT_EQ(t.table->GetRecNo(t.cursor), 3);
  EXPECT_FALSE(Records(t).NoHoles());

  for (int32_t slot : {0, 2, 3}) ASSERT_TRUE(t.Delete({slot, 0}));
  EXPECT_EQ(Records(t).FirstRecordID(), 0);
  EXPECT_EQ(Records(t).LastRecordID(), 0);
  // Once every record is gone, first and last both report 0 and allocation restarts at slot 0.
  EXPECT_EQ(InsertId(t, 14).PageNo, 0);
}

TEST(MemoryTable, DeletingTheLastSlotReportsTheNewLast) {
  TTestTable t = Simple();
  for (int i = 0; i < 4; ++i) InsertId(t, i);
  ASSERT_TRUE(t.Delete({2, 0}));
  TKestrinRecordID id{3, 0};
  // Slot 3 is the last. After its deletion the ID passed in is rewritten to the new last live
  // slot, 1, skipping the hole at 2.
  ASSERT_TRUE(Records(t).DeleteRecord(id));
  EXPECT_EQ(id.PageNo, 1);
  EXPECT_EQ(Records(t).LastRecordID(), 1);
  // Deleting twice, or outside the live range, fails without raising.
  TKestrinRecordID gone{3, 0};
  EXPECT_FALSE(Records(t).DeleteRecord(gone));
  EXPECT_FALSE(t.Delete({2, 0}));
}

TEST(MemoryTable, CapacityGrowsByAllocBy) {
  TTestTable t = Simple(1000);
  for (int i = 0; i < 1001; ++i) InsertId(t, i);
  // 1001 records go past the first 1000 slots, so capacity grows by one more step, to 2000.
  EXPECT_EQ(Records(t).Capacity(), 2000);
  // Slots 1001..1999 are allocated but empty, so they do not exist as records. Slot 1000 holds the
  // 1001st record. 2000 and -1 lie outside the capacity.
  for (int32_t slot : {1001, 1500, 1999}) EXPECT_FALSE(t.table->IsRecordExists({slot, 0}));
  EXPECT_TRUE(t.table->IsRecordExists({1000, 0}));
  EXPECT_FALSE(t.table->IsRecordExists({2000, 0}));
  EXPECT_FALSE(t.table->IsRecordExists({-1, 0}));
}

TEST(MemoryTable, StorageOrderReadingAtTheEdges) {
  TTestTable t = Simple(3);
  // With allocBy 3 the three records fill the capacity exactly, and deleting slot 1 leaves a hole
  // in the middle.
  for (int i = 0; i < 3; ++i) InsertId(t, i);  // slots 0..2, capacity 3
  ASSERT_TRUE(t.Delete({1, 0}));
  struct Case {
    int32_t slot;
    TKestrinGetRecordMode mode;
    TKestrinGetRecordResult result;
    int32_t landed;
  } cases[] = {
      {0, grmPrior, grrBOF, 0}, {2, grmNext, grrEOF, 2},  {1, grmCurrent, grrError, 1},
      {0, grmNext, grrOK, 2},   {2, grmPrior, grrOK, 0}, {2, grmCurrent, grrOK, 2},
  };
  for (const Case& c : cases) {
    t.cursor.RecordID = {c.slot, 0};
    // The BOF and EOF flags are cleared so that each case starts from a plain position, whatever
    // the previous case left behind.
    t.cursor.BeforeFirst = t.cursor.AfterLast = false;
    EXPECT_EQ(t.table->GetRecordBuffer(t.cursor, c.mode), c.result) << c.slot << " " << int(c.mode);
    EXPECT_EQ(t.cursor.RecordID.PageNo, c.landed) << c.slot << " " << int(c.mode);
  }
  EXPECT_EQ(t.Walk("", true).size(), 2u);
  EXPECT_EQ(t.Walk("", false).size(), 2u);
}

TEST(MemoryTable, RecordNumbersAcrossHolesBothWays) {
  TTestTable t = Simple(7);
  for (int i = 0; i < 40; ++i) InsertId(t, i);
  // The holes fall at both ends (slots 0 and 39), side by side (8 and 9) and inside later capacity
  // steps of 7, leaving 34 live records.
  for (int32_t slot : {0, 5, 8, 9, 17, 39}) ASSERT_TRUE(t.Delete({slot, 0}));
  std::vector<TKestrinRecordID> order = t.Walk("", true);
  ASSERT_EQ(order.size(), 34u);
  for (size_t n = 0; n < order.size(); ++n) {
    // Record number n+1 must land on the n-th record of the storage-order walk, and GetRecNo must
    // give the same number back.
    t.table->SetRecNo(t.cursor, static_cast<int64_t>(n + 1));
    EXPECT_EQ(t.cursor.RecordID, order[n]);
    EXPECT_EQ(t.table->GetRecNo(t.cursor), static_cast<int64_t>(n + 1));
  }
  // 1000 exceeds the 34 live records, so the cursor clamps to the last one, slot 38.
  t.table->SetRecNo(t.cursor, 1000);  // clamped to the last
  EXPECT_EQ(t.cursor.RecordID, order.back());
}

TEST(RecordBuffer, FieldAccess) {
  TTestTable t = Simple();
  t.Clear();
  // Setting an empty string stores null, not an empty value.
  t.SetText("NAME", "");
  EXPECT_TRUE(t.IsNull("NAME"));
  t.SetText("NAME", "abcdefghijkl");
  EXPECT_EQ(t.Text("NAME"), "abcdefghij");
  // The 12-character text is cut to the field's 10 characters, and the byte right after them is
  // zero.
  EXPECT_EQ(t.buffer[t.Fields().GetFieldDef(1)->MemoryOffset + 10], 0);
  t.SetNull("NAME");
  EXPECT_TRUE(t.IsNull("NAME"));
  char dest[4] = {'x'};
  // Reading a null field returns false and leaves the destination untouched.
  EXPECT_FALSE(GetFieldData(1, t.Fields(), dest, t.buffer.data()));
  EXPECT_EQ(dest[0], 'x');
  // CodeOf returns the code of the engine error raised by the lambda, or 0 when none is raised.
  // Field numbers 2 and 3 lie past the two fields, a null record buffer gives 10003, and comparing
  // with a null buffer gives 10122.
  EXPECT_EQ(CodeOf([&] { GetFieldData(2, t.Fields(), dest, t.buffer.data()); }), 10000);
  EXPECT_EQ(CodeOf([&] { SetFieldData(3, t.Fields(), dest, t.buffer.data()); }), 10004);
  EXPECT_EQ(CodeOf([&] { GetFieldData(0, t.Fields(), dest, nullptr); }), 10003);
  EXPECT_EQ(CodeOf([&] { CompareRecordBuffers(nullptr, t.buffer.data(), 1); }), 10122);
}

TEST(TableData, CreateTableRefusesBadDefinitions) {
  struct Case {
    std::vector<TFieldSpec> fields;
    std::vector<TIndexSpec> indexes;
    int32_t code;
  } cases[] = {
      {{}, {}, 10025},
      {{{"", aftInteger}}, {}, 11432},
      {{{"A", aftInteger}, {"a", aftInteger}}, {}, 11430},
      {{{"A", aftInteger}}, {{"", {"A"}}}, 11433},
      {{{"A", aftInteger}}, {{"I", {}}}, 11434},
      {{{"A", aftInteger}}, {{"I", {"A"}}, {"i", {"A"}}}, 11428},
      {{{"A", aftInteger}}, {{"I", {"A"}, true, true}, {"J", {"A"}, true, true}}, 11427},
      {{{"A", aftInteger}}, {{"I", {"B"}}}, 20043},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CodeOf([&] { TTestTable t(c.fields, c.indexes); }), c.code) << c.code;
  EXPECT_EQ(CodeOf([&] {
              TTestTable t({{"A", aftInteger}}, {}, [](TKestrinConstraintDefs& defs) {
                defs.AddNotNull()->Name = "C";
                defs.AddNotNull()->Name = "c";
              });
            }),
            11431);
}

TEST(TableData, EmptyDeleteAndRenameRefuseOpenCursors) {
  TTestTable t = Simple();
  InsertId(t, 1);
  TKestrinCursorState other;
  // A second cursor keeps the table open, so empty, rename and delete are all refused until that
  // cursor closes.
  t.table->OpenTable(other);
  EXPECT_EQ(CodeOf([&] { t.table->EmptyTable(t.cursor); }), 10072);
  EXPECT_EQ(CodeOf([&] { t.table->RenameTable(t.cursor, "U"); }), 10150);
  EXPECT_EQ(CodeOf([&] { t.table->DeleteTable(0, false, false); }), 20017);
  t.table->CloseTable(other);
  t.table->EmptyTable(t.cursor);
  EXPECT_EQ(t.table->InternalGetRecordCount(), 0);
  t.table->RenameTable(t.cursor, "U");
  EXPECT_EQ(t.table->TableName(), "U");
  t.cursor.TableName = "u";
  // Finding the table by name ignores case: "u" finds the table named "U".
  EXPECT_EQ(t.db.FindTableData(t.cursor), t.table);
  EXPECT_TRUE(t.db.TableExists("U"));
  t.table->DeleteTable(0, false, false);
  EXPECT_FALSE(t.db.TableExists("U"));
}

TEST(TableData, ConstraintsRefuseBadRecordsAndLeaveTheTableAlone) {
  TTestTable t({{"ID", aftInteger}, {"CODE", aftString, 8}, {"NAME", aftString, 20}},
               {{"PK", {"ID"}, true, true}, {"UQ", {"CODE NOCASE"}, true}},
               [](TKestrinConstraintDefs& defs) {
                 auto* pk = defs.AddPK();
                 pk->Name = "PK";
                 pk->Columns.push_back({"ID", -1});
                 auto* uq = defs.AddUnique();
                 uq->Name = "UQ";
                 uq->Columns.push_back({"CODE", -1});
                 auto* nn = defs.AddNotNull();
                 nn->Name = "NN";
                 nn->ThirdName.Name = "NAME";
               });
  // A null pointer leaves that field null, because Clear runs first.
  auto fill = [&](int32_t* id, const char* code, const char* name) {
    t.Clear();
    if (id) t.SetInt("ID", *id);
    if (code) t.SetText("CODE", code);
    if (name) t.SetText("NAME", name);
  };
  int32_t one = 1, two = 2;
  fill(&one, "abc", "first");
  TKestrinRecordID first = t.Insert();
  struct Case {
    int32_t* id;
    const char* code;
    const char* name;
    int32_t error;
  } cases[] = {
      {nullptr, "x", "n", 30330},  // primary key column null
      {&one, "x", "n", 30319},     // duplicate primary key
      {&two, "ABC", "n", 30320},   // unique, case-insensitive
      {&two, "x", nullptr, 30026}, // not null
  };
  for (const Case& c : cases) {
    fill(c.id, c.code, c.name);
    EXPECT_EQ(CodeOf([&] { t.Insert(); }), c.error);
  }
  // A second null in the unique column is a duplicate too (nulls are equal).
  fill(&two, nullptr, "n");
  // This first null CODE is accepted, but a second null in the unique column is then refused as a
  // duplicate. The refused inserts add nothing, so the count stays 2.
  t.Insert();
  int32_t three = 3;
  fill(&three, nullptr, "n");
  EXPECT_EQ(CodeOf([&] { t.Insert(); }), 30320);
  EXPECT_EQ(t.table->InternalGetRecordCount(), 2);

  // Updating a record to itself passes; to another's key fails.
  t.Edit(first);
  t.SetText("CODE", "ABC");
  // Changing "abc" to "ABC" passes because the record's own entry is not counted as a duplicate.
  EXPECT_TRUE(t.Update());
  t.Edit(first);
  t.SetInt("ID", 2);
  // ID 2 belongs to the second record. After the refused update both indexes must still pass
  // integrity checks and list two records.
  EXPECT_EQ(CodeOf([&] { t.Update(); }), 30319);
  for (const char* index : {"PK", "UQ"}) {
    t.Index(index)->CheckIntegrity(0);
    EXPECT_EQ(t.Walk(index, true).size(), 2u);
  }
}

TEST(TableData, CheckConstraintBounds) {
  TTestTable t({{"N", aftInteger}}, {}, [](TKestrinConstraintDefs& defs) {
    auto* check = defs.AddCheck();
    check->Name = "RANGE";
    check->ThirdName.Name = "N";
    check->MinValue->SetDataAsSignedInt32(1);
    check->MaxValue->SetDataAsSignedInt32(10);
  });
  // Both bounds are inclusive: 1 and 10 pass, 0 gives 30029 (below the minimum) and 11 gives 30030
  // (above it).
  for (auto [value, code] : std::vector<std::pair<int32_t, int32_t>>{{0, 30029}, {1, 0}, {10, 0}, {11, 30030}}) {
    t.Clear();
    t.SetInt("N", value);
    EXPECT_EQ(CodeOf([&] { t.table->CheckConstraints(0, true, nullptr, t.buffer.data()); }), code) << value;
  }
}

TEST(TableData, DefaultsAndAutoincrement) {
  TKestrinFieldDefs fields;
  TKestrinFieldDef* id = fields.InternalAddCreated();
  id->Name = "ID";
  id->SetFieldDefDataType(aftAutoInc, 0);
  TKestrinFieldDef* kind = fields.InternalAddCreated();
  kind->Name = "KIND";
  kind->SetFieldDefDataType(aftString, 4);
  // The default is longer than the field's 4 characters, so the buffer receives only its first
  // four.
  kind->DefaultValue->SetDataAsString("TVSERIES");
  TKestrinMemoryDatabaseData db;
  TKestrinCursorState cursor;
  cursor.TableName = "A";
  TKestrinTableData* table = db.CreateTableData(cursor);
  table->CreateTable(cursor, fields, TKestrinIndexDefs(), TKestrinConstraintDefs());
  std::vector<uint8_t> buffer(table->RecordBufferSize(), 0xFF);
  for (int expected = 1; expected <= 3; ++expected) {
    // Only the first byte is reset each round; the rest keeps whatever the previous round wrote.
    std::fill(buffer.begin(), buffer.begin() + 1, 0xFF);
    // Each call with true hands out the next autoincrement value: 1, 2, 3.
    table->ApplyDefaultValuesToRecordBuffer(0, buffer.data(), true);
    int32_t value = 0;
    ASSERT_TRUE(GetFieldData(0, table->FieldDefs(), &value, buffer.data()));
    EXPECT_EQ(value, expected);
    // The text buffer starts zeroed, and the check expects exactly the first four characters of
    // the default.
    char text[8] = {};
    ASSERT_TRUE(GetFieldData(1, table->FieldDefs(), text, buffer.data()));
    EXPECT_STREQ(text, "TVSE");  // cut to the field's size
  }
  EXPECT_EQ(table->LastAutoincValue(0, 0), 3);
  // After setting the last value to 100, the next default applied takes 101 and moves the last
  // value to 101.
  table->SetLastAutoincValue(100, 0, cursor);
  table->ApplyDefaultValuesToRecordBuffer(0, buffer.data(), true);
  EXPECT_EQ(table->LastAutoincValue(0, 0), 101);
  // An argument of 2 goes past the table's two fields, and the call raises 30335.
  EXPECT_EQ(CodeOf([&] { table->LastAutoincValue(2, 0); }), 30335);
}

}  // namespace
}  // namespace kestrin::storage_test
