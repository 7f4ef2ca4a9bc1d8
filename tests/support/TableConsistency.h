// Checks that a table's parts agree after a change, successful or not:
// every index holds exactly the table's records in its own order (and
// its tree is sound), every stored blob value can be read back, and every
// record still satisfies the table's constraints.  The tests call it after
// each failing statement to show that nothing was left half done.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "db/values/KestrinException.h"

namespace kestrin::test_support {

// The ids of the table's records in the order of index `indexID` (-1:
// record order).
inline std::vector<TKestrinRecordID> RecordIDsInOrder(TKestrinTableData& table, int32_t indexID,
                                                      std::vector<std::vector<uint8_t>>* records = nullptr) {
  TKestrinCursorState cursor;
  cursor.SessionID = 0;
  cursor.TableName = table.TableName();
  cursor.IndexID = indexID;
  std::vector<uint8_t> buffer(static_cast<size_t>(table.RecordBufferSize()));
  cursor.RecordBuffer = buffer.data();
  std::vector<TKestrinRecordID> ids;
  while (table.GetRecordBuffer(cursor, grmNext) == grrOK) {
    ids.push_back(cursor.RecordID);
    if (records) records->push_back(buffer);
  }
  return ids;
}

// Adds a test failure for everything in `table` that does not agree.
inline void ExpectTableConsistent(TKestrinTableData& table) {
  SCOPED_TRACE("table " + table.TableName());
  std::vector<std::vector<uint8_t>> records;
  std::vector<TKestrinRecordID> stored = RecordIDsInOrder(table, -1, &records);
  ASSERT_EQ(static_cast<int64_t>(stored.size()), table.InternalGetRecordCount());
  std::sort(stored.begin(), stored.end(), [](auto& a, auto& b) { return CompareRecordIDs(a, b) < 0; });

  const TKestrinIndexDefs& indexes = table.IndexDefs();
  for (int32_t i = 0; i < indexes.GetCount(); ++i) {
    const TKestrinIndexDef& index = *indexes.GetIndexDef(i);
    SCOPED_TRACE("index " + index.Name);
    EXPECT_NO_THROW(table.IndexManager()->OpenIndex(index.ObjectID)->CheckIntegrity(0));
    std::vector<std::vector<uint8_t>> inOrder;
    std::vector<TKestrinRecordID> ids = RecordIDsInOrder(table, index.ObjectID, &inOrder);
    for (size_t k = 1; k < inOrder.size(); ++k) {
      int order = table.IndexManager()->CompareRecordBuffersByIndex(index.ObjectID, inOrder[k - 1].data(), 0,
                                                                    inOrder[k].data());
      EXPECT_TRUE(index.Unique ? order < 0 : order <= 0) << "keys out of order at position " << k;
    }
    std::sort(ids.begin(), ids.end(), [](auto& a, auto& b) { return CompareRecordIDs(a, b) < 0; });
    EXPECT_EQ(ids, stored) << "the index does not hold exactly the table's records";
  }

  auto* memory = dynamic_cast<TKestrinMemoryTableData*>(&table);
  for (std::vector<uint8_t>& record : records) {
    try {
      table.CheckConstraints(0, false, record.data(), record.data());
    } catch (const EKestrinException& error) {
      ADD_FAILURE() << "a stored record breaks a constraint: " << error.what();
    }
    if (!memory || !table.HasBlobFields()) continue;
    TKestrinCursorState cursor;
    cursor.RecordBuffer = record.data();
    for (int32_t f = 0; f < table.FieldDefs().GetCount(); ++f) {
      if (!IsBLOBFieldType(table.FieldDefs().GetFieldDef(f)->BaseFieldType) || CheckNullFlag(record.data(), f))
        continue;
      EXPECT_FALSE(table.IsBLOBModified(record.data(), f)) << "a stored blob is marked as the buffer's own";
      EXPECT_NO_THROW({
        TKestrinBLOBValue value = memory->InternalCreateBlobStream(cursor, f, true);
        std::vector<char> bytes(static_cast<size_t>(value.Stream->GetSize()));
        value.Stream->SetPosition(0);
        value.Stream->Read(bytes.data(), static_cast<int64_t>(bytes.size()));
      });
    }
  }
}

}  // namespace kestrin::test_support
