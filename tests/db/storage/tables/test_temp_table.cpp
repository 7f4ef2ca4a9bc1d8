// Temporary tables: the record manager's memory share and write-behind
// record file, navigation by record number, the refusals of an
// append-only table, blob values in the blob file, self-deletion on the
// last close, spilling many records with an index, and the temporary
// stream form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/tables/KestrinTempEngine.h"
#include "db/values/KestrinException.h"
#include "tests/db/storage/tables/test_table_data_fixture.h"

namespace kestrin {
namespace {

using storage_test::CodeOf;

// A temporary table of (N integer, S string[20], M memo) with an optional
// index on S, in its own TEMP database, with a small memory share.
struct TTempTable {
  // Builds fields N, S and M in that order, so they are field numbers 0, 1 and 2 throughout these
  // tests. It can add an index ByS on S and a foreign key named FK. The table is handed to the
  // database with Adopt before CreateTable runs. memoryLimit is the memory share:
  // MemoryShareAndWriteBehind shows it, not the 1000 also passed, sets MemoryCapacity.
  explicit TTempTable(int64_t memoryLimit, bool indexed = false, bool withForeignKey = false) {
    TKestrinFieldDefs fields;
    auto add = [&](const char* name, TKestrinAdvancedFieldType type, int32_t size) {
      TKestrinFieldDef* def = fields.InternalAddCreated();
      def->Name = name;
      def->SetFieldDefDataType(type, size);
    };
    add("N", aftInteger, 0);
    add("S", aftString, 20);
    add("M", aftMemo, 0);
    TKestrinIndexDefs indexes;
    if (indexed) {
      TKestrinIndexDef* def = indexes.InternalAddCreated();
      def->Name = "ByS";
      def->SetColumnCount(1);
      def->GetIndexColumn(0)->Name = "S";
    }
    TKestrinConstraintDefs constraints;
    // Only a name is set; AppendOnlyRefusals expects creating such a table to raise 11426.
    if (withForeignKey) constraints.AddFK()->Name = "FK";
    cursor.TableName = "Q";
    cursor.SessionID = -1;
    table = new TKestrinTemporaryTableData(&db, "Q", 1000, 10, memoryLimit, 4);
    db.Adopt(table);
    table->CreateTable(cursor, fields, indexes, constraints);
    // The buffer is sized from the created table and bound to the cursor, so cursor reads and blob
    // streams both work on `buffer`.
    buffer.assign(table->RecordBufferSize(), 0);
    cursor.RecordBuffer = buffer.data();
  }

  // The zero fill clears every null flag, so N and S count as set; only M is marked null. The
  // buffer keeps these values after the insert, and BlobValuesGoToTheBlobFile inserts it a second
  // time. A failed ASSERT_TRUE returns only from this helper, not from the calling test.
  void Insert(int32_t n, const std::string& s) {
    std::fill(buffer.begin(), buffer.end(), 0);
    SetNullFlag(buffer.data(), 2, true);
    SetFieldData(0, table->FieldDefs(), &n, buffer.data());
    SetFieldData(1, table->FieldDefs(), s.c_str(), buffer.data());
    ASSERT_TRUE(table->InsertRecord(cursor));
  }
  // Reads record k straight from the record manager into a scratch buffer, bypassing the cursor. A
  // number past the last record raises an error (10127 for k = 6 with six records). If
  // GetFieldData fails, the result stays 0.
  int32_t NumberAt(int64_t k) {
    std::vector<uint8_t> record(table->RecordBufferSize());
    table->Records()->ReadRecord(k, record.data());
    int32_t n = 0;
    GetFieldData(0, table->FieldDefs(), &n, record.data());
    return n;
  }

  // A TEMP database that can take a table made with chosen limits.
  struct TDatabase : TKestrinTemporaryDatabaseData {
    // tables_ is only reachable from a subclass, so this is how a table built with chosen limits
    // joins the database.
    void Adopt(TKestrinTableData* t) { tables_.emplace_back(t); }
  } db;
  TKestrinTemporaryTableData* table = nullptr;
  TKestrinCursorState cursor;
  std::vector<uint8_t> buffer;
};

// With a share of 3, records 0-2 stay in memory and record 3 opens the record file but is held
// back. Each later insert writes the held record out. After six inserts, records 3 and 4 are in
// the file (2 * recordSize) and record 5 waits.
TEST(TemporaryTable, MemoryShareAndWriteBehind) {
  TTempTable t(3);
  TKestrinTemporaryRecordManager& records = *t.table->Records();
  t.Insert(0, "a");
  EXPECT_EQ(records.MemoryCapacity(), 3);  // not AllocBy = 1000
  t.Insert(1, "b");
  t.Insert(2, "c");
  EXPECT_EQ(records.RecordFile(), nullptr);
  t.Insert(3, "d");
  ASSERT_NE(records.RecordFile(), nullptr);
  const int64_t recordSize = t.table->RecordBufferSize();
  EXPECT_EQ(records.RecordFile()->GetSize(), 0);  // record 3 waits
  EXPECT_EQ(t.NumberAt(3), 3);                    // reading writes it out
  EXPECT_EQ(records.RecordFile()->GetSize(), recordSize);
  t.Insert(4, "e");
  t.Insert(5, "f");
  EXPECT_EQ(records.RecordFile()->GetSize(), 2 * recordSize);
  EXPECT_EQ(records.MemoryCount(), 3);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(t.NumberAt(k), k);
  EXPECT_EQ(CodeOf([&] { t.NumberAt(6); }), 10127);
}

// A record of the record file that cannot be read back raises the read's
// own error instead of passing for a missing record.
TEST(TemporaryTable, AnUnreadableRecordRaisesItsOwnError) {
  // With a share of 1, records 1 and 2 spill and reading 2 flushes it. Cutting the file to one
  // record leaves record 2 partly missing, so stepping back from after-last must fail with 10130
  // rather than report BOF or EOF.
  TTempTable t(1);
  for (int32_t n = 0; n < 3; ++n) t.Insert(n, "x");
  EXPECT_EQ(t.NumberAt(2), 2);  // both spilled records are in the file now
  t.table->Records()->RecordFile()->SetSize(t.table->RecordBufferSize());
  t.cursor.BeforeFirst = false;
  t.cursor.AfterLast = true;
  EXPECT_EQ(CodeOf([&] { t.table->GetRecordBuffer(t.cursor, grmPrior); }), 10130);
}

TEST(TemporaryTable, NavigationByRecordNumber) {
  TTempTable t(2);
  TKestrinTemporaryRecordManager& records = *t.table->Records();
  std::vector<uint8_t> record(t.table->RecordBufferSize());
  // Drives the record manager directly and returns the result together with the record number, or
  // -1 when the result is not grrOK.
  auto step = [&](bool beforeFirst, bool afterLast, int64_t from, TKestrinGetRecordMode mode) {
    TKestrinNavigationInfo nav;
    nav.GetRecordMode = mode;
    nav.BeforeFirst = beforeFirst;
    nav.AfterLast = afterLast;
    nav.RecordID = TemporaryRecordID(from);
    nav.RecordBuffer = record.data();
    records.GetRecordBuffer(nav);
    return std::make_pair(nav.GetRecordResult, nav.GetRecordResult == grrOK ? TemporaryRecordNumber(nav.RecordID) : -1);
  };
  // Before any insert, even grmNext from before-first reports grrEOF.
  EXPECT_EQ(step(true, false, 0, grmNext).first, grrEOF);  // empty table
  t.Insert(10, "x");
  EXPECT_TRUE(records.IsRecordExists(TemporaryRecordID(0)));
  EXPECT_FALSE(records.IsRecordExists(TemporaryRecordID(1)));
  for (int i = 1; i < 4; ++i) t.Insert(10 + i, "x");
  using R = std::pair<TKestrinGetRecordResult, int64_t>;
  struct {
    bool beforeFirst, afterLast;
    int64_t from;
    TKestrinGetRecordMode mode;
    R expected;
  } cases[] = {
      {true, false, 0, grmNext, {grrOK, 0}},   {true, false, 0, grmPrior, {grrBOF, -1}},
      {false, true, 0, grmPrior, {grrOK, 3}},  {false, true, 0, grmNext, {grrEOF, -1}},
      {false, false, 1, grmNext, {grrOK, 2}},  {false, false, 3, grmNext, {grrEOF, -1}},
      {false, false, 2, grmPrior, {grrOK, 1}}, {false, false, 0, grmPrior, {grrBOF, -1}},
      {false, false, 3, grmCurrent, {grrOK, 3}}, {false, false, 4, grmCurrent, {grrError, -1}},
      {false, false, int64_t{1} << 40, grmCurrent, {grrError, -1}},
  };
  // Records 0-3 exist. Moving past either end reports EOF or BOF, and grmCurrent on a missing id
  // (4 or 2^40) reports grrError.
  for (const auto& c : cases)
    EXPECT_EQ(step(c.beforeFirst, c.afterLast, c.from, c.mode), c.expected) << c.from << " " << int(c.mode);
  // The approximate record number counts from 1, so id 3 gives 4, and a missing id gives -1.
  EXPECT_EQ(records.GetApproximateRecNo(TemporaryRecordID(3)), 4);
  EXPECT_EQ(records.GetApproximateRecNo(TemporaryRecordID(4)), -1);
  // Record numbers 0 and 1 both place the cursor on record 0.
  for (int64_t n : {0, 1}) {
    t.table->InternalSetRecNo(t.cursor, n);
    EXPECT_EQ(TemporaryRecordNumber(t.cursor.RecordID), 0);
  }
  t.table->InternalSetRecNo(t.cursor, 3);
  EXPECT_EQ(t.table->InternalGetRecNo(t.cursor), 3);
  // Record ids compare as 48-bit numbers, not by their signed page part.
  EXPECT_LT(t.table->CompareRecordID(TemporaryRecordID(1), TemporaryRecordID(0x80000000LL)), 0);
  EXPECT_LT(t.table->CompareRecordID(TemporaryRecordID(0xFFFFFFFFLL), TemporaryRecordID(int64_t{1} << 32)), 0);
}

TEST(TemporaryTable, InsertsKeepARestrictedViewsList) {
  // With ByS active and AcceptRecord passing only even N, the view shows records in S order among
  // those accepted. Inserts 4, 1, 2, 8 and 3 get S values s5, s8, s7, s1 and s6, so 8, 4 and 2 are
  // visible.
  TTempTable t(100, true);
  t.cursor.IndexID = t.table->IndexDefs().GetIndexDefByName("ByS")->ObjectID;
  t.cursor.AcceptRecord = [&](const uint8_t* r) {
    int32_t n = 0;
    return GetFieldData(0, t.table->FieldDefs(), &n, r) && n % 2 == 0;
  };
  for (int32_t n : {4, 1, 2, 8, 3}) t.Insert(n, "s" + std::to_string(9 - n));
  EXPECT_EQ(t.table->GetRecordCount(t.cursor), 3);
  t.Insert(6, "s3");
  TKestrinRecordID six = t.cursor.RecordID;
  EXPECT_EQ(t.table->GetRecNo(t.cursor), 2);  // s1 (8), s3 (6), s5 (4), s7 (2)
  // N = 5 is odd, so this insert is not in the view: the cursor stays on the record holding 6 and
  // the count stays 4.
  t.Insert(5, "s0");
  EXPECT_EQ(t.cursor.RecordID, six);
  EXPECT_EQ(t.table->GetRecordCount(t.cursor), 4);
  std::vector<int32_t> shown;
  t.cursor.BeforeFirst = true;
  while (t.table->GetRecordBuffer(t.cursor, grmNext) == grrOK) {
    int32_t n = 0;
    GetFieldData(0, t.table->FieldDefs(), &n, t.buffer.data());
    shown.push_back(n);
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{8, 6, 4, 2}));
}

TEST(TemporaryTable, AppendOnlyRefusals) {
  // An append-only table returns false for a single delete or update and raises for a bulk delete.
  // A table with a foreign key, a table with no fields, and a record manager built with 0 each
  // raise their own code.
  TTempTable t(100);
  t.Insert(1, "a");
  t.cursor.RecordID = TemporaryRecordID(0);
  EXPECT_FALSE(t.table->DeleteRecord(t.cursor));
  EXPECT_FALSE(t.table->UpdateRecord(t.cursor));
  EXPECT_EQ(CodeOf([&] { t.table->DeleteVisibleRecords(t.cursor); }), 11301);
  EXPECT_EQ(CodeOf([&] { TTempTable withKey(100, false, true); }), 11426);
  TTempTable::TDatabase db;
  TKestrinCursorState cursor;
  auto* empty = new TKestrinTemporaryTableData(&db, "E");
  db.Adopt(empty);
  EXPECT_EQ(CodeOf([&] { empty->CreateTable(cursor, TKestrinFieldDefs(), {}, {}); }), 10132);
  EXPECT_EQ(CodeOf([&] { TKestrinTemporaryRecordManager(empty, 0); }), 10124);
}

TEST(TemporaryTable, BlobValuesGoToTheBlobFile) {
  TTempTable t(100);
  const std::vector<std::string> values = {"short memo", std::string(300000, 'z'), ""};
  for (size_t i = 0; i < values.size(); ++i) {
    // Each pass inserts two records, one with M null and then one carrying the memo, so value i
    // lands at record 2 * i + 1.
    t.Insert(static_cast<int32_t>(i), "x");  // fills the buffer
    TKestrinBLOBValue blob = t.table->InternalCreateBlobStream(t.cursor, 2, false);
    blob.Stream->Write(values[i].data(), static_cast<int64_t>(values[i].size()));
    // Modified is set so that WriteBLOBFieldToRecordBuffer stores the written bytes; the empty
    // third value comes back as a null M.
    blob.Stream->Modified = true;
    t.table->WriteBLOBFieldToRecordBuffer(t.cursor, 2, blob);
    ASSERT_TRUE(t.table->InsertRecord(t.cursor));
  }
  for (size_t i = 0; i < values.size(); ++i) {
    t.table->Records()->ReadRecord(static_cast<int64_t>(2 * i + 1), t.buffer.data());
    if (values[i].empty()) {
      EXPECT_TRUE(CheckNullFlag(t.buffer.data(), 2));
      continue;
    }
    // ReadRecord filled t.buffer, the cursor's buffer, so this read-mode stream opens the blob of
    // the record just read.
    TKestrinBLOBValue blob = t.table->InternalCreateBlobStream(t.cursor, 2, true);
    std::string read(static_cast<size_t>(blob.Stream->GetSize()), '\0');
    blob.Stream->Read(read.data(), blob.Stream->GetSize());
    EXPECT_EQ(read, values[i]);
  }
}

TEST(TemporaryTable, ManyRecordsSpillAndReadBackThroughAnIndex) {
  constexpr int kRecords = 20000;
  TTempTable t(1000, true);
  // 7919 shares no factor with 20000, so the keys k0..k19999 form a permutation with no
  // duplicates.
  for (int i = 0; i < kRecords; ++i) t.Insert(i, "k" + std::to_string((i * 7919) % kRecords));
  TKestrinTemporaryRecordManager& records = *t.table->Records();
  EXPECT_EQ(t.table->InternalGetRecordCount(), kRecords);
  EXPECT_LE(records.MemoryBytes(), 1000 * t.table->RecordBufferSize());
  // 1000 records stay in memory and one waits to be written, so 18999 records are in the file.
  EXPECT_EQ(records.RecordFile()->GetSize(),
            static_cast<int64_t>(kRecords - 1000 - 1) * t.table->RecordBufferSize());
  // Storage order, then index order.
  t.cursor.BeforeFirst = true;
  int expected = 0;
  while (t.table->GetRecordBuffer(t.cursor, grmNext) == grrOK) {
    int32_t n = 0;
    GetFieldData(0, t.table->FieldDefs(), &n, t.buffer.data());
    ASSERT_EQ(n, expected++);
  }
  EXPECT_EQ(expected, kRecords);
  t.cursor.IndexID = t.table->IndexDefs().GetIndexDefByName("ByS")->ObjectID;
  t.cursor.BeforeFirst = true;
  t.cursor.AfterLast = false;
  std::string last;
  int seen = 0;
  while (t.table->GetRecordBuffer(t.cursor, grmNext) == grrOK) {
    char text[32] = {};
    GetFieldData(1, t.table->FieldDefs(), text, t.buffer.data());
    // Keys compare as strings, so "k10" sorts before "k2". The empty starting value sorts before
    // every key.
    ASSERT_LE(last, std::string(text));
    last = text;
    ++seen;
  }
  EXPECT_EQ(seen, kRecords);
  t.cursor.IndexID = -1;

  // Emptying removes the record file and numbering restarts at 0 for the next insert.
  t.table->EmptyTable(t.cursor);
  EXPECT_EQ(records.RecordFile(), nullptr);
  EXPECT_EQ(t.table->InternalGetRecordCount(), 0);
  t.Insert(5, "again");
  EXPECT_EQ(t.NumberAt(0), 5);
}

TEST(TemporaryTable, EmptyingDropsTheBlobFile) {
  TTempTable t(100);
  std::string big(1200000, 'q');
  t.Insert(0, "x");
  TKestrinBLOBValue blob = t.table->InternalCreateBlobStream(t.cursor, 2, false);
  // Stored uncompressed, so that the blob file passes the temporary
  // stream's memory limit and becomes a file.
  blob.Stream->Write(big.data(), static_cast<int64_t>(big.size()));
  blob.Stream->Modified = true;
  t.table->WriteBLOBFieldToRecordBuffer(t.cursor, 2, blob);
  ASSERT_TRUE(t.table->InsertRecord(t.cursor));
  ASSERT_TRUE(t.table->BlobFile()->InFile());
  t.table->EmptyTable(t.cursor);
  // Emptying replaces the blob file rather than leaving none. The replacement starts in memory
  // with no bytes.
  ASSERT_NE(t.table->BlobFile(), nullptr);  // a new, empty one for new rows
  EXPECT_FALSE(t.table->BlobFile()->InFile());
  EXPECT_EQ(t.table->BlobFile()->GetSize(), 0);
}

TEST(TemporaryTable, LastCloseDeletesTheTable) {
  TKestrinTemporaryDatabaseData db;
  // Names start with the temporary prefix followed by a number below 2147483647.
  std::string name = db.NewTemporaryTableName();
  ASSERT_EQ(name.rfind(KestrinTemporaryTablePrefix, 0), 0u);
  EXPECT_LT(std::stoll(name.substr(std::strlen(KestrinTemporaryTablePrefix))), 2147483647);
  TKestrinCursorState first, second;
  first.TableName = second.TableName = name;
  TKestrinTableData* table = db.FindOrCreateTableData(first);
  TKestrinFieldDefs fields;
  fields.InternalAddCreated()->Name = "N";
  fields.GetFieldDef(0)->SetFieldDefDataType(aftInteger, 0);
  table->CreateTable(first, fields, {}, {});
  table->OpenTable(first);
  table->OpenTable(second);
  // The table outlives the first close because the second cursor still has it open. The last close
  // removes it from the database.
  table->CloseTable(first);
  EXPECT_TRUE(db.TableExists(name));
  table->CloseTable(second);
  EXPECT_FALSE(db.TableExists(name));
}

TEST(TemporaryTable, StreamFormRoundTripAndDamage) {
  TTempTable source(50, true);
  for (int i = 0; i < 300; ++i) source.Insert(i, "s" + std::to_string(299 - i));
  TKestrinBLOBValue blob = source.table->InternalCreateBlobStream(source.cursor, 2, false);
  blob.Stream->Write("memo", 4);
  blob.Stream->Modified = true;
  // The buffer still holds the last Insert (N = 299, S = "s0"), so record 300 repeats those values
  // with the memo added.
  source.table->WriteBLOBFieldToRecordBuffer(source.cursor, 2, blob);
  ASSERT_TRUE(source.table->InsertRecord(source.cursor));
  TKestrinMemoryStream stream;
  source.table->SaveTableToStream(stream, acaZLIB, 9, 0);
  std::vector<uint8_t> bytes(stream.Memory(), stream.Memory() + stream.GetSize());

  TTempTable target(7);
  stream.SetPosition(0);
  // target has no index of its own; ByS, the records and the memo all come from the stream. The
  // load also gives the table a temporary-prefixed name.
  target.table->LoadTableFromStream(stream);
  EXPECT_EQ(stream.GetPosition(), stream.GetSize());
  EXPECT_EQ(target.table->TableName().rfind(KestrinTemporaryTablePrefix, 0), 0u);
  ASSERT_EQ(target.table->InternalGetRecordCount(), 301);
  for (int k = 0; k < 300; ++k) ASSERT_EQ(target.NumberAt(k), k);
  target.table->Records()->ReadRecord(300, target.buffer.data());
  TKestrinBLOBValue read = target.table->InternalCreateBlobStream(target.cursor, 2, true);
  std::string memo(4, '\0');
  read.Stream->Read(memo.data(), 4);
  EXPECT_EQ(memo, "memo");
  target.cursor.IndexID = target.table->IndexDefs().GetIndexDefByName("ByS")->ObjectID;
  target.cursor.BeforeFirst = true;
  ASSERT_EQ(target.table->GetRecordBuffer(target.cursor, grmNext), grrOK);
  char first[32] = {};
  GetFieldData(1, target.table->FieldDefs(), first, target.buffer.data());
  EXPECT_STREQ(first, "s0");

  // Damage anywhere ends in the engine's error and an empty table.
  for (size_t at = 0; at < bytes.size(); at += 1 + at / 4) {
    for (bool truncate : {false, true}) {
      std::vector<uint8_t> forged(bytes.begin(), truncate ? bytes.begin() + at : bytes.end());
      if (!truncate) forged[at] ^= 0x5A;
      TKestrinMemoryStream input;
      input.Write(forged.data(), static_cast<int64_t>(forged.size()));
      input.SetPosition(0);
      // Only a thrown EKestrinException is checked here: after one, the table must be left with no
      // field definitions.
      try {
        target.table->LoadTableFromStream(input);
      } catch (const EKestrinException&) {
        ASSERT_EQ(target.table->FieldDefs().GetCount(), 0) << at;
      }
    }
  }
}

}  // namespace
}  // namespace kestrin
