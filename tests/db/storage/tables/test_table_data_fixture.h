// A memory table in a memory database with one cursor and its record
// buffer, built from short descriptions of fields, indexes and constraints;
// shared by the storage tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "db/values/KestrinException.h"

namespace kestrin::storage_test {

// The native error code `f` raises, or 0.
inline int32_t CodeOf(const std::function<void()>& f) {
  // Runs f and returns the native error of any EKestrinException it throws, which lets a test
  // assert on an engine refusal without try blocks; other exception types pass through, and a
  // normal return gives 0.
  try {
    f();
  } catch (const EKestrinException& e) {
    return e.NativeError();
  }
  return 0;
}

// Short description of one column. The constructor copies every member into the field definition,
// so the blob settings are set on non-blob fields too, where they keep their defaults.
struct TFieldSpec {
  std::string name;
  TKestrinAdvancedFieldType type;
  int32_t size = 0;
  // Blob fields only.
  TKestrinCompressionAlgorithm algorithm = acaNone;
  uint8_t level = 0;
  int32_t blockSize = DefaultBLOBBlockSize;
};

// Columns are "NAME", "NAME DESC", "NAME NOCASE" or "NAME DESC NOCASE".
struct TIndexSpec {
  std::string name;
  std::vector<std::string> columns;
  bool unique = false;
  bool primary = false;
};

// Owns one memory database, the table created in it, a cursor bound to a session, and the record
// buffer that the cursor reads into and writes from. Tests fill the buffer through the Set
// methods, then call Insert, Edit/Update or Delete.
class TTestTable {
 public:
  TTestTable(const std::vector<TFieldSpec>& fields, const std::vector<TIndexSpec>& indexes,
             const std::function<void(TKestrinConstraintDefs&)>& constraints = nullptr, int32_t allocBy = 1000) {
    TKestrinFieldDefs fieldDefs;
    for (const TFieldSpec& f : fields) {
      TKestrinFieldDef* def = fieldDefs.InternalAddCreated();
      def->Name = f.name;
      def->SetFieldDefDataType(f.type, f.size);
      def->BLOBCompressionAlgorithm = f.algorithm;
      def->BLOBCompressionMode = f.level;
      def->BLOBBlockSize = f.blockSize;
    }
    TKestrinIndexDefs indexDefs;
    for (const TIndexSpec& wanted : indexes) {
      TKestrinIndexDef* def = indexDefs.InternalAddCreated();
      def->Name = wanted.name;
      def->Unique = wanted.unique;
      def->Primary = wanted.primary;
      def->SetColumnCount(static_cast<int32_t>(wanted.columns.size()));
      for (size_t i = 0; i < wanted.columns.size(); ++i) {
        // For example "SCORE DESC" sets Descending, leaves CaseInsensitive false and names the
        // column "SCORE"; with no space, find gives npos and substr keeps the whole text.
        std::string text = wanted.columns[i];
        TKestrinIndexColumn* column = def->GetIndexColumn(static_cast<int32_t>(i));
        column->Descending = text.find(" DESC") != std::string::npos;
        column->CaseInsensitive = text.find(" NOCASE") != std::string::npos;
        column->Name = text.substr(0, text.find(' '));
      }
    }
    TKestrinConstraintDefs constraintDefs;
    // An empty std::function is allowed, in which case the table gets no constraints.
    if (constraints) constraints(constraintDefs);
    cursor.TableName = "T";
    // Must be set before CreateTableData, which receives the cursor.
    cursor.MemoryTableAllocBy = allocBy;
    db.ConnectSession(cursor.SessionID);
    table = static_cast<TKestrinMemoryTableData*>(db.CreateTableData(cursor));
    table->CreateTable(cursor, fieldDefs, indexDefs, constraintDefs);
    // The buffer is sized only after the table exists, because RecordBufferSize depends on the
    // created field layout; the cursor then points at it for every later read and write.
    buffer.assign(table->RecordBufferSize(), 0);
    cursor.RecordBuffer = buffer.data();
    // A fresh buffer starts with every field null, not zeroed.
    Clear();
  }

  const TKestrinFieldDefs& Fields() const { return table->FieldDefs(); }
  int32_t FieldNo(const std::string& name) const { return Fields().GetDefNumberByName(name); }
  int32_t IndexID(const std::string& name) const { return table->IndexDefs().GetIndexDefByName(name)->ObjectID; }
  // Looks the index up by object id on every call rather than caching the pointer.
  TKestrinBTreeIndex* Index(const std::string& name) const {
    return table->IndexManager()->OpenIndex(IndexID(name));
  }

  // Every field null.
  void Clear() { std::fill(buffer.begin(), buffer.begin() + NullFlagsSize(Fields().GetCount()), 0xFF); }
  void SetInt(const std::string& name, int32_t v) { SetFieldData(FieldNo(name), Fields(), &v, buffer.data()); }
  void SetText(const std::string& name, const std::string& v) {
    SetFieldData(FieldNo(name), Fields(), v.c_str(), buffer.data());
  }
  void SetNull(const std::string& name) { SetFieldData(FieldNo(name), Fields(), nullptr, buffer.data()); }
  bool IsNull(const std::string& name) const { return CheckNullFlag(buffer.data(), FieldNo(name)); }
  int32_t Int(const std::string& name) const {
    int32_t v = 0;
    GetFieldData(FieldNo(name), Fields(), &v, buffer.data());
    return v;
  }
  std::string Text(const std::string& name) const {
    // One extra zeroed byte keeps the copy terminated. A null field makes GetFieldData return
    // false, so null and empty text both come back as "".
    std::vector<char> text(Fields().GetFieldDef(FieldNo(name))->MemoryDataSize + 1, 0);
    if (!GetFieldData(FieldNo(name), Fields(), text.data(), buffer.data())) return "";
    return text.data();
  }

  // Checks the constraints and inserts the buffer; the record id on success.
  TKestrinRecordID Insert() {
    // A violated constraint throws here, so InsertRecord is never reached and CodeOf sees the
    // constraint's code. A false from InsertRecord is only reported, and the cursor's record id is
    // still returned.
    table->CheckConstraints(cursor.SessionID, true, nullptr, buffer.data());
    EXPECT_TRUE(table->InsertRecord(cursor));
    return cursor.RecordID;
  }
  // Reads record `id` into the buffer and keeps its old state for an update.
  void Edit(const TKestrinRecordID& id) {
    cursor.RecordID = id;
    cursor.BeforeFirst = cursor.AfterLast = false;
    ASSERT_EQ(table->GetRecordBuffer(cursor, grmCurrent), grrOK);
    // The pre-edit record is copied before the test changes the buffer, so UpdateRecord and
    // CheckConstraints compare old and new keys.
    old = buffer;
    cursor.OldRecordBuffer = old.data();
  }
  bool Update() {
    table->CheckConstraints(cursor.SessionID, false, old.data(), buffer.data());
    return table->UpdateRecord(cursor);
  }
  bool Delete(const TKestrinRecordID& id) {
    cursor.RecordID = id;
    return table->DeleteRecord(cursor);
  }

  // Record ids in the order of `index` ("" = storage order), walked forward
  // or backward through the table data.
  std::vector<TKestrinRecordID> Walk(const std::string& index, bool forward) {
    // BeforeFirst or AfterLast puts the cursor outside the table, so the first grmNext gives the
    // first record and the first grmPrior gives the last. The loop stops at the first result other
    // than grrOK.
    cursor.IndexID = index.empty() ? -1 : IndexID(index);
    cursor.BeforeFirst = forward;
    cursor.AfterLast = !forward;
    std::vector<TKestrinRecordID> ids;
    while (table->GetRecordBuffer(cursor, forward ? grmNext : grmPrior) == grrOK) ids.push_back(cursor.RecordID);
    // Resets to storage order so later Edit or Delete calls are not tied to this index. The
    // cursor's RecordID is still the last record visited.
    cursor.IndexID = -1;
    return ids;
  }

  TKestrinMemoryDatabaseData db;
  TKestrinMemoryTableData* table = nullptr;
  TKestrinCursorState cursor;
  std::vector<uint8_t> buffer;
  std::vector<uint8_t> old;
};

}  // namespace kestrin::storage_test
