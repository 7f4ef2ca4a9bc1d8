// The cursor over table data in this process.  It finds its table data in
// the database its session is connected to, opens and closes it, passes
// every record operation to it with itself as the cursor state, and keeps
// what restricts its view (range, filters) and the outcome of the last
// change.  Table-level work runs under the database data's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/access/KestrinCursor.h"
#include "db/access/KestrinLocalBLOBStream.h"
#include "db/access/KestrinTableSQLExport.h"
#include "db/storage/btree/KestrinBTreePage.h"
#include "db/storage/compression/KestrinCompression.h"

namespace kestrin {

class TKestrinStream;

class TKestrinLocalCursor : public TKestrinCursor {
 public:
  TKestrinLocalCursor();
  // Closes the table.
  ~TKestrinLocalCursor() override;

  // The table data while open (null when closed).
  TKestrinTableData* TableData() const { return table_; }
  TKestrinDatabaseData& DatabaseData() const;

  // Opens the table: an InMemory or Temporary table is looked up among the
  // database's tables and, when missing and InMemory, created from the
  // three lists; 10028 "Table not found, table name = %s" otherwise.  Does
  // nothing when open.  A failure leaves the cursor closed.
  void OpenTableByFieldDefs(const TKestrinFieldDefs& fieldDefs, const TKestrinIndexDefs& indexDefs,
                            const TKestrinConstraintDefs& constraintDefs);
  // Opens a private cursor on table data held by someone else; CloseTable
  // leaves the table data alone.
  void OpenTable(TKestrinTableData& table);
  // Closes without deleting anything; the filters and the range go.
  void CloseTable();
  // Re-copies the definitions from the open table.
  void UpdateTableDefinitions();

  // Structural operations; each closes the cursor first.  CreateTable
  // always yields an empty table of the given structure (an existing
  // table of that name is deleted first).  The others raise "Table not
  // found, table name = %s" (10027 delete, 10073 empty, 10150 rename).
  // Deleting and renaming a table (and renaming a field) that is neither
  // in memory nor temporary is refused inside a transaction: "Cannot
  // perform this operation inside a transaction" (10838 delete, 10839
  // rename, 11165 rename field).
  void CreateTable(const TKestrinFieldDefs& fieldDefs, const TKestrinIndexDefs& indexDefs,
                   const TKestrinConstraintDefs& constraintDefs);
  void DeleteTable();
  void EmptyTable();
  void RenameTable(const std::string& newName);
  // The table into / from a stream in the table file format.  Loading
  // replaces the table named like the one in the stream and takes that
  // name as TableName.  Both refuse an open cursor on the table.
  void SaveTableToStream(TKestrinStream& stream, TKestrinCompressionAlgorithm algorithm, uint8_t level,
                         int32_t blockSize);
  void LoadTableFromStream(TKestrinStream& stream);
  // Renames a field of the table (10074 "Table not found, table name =
  // %s"; the table data's refusals otherwise).
  void RenameField(const std::string& oldName, const std::string& newName);
  // Removes the constraint `name`: 11484 "Table not found, table name =
  // %s", 11486 "Error - table '%s' is not opened in exclusive mode"
  // unless Exclusive.  `force` drops a referenced primary key with the
  // foreign keys that reference it.
  void DeleteConstraint(const std::string& name, bool force);
  // Rebuilds the table with new definitions and keeps its records.  A new
  // field without an object id that is named like a field of the table
  // takes that field's values (10075 when the table is missing).
  void RestructureTable(const TKestrinFieldDefs& fieldDefs, const TKestrinIndexDefs& indexDefs,
                        const TKestrinConstraintDefs& constraintDefs);
  // Copies every record of the table into a fresh record store and fresh
  // indexes of the same structure (10076 when the table is missing).
  void RepairTable();
  // The table as SQL statements, each ending in ";" and a line break:
  // CREATE TABLE with its columns, NOT NULL and primary key, CREATE
  // [UNIQUE] INDEX for every other index, and an INSERT for every record,
  // as `options` choose (KestrinTableSQLExport.h); 10077 when the table is
  // missing.
  std::string ExportTableToSQL(const TKestrinSQLExportOptions& options = {});

  // Indexes of the open table: 20022 "Cannot create index '%s'. Index
  // already exists", 20021 "Cannot delete index '%s'. Index not found".
  void AddIndex(const TKestrinIndexDef& indexDef);
  void DeleteIndex(const std::string& name);
  // Deletes the table's indexes one after the other, first to last, and
  // with them the constraints they enforce.
  void DeleteAllIndexes();
  // The name of the first index, in definition order, whose leading
  // columns are `names` with the flags the words give ("ASC" / "DESC",
  // "CASE" / "NO_CASE"; an empty word takes either), or "" when none is;
  // 11384 "Cannot find index by ID = %d" when the index found has no
  // definition.
  std::string FindIndex(const std::vector<std::string>& names, const std::vector<std::string>& sortWords,
                        const std::vector<std::string>& caseWords);
  // Refused with 11394 "Error - operation is not supported": this cursor
  // makes no indexes of its own (FindIndex finds the existing ones).
  std::string FindOrCreateIndex(const std::vector<std::string>& names, const std::vector<std::string>& sortWords,
                                const std::vector<std::string>& caseWords);
  // The table's index definitions, read afresh.
  const TKestrinIndexDefs& GetIndexDefs();
  // Walks index `name` ("" = record order); 10325 "Cannot find index %s".
  void SetIndexName(const std::string& name);

  // A new record in `buffer`: every field null, the bookmark all 0xFF with
  // the inserted flag, and the fields' default values with `withDefaults`.
  void InternalInitRecord(uint8_t* buffer, bool withDefaults);

  // Navigation from the current position; the record goes into
  // RecordBuffer with its bookmark.
  void InternalFirst();
  void InternalLast();
  TKestrinGetRecordResult GetRecordBuffer(TKestrinGetRecordMode mode);
  bool IsRecordExists(const TKestrinRecordID& id);
  // Visible records, and 1-based record numbers in the cursor's order.
  int64_t GetRecordCount();
  int64_t GetRecNo();
  void SetRecNo(int64_t recNo);

  // Changes.  A change that cannot be made raises and changes nothing: the
  // table's own error with its code (a failed constraint, a record that
  // cannot be read), or a database error "Error adding record" / "Error
  // updating record" / "Error deleting record" when the table refuses the
  // row, and "Cannot update record in temporary mode" / "Cannot delete
  // record in temporary mode" on a query result.
  void InternalInsert() {}
  void InternalEdit();
  // Stores RecordBuffer: a new record when `inserting` (its id and the
  // inserted flag go into the buffer's bookmark), else the record of the
  // buffer's bookmark.
  void InternalPost(bool inserting);
  // Drops the edit; a query result has none, so nothing happens there.
  void InternalCancel();
  // Deletes the record of RecordBuffer's bookmark; the cursor then stands
  // on the next visible record (the prior one at the end).
  void InternalDelete();

  // Deletes every record visible under the current restrictions.
  void DeleteVisibleRecords();
  // Sets the named fields of every visible record to `values` (null
  // pointers make the fields null); the cursor then stands at the start.
  void UpdateVisibleRecords(const std::vector<std::string>& fieldNames,
                            const std::vector<const TKestrinVariant*>& values);

  // Restrictions.  Each makes the table data recompute the visible
  // records on the next read.
  void ApplyRange(const uint8_t* startKey, const uint8_t* endKey, bool startExclusive, bool endExclusive,
                  int32_t startFieldCount, int32_t endFieldCount);
  void ResetRange();
  // Forgets which records the view shows, so that the next read works it
  // out again under the range and filters.
  void DisableRecordBitmap() { RecordBitmap.Clear(); }
  // Parses `filterText` as this table's filter condition.
  void ActivateFilters(const std::string& filterText, bool caseInsensitive, bool partialCompare);
  void DeactivateFilters();
  // Installs a condition prepared by the SQL engine (null removes it).
  void SetSQLFilter(TKestrinSearchExpression* expression);
  // 11393 "Error - operation is not supported".
  void ApplyDistinct(int32_t fieldCount);

  // The first visible record whose fields named in `fieldNames` (";"
  // separated) equal `values`: true and the cursor stands on it (read into
  // RecordBuffer), or false and the cursor stays.
  bool Locate(const std::string& fieldNames, const std::vector<const TKestrinVariant*>& values, bool partialKey,
              bool caseInsensitive);
  // Positions on the first record whose key in the current index relates
  // to SearchKeyBuffer over SearchKeyFieldCount columns as `condition`
  // says (without reading it); false and no move when there is none.
  bool FindKey(TKestrinSearchCondition condition);

  int64_t LastAutoincValue(int32_t fieldNo);
  void SetLastAutoincValue(int32_t fieldNo, int64_t value);

  // Table locks of this cursor's session: true when granted.
  bool TryToLockTable(TKestrinTableLockMode mode);
  bool TryToUnlockTable(TKestrinTableLockMode mode);
  // As the above, but a refusal raises `errorCode` "Error - cannot lock
  // table in '%s' mode, table name = '%s'" ("unlock" for unlocking).
  void LockTable(TKestrinTableLockMode mode, int32_t errorCode);
  void UnlockTable(TKestrinTableLockMode mode, int32_t errorCode);

  // A copy of RecordBuffer with the position, and putting both back.
  void SaveCurrentPosition();
  void RestoreSavedPosition();

  // A stream on blob field `fieldNo` (visible) of RecordBuffer, owned by
  // the cursor: 10110 "Invalid field number - FieldNo = %d, FieldCount =
  // %d" for a field that is not a blob field, 10115 "BLOB field already
  // opened. FieldNo = %d, FieldName = %s" for a second writer on a field.
  TKestrinLocalBLOBStream& InternalCreateBlobStream(int32_t fieldNo, TKestrinBLOBOpenMode mode);
  // Closes every stream on the field; a writer's value goes into its
  // record buffer first.
  void InternalCloseBLOB(int32_t fieldNo);
  // Frees every stream, or only the writers, without writing anything.
  void ClearBLOBStreams(bool onlyWriters);
  int32_t BLOBStreamCount() const { return static_cast<int32_t>(blobStreams_.size()); }

  void GetBlobFieldValue(int32_t tableNo, const uint8_t* buffer, TKestrinVariant& value) override;
  void SetBlobFieldValue(int32_t tableNo, uint8_t* buffer, const void* data, int32_t size) override;

 private:
  // 10029-style check: raises "Table is not opened" when closed.
  void CheckOpen() const;
  // Raises `code` for the structural changes a transaction forbids.
  void RefuseInsideTransaction(int32_t code) const;
  // The table data of TableName, or `code` "Table not found, table name
  // = %s".  The caller holds the database lock.
  TKestrinTableData& FindTable(int32_t code) const;
  // Finishes opening on `table`.
  void AttachTable(TKestrinTableData& table, bool borrowed);
  // The value of blob field `tableNo` of `buffer`: its stored value, or
  // an empty one unless `keepValue`.
  TKestrinBLOBValue OpenBlobValue(int32_t tableNo, uint8_t* buffer, bool keepValue);
  // Puts a written value into blob field `tableNo` of `buffer`.
  void StoreBlobValue(int32_t tableNo, uint8_t* buffer, TKestrinBLOBValue& value);

  TKestrinTableData* table_ = nullptr;
  bool borrowed_ = false;
  std::unique_ptr<TKestrinExpression> filter_;
  std::vector<std::unique_ptr<TKestrinLocalBLOBStream>> blobStreams_;
  std::vector<uint8_t> oldBuffer_;
  std::vector<uint8_t> savedBuffer_;
  TKestrinCursorPosition savedPosition_;
};

}  // namespace kestrin
