// Memory tables made straight on a database data object for the access
// tests: an integer key "K" (optionally under a primary key "PK") and a
// text "T", with records inserted and walked through a cursor state.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "db/storage/tables/KestrinBaseEngine.h"

namespace kestrin::access_test {

// Declares a primary index "PK" on integer field "K" with its primary-key
// constraint.
inline void AddPrimaryKeyOnK(TKestrinIndexDefs& indexes, TKestrinConstraintDefs& constraints) {
  TKestrinConstraintDefPrimary* pk = constraints.AddPK();
  pk->Name = pk->ThirdName.Name = "PK";
  pk->Columns.push_back(TKestrinObjectName{"K", -1});
  TKestrinIndexDef* index = indexes.InternalAddCreated();
  index->Name = "PK";
  index->Primary = index->Unique = true;
  index->SetColumnCount(1);
  index->GetIndexColumn(0)->Name = "K";
}

class TEngineTable {
 public:
  // Finds or makes the table `name` in `database` for a cursor of
  // `sessionID`, creating it when it is new.
  TEngineTable(TKestrinDatabaseData& database, const std::string& name, bool primary, int32_t sessionID = 0) {
    cursor.TableName = name;
    cursor.SessionID = sessionID;
    std::lock_guard guard(database.Lock());
    table = database.FindTableData(cursor);
    if (!table) {
      table = database.CreateTableData(cursor);
      TKestrinFieldDefs fields;
      TKestrinFieldDef* key = fields.InternalAddCreated();
      key->Name = "K";
      key->SetFieldDefDataType(aftInteger, 0);
      TKestrinFieldDef* text = fields.InternalAddCreated();
      text->Name = "T";
      text->SetFieldDefDataType(aftString, 20);
      TKestrinIndexDefs indexes;
      TKestrinConstraintDefs constraints;
      if (primary) AddPrimaryKeyOnK(indexes, constraints);
      table->CreateTable(cursor, fields, indexes, constraints);
    } else {
      table->InitCursor(cursor);
    }
    buffer.assign(table->RecordBufferSize(), 0);
    cursor.RecordBuffer = buffer.data();
  }

  // Checks and inserts one record, holding the table's lock across both.
  bool Insert(int32_t key, const std::string& text) {
    std::lock_guard guard(table->Lock());
    std::fill(buffer.begin(), buffer.end(), 0xFF);
    SetFieldData(0, table->FieldDefs(), &key, buffer.data());
    SetFieldData(1, table->FieldDefs(), text.c_str(), buffer.data());
    table->CheckConstraints(cursor.SessionID, true, nullptr, buffer.data());
    return table->InsertRecord(cursor);
  }

  // The keys in the order of index `indexName` ("" = storage order).
  std::vector<int32_t> Keys(const std::string& indexName = "") {
    std::lock_guard guard(table->Lock());
    cursor.IndexID = indexName.empty() ? -1 : table->IndexDefs().GetIndexDefByName(indexName)->ObjectID;
    cursor.BeforeFirst = true;
    cursor.AfterLast = false;
    std::vector<int32_t> keys;
    while (table->GetRecordBuffer(cursor, grmNext) == grrOK) {
      int32_t key = 0;
      GetFieldData(0, table->FieldDefs(), &key, buffer.data());
      keys.push_back(key);
    }
    cursor.IndexID = -1;
    return keys;
  }

  TKestrinTableData* table = nullptr;
  TKestrinCursorState cursor;
  std::vector<uint8_t> buffer;
};

}  // namespace kestrin::access_test
