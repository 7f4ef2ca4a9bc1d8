// The choices a table component's whole-table operations take: how a saved
// table file (or a BLOB field) is compressed, and what a table's SQL
// script holds and how it is written.
#pragma once

#include <cstdint>

namespace kestrin {

// Compression of a blob field or a table file as the components name it;
// the same order as the engine's TKestrinCompressionAlgorithm.
enum TCompressionAlgorithm : uint8_t { caNone, caZLIB, caBZIP, caPPM };

// What a table's script holds and how it is written.
struct TKestrinSQLExportOptions {
  // CREATE TABLE with the columns and the primary key.
  bool CreateTables = true;
  // CREATE [UNIQUE] INDEX for every index but the primary one.
  bool CreateIndexes = true;
  // One INSERT for every record, in the table's record order.
  bool InsertRecords = true;
  // BLOB and memo values in the INSERTs; without it they are left null.
  bool IncludeBlobs = true;
  // The column names in every INSERT; without it the values follow the
  // table's column order.
  bool ColumnNamesInInserts = true;
  // CREATE INDEX after the INSERTs instead of before: each index is then
  // built once over every record instead of growing record by record.
  bool IndexesAfterRecords = false;
  // MEMORY before every table name, so that the script builds its tables
  // in the in-memory database whichever database runs it.
  bool InMemoryNames = false;
};

}  // namespace kestrin
