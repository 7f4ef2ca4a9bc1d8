// Table data and database data: what every storage kind shares.  One table
// data object per table owns the table's definitions, its records (through
// a record manager) and its indexes (through the index manager), and offers
// record-level operations to cursors.  One database data object per
// database owns its table data and hands out object ids.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "db/storage/constraints/KestrinTableConstraints.h"
#include "db/storage/constraints/KestrinTableForeignKeys.h"
#include "db/storage/records/KestrinRecordBuffer.h"
#include "db/storage/records/KestrinRecordManager.h"
#include "db/storage/schema/KestrinDefinitions.h"
#include "db/storage/search/KestrinSearchExpression.h"
#include "db/storage/streams/KestrinBlobStream.h"
#include "db/storage/tables/KestrinCursorState.h"
#include "db/storage/tables/KestrinDatabaseFileInfo.h"
#include "db/storage/tables/KestrinSessionSequences.h"
#include "db/storage/tables/KestrinTableLocks.h"

namespace kestrin {

class TKestrinPageManager;
class TKestrinBaseIndexManager;
class TKestrinDatabaseData;
class TKestrinStream;
class TKestrinTableFile;
class TKestrinSubstringIndexes;

// One blob value opened for reading or writing: the compressed blob stream
// through which the value is read and written, and the stream holding its
// stored bytes, which must live as long as it.  The cursor's blob stream
// sets Stream->Modified when it writes.
struct TKestrinBLOBValue {
  std::unique_ptr<TKestrinTemporaryStream> Stored;
  std::unique_ptr<TKestrinCompressedBLOBStream> Stream;
};

// Session id the table data uses for its own housekeeping.
inline constexpr int32_t KestrinTableSessionID = -2;

// The state and logic shared by every table kind.  Every operation runs
// under the table's re-entrant lock.  The table's parts each have their
// own class: the record store (KestrinRecordManager.h), the indexes
// (KestrinIndexManager.h), the constraints (KestrinTableConstraints.h) and
// the foreign keys (KestrinTableForeignKeys.h); the table holds them and
// forwards to them.
class TKestrinTableData : public TKestrinTableLocks, public TKestrinConstraintTable {
 public:
  TKestrinTableData(TKestrinDatabaseData* database, std::string tableName);
  virtual ~TKestrinTableData();
  TKestrinTableData(const TKestrinTableData&) = delete;
  TKestrinTableData& operator=(const TKestrinTableData&) = delete;

  const std::string& TableName() const override { return tableName_; }
  TKestrinDatabaseData* Database() const { return database_; }
  const TKestrinFieldDefs& FieldDefs() const override { return fieldDefs_; }
  const TKestrinConstraintDefs& ConstraintDefs() const { return constraints_.Defs(); }
  const TKestrinSequenceDefs& SequenceDefs() const { return sequenceDefs_; }
  const TKestrinIndexDefs& IndexDefs() const override;
  TKestrinTableConstraints& Constraints() { return constraints_; }
  TKestrinTableForeignKeys& ForeignKeys() { return foreignKeys_; }
  TKestrinBaseIndexManager* IndexManager() const { return indexManager_.get(); }
  TKestrinBaseRecordManager* RecordManager() const { return recordManager_.get(); }
  bool HasBlobFields() const { return hasBlobFields_; }
  // Bytes of one record buffer.
  int32_t RecordBufferSize() const { return fieldDefs_.GetMemoryRecordBufferSize(); }
  std::recursive_mutex& Lock() { return lock_; }

  virtual TKestrinPageManager* GetPageManager() = 0;
  virtual int32_t GetTableID() { return -1; }

  // Builds the table from the three definition lists (checked first, see
  // CheckDefinitions): fields with new object ids and recomputed offsets,
  // one sequence per autoincrement field, the constraints linked to their
  // fields and indexes, the record manager, and the cursor's sizes.
  virtual void CreateTable(TKestrinCursorState& cursor, const TKestrinFieldDefs& fieldDefs,
                           const TKestrinIndexDefs& indexDefs, const TKestrinConstraintDefs& constraintDefs);
  // Deletes the table's contents (InternalEmptyTable) and drops its
  // indexes.  Refuses while cursors have the table open (20017) unless told
  // to ignore them, and while the table has foreign keys or is referenced
  // (11481) unless told to ignore them; then the counterpart of each of its
  // foreign keys and actions is removed from the other table.  When no
  // cursor has it open, the database then frees the table: `this` is gone
  // when the call returns in that case.
  virtual void DeleteTable(int32_t sessionID, bool ignoreForeignKeys, bool ignoreOpenCursors);
  // Removes every record (InternalEmptyTable); refused while a cursor has
  // the table open (10072) and while a foreign key with a delete action
  // references it (11494).
  virtual void EmptyTable(TKestrinCursorState& cursor);
  // Refused while a cursor has the table open (10150) or when the new name
  // is taken in the database (11491).  The foreign keys and actions of the
  // other tables that name this one follow the new name.
  virtual void RenameTable(TKestrinCursorState& cursor, const std::string& newName);
  // Replaces, in every foreign key and action, a referenced table named
  // `oldName` (ignoring case) by `newName` (TKestrinTableForeignKeys).
  virtual void RenameReferenceTableName(const std::string& oldName, const std::string& newName);
  // Removes the constraint named `name` (ignoring case; 11482 when there is
  // none).  A primary key is refused while the table is referenced (11483)
  // unless forced, which first removes the foreign keys referencing it; its
  // index goes with it.  A foreign key or action takes its counterpart in
  // the other table along unless `keepCounterpart`.
  virtual void DeleteConstraint(TKestrinCursorState& cursor, const std::string& name, bool force,
                                bool keepCounterpart);
  // Renames a field: 30343 when it does not exist, 30344 when the new name
  // does, 11489 when an index uses it, 11488 when a foreign key or action
  // does.  Not-null and check constraints follow it by object id.
  virtual void RenameField(TKestrinCursorState& cursor, const std::string& oldName, const std::string& newName);
  // Rebuilds the table with new definitions and keeps its records
  // (KestrinRestructure.cpp).  A field whose object id is a field of the
  // table takes that field's values, converted to its type (blobs only
  // between blob fields of the same storage type, else 11499 "Cannot
  // convert field '%s' from %s to %s"); a new field takes its default, or
  // its sequence's next values for an autoincrement field.  Constraints
  // that keep their object ids stay paired with the other tables; every
  // record must pass the new constraints, a new foreign key is validated
  // and paired as CreateTable does.  Refused while cursors have the table
  // open (11498).  Any failure leaves the table as it was.
  virtual void RestructureTable(TKestrinCursorState& cursor, const TKestrinFieldDefs& fieldDefs,
                                const TKestrinIndexDefs& indexDefs, const TKestrinConstraintDefs& constraintDefs);
  // Persists definition changes made outside the table file's own save;
  // nothing for the kinds that keep their definitions in memory.
  virtual void WriteMetadataChanges(int32_t sessionID) {}
  // Sets the named fields of every record in the cursor's view to the
  // values (a null pointer or a null value makes the field null), checking
  // each record's constraints (foreign keys only unless
  // `skipForeignKeyChecks`) and running the table's update actions.  11448
  // when the lists are empty or differ in length, 11447 for an unknown
  // field, 11449 for a record that cannot be read.  The cursor is left on
  // the last record updated.
  virtual void UpdateVisibleRecords(TKestrinCursorState& cursor, const std::vector<std::string>& fieldNames,
                                    const std::vector<const TKestrinVariant*>& values, bool skipForeignKeyChecks);

  // Adds the cursor to the open list (allocating the scratch buffer on the
  // first open); CloseTable removes it.
  virtual void OpenTable(TKestrinCursorState& cursor);
  virtual void CloseTable(TKestrinCursorState& cursor);
  int32_t OpenCursorCount() const { return static_cast<int32_t>(cursors_.size()); }
  // Sets the cursor's record sizes.
  virtual void InitCursor(TKestrinCursorState& cursor);

  // Adds and builds an index from the existing records; returns its object
  // id.  A failure removes the definition again.  Constraint definitions
  // that name the index (primary key or unique) are linked to it; a primary
  // or unique index that none names gets its constraint (named like the
  // index), unless it is temporary.  Deleting an index removes the
  // constraint it enforces.
  virtual int32_t AddIndex(TKestrinCursorState& cursor, const TKestrinIndexDef& indexDef);
  virtual void DeleteIndex(TKestrinCursorState& cursor, const std::string& indexName);
  virtual void EmptyAllIndexes(int32_t sessionID);

  // Substring indexes (KestrinSubstringIndex.h), kept in memory only.
  // AddSubstringIndex builds one over the 8-bit text field `fieldName` from
  // the existing records (11604 for a table that is not an in-memory one,
  // and the errors of TKestrinSubstringIndexes::Add); DeleteSubstringIndex
  // drops one (11601 when there is none of that name).
  void AddSubstringIndex(const std::string& name, const std::string& fieldName);
  void DeleteSubstringIndex(const std::string& name);
  // The indexes, made on first use; null from SubstringIndexesIfAny while
  // none were ever made.
  TKestrinSubstringIndexes& SubstringIndexes();
  TKestrinSubstringIndexes* SubstringIndexesIfAny() const { return substringIndexes_.get(); }
  // Rebuilds the substring indexes after the records and definitions were
  // replaced; those that cannot be rebuilt are dropped.  Never throws.
  void RebuildSubstringIndexes() noexcept;

  // Reads the current, next or prior record in the cursor's order into its
  // record buffer and updates its position.
  virtual TKestrinGetRecordResult GetRecordBuffer(TKestrinCursorState& cursor, TKestrinGetRecordMode mode);
  virtual bool IsRecordExists(const TKestrinRecordID& id);
  virtual int CompareRecordID(const TKestrinRecordID& a, const TKestrinRecordID& b) = 0;

  // Record search (KestrinRecordSearch.cpp).  Searches, in the cursor's
  // order, for a record that satisfies `condition` (an index condition, may
  // be null), `expression` (may be null) and everything that restricts the
  // cursor's view.  Without `bitmap`: the first such record after the
  // cursor's current one (before it when not `forward`), or with
  // `fromTheEnd` the first (last) of all; its id goes to `id`.  With
  // `bitmap`: appends every such record in the cursor's order and returns
  // false.  10382, 20058, 20059 and 10388 for broken conditions or indexes.
  virtual bool FindRecord(TKestrinCursorState& cursor, TKestrinSearchExpression* expression,
                          const TKestrinScanSearchCondition* condition, TKestrinRecordBitmap* bitmap,
                          TKestrinRecordID& id, bool forward, bool fromTheEnd);
  // Puts the cursor on the first record of its view that satisfies
  // `expression` and reads it; false (the cursor where it was) when there is
  // none.  11375 "Nil pointer occured" without an expression.
  bool Locate(TKestrinCursorState& cursor, TKestrinSearchExpression* expression);
  // Puts the cursor (without reading) on the first record of its view whose
  // key in the current index relates to the cursor's KeyBuffer over
  // KeyColumnCount columns as `type` says; false (the cursor where it was)
  // when there is none.
  bool FindKey(TKestrinCursorState& cursor, TKestrinSearchCondition type);
  // The record in the cursor's buffer is inside the cursor's range,
  // satisfies both filters and is accepted by its callback.
  bool IsRecordVisible(TKestrinCursorState& cursor);
  // The record in the cursor's buffer differs, over the distinct columns of
  // the cursor's index, from the record shown before it.
  bool IsRecordInDistinct(TKestrinCursorState& cursor);

  // Restricted views (KestrinRestrictedView.cpp).  Fills the cursor's
  // record bitmap with every record of its view in its order (the first of
  // each run of equal keys under a distinct clause); the cursor's position
  // is kept.
  void BuildCursorRecordBitmap(TKestrinCursorState& cursor);

  // Checks the record's constraints (TKestrinTableConstraints::Check)
  // under the table's lock.
  virtual void CheckConstraints(int32_t sessionID, bool inserting, const uint8_t* oldBuffer,
                                const uint8_t* newBuffer, bool skipForeignKeys = false);
  // The foreign-key tests and actions of TKestrinTableForeignKeys
  // (IsConstraintFailed, ExecuteActions).
  bool IsForeignKeyConstraintFailed(int32_t sessionID, const TKestrinConstraintDefForeignKeyAction& foreignKey,
                                    const uint8_t* buffer) override;
  void ExecuteForeignKeyActions(int32_t sessionID, const uint8_t* oldBuffer, const uint8_t* newBuffer,
                                bool updating);
  // Sets field `fieldNo` of `buffer` to `value` converted to the field's
  // type; a null pointer or value makes it null.
  void SetFieldValue(int32_t fieldNo, const TKestrinVariant* value, uint8_t* buffer) const;
  // Copies default values into `buffer` and, with `withAutoinc`, the next
  // value of every autoincrement field's sequence.  Each value drawn is
  // the session's last value of its sequence: kept in `sequences` when
  // given (the session's own store), else by the table under `sessionID`.
  virtual void ApplyDefaultValuesToRecordBuffer(int32_t sessionID, uint8_t* buffer, bool withAutoinc,
                                                TKestrinSessionSequences* sequences = nullptr);
  // Gives every autoincrement field that is still null in `buffer` the
  // next value of its sequence; a value the caller set is kept.  Cursors
  // call it before inserting a posted record.  Last values as above.
  void ApplyAutoincValuesToNullFields(int32_t sessionID, uint8_t* buffer,
                                      TKestrinSessionSequences* sequences = nullptr);

  virtual bool InsertRecord(TKestrinCursorState& cursor) = 0;
  virtual bool DeleteRecord(TKestrinCursorState& cursor) = 0;
  virtual bool UpdateRecord(TKestrinCursorState& cursor) = 0;
  virtual void EditRecord(TKestrinCursorState& cursor) {}
  // Frees the blob blocks that the edit made.
  virtual void CancelRecord(TKestrinCursorState& cursor);
  virtual void DeleteVisibleRecords(TKestrinCursorState& cursor) = 0;

  virtual int64_t GetRecordCount(TKestrinCursorState& cursor);
  // 1-based record numbers in the cursor's order (index order when an
  // index is applied).  SetRecNo clamps to the record count.
  virtual void SetRecNo(TKestrinCursorState& cursor, int64_t recNo);
  virtual int64_t GetRecNo(TKestrinCursorState& cursor);
  virtual void InternalSetRecNo(TKestrinCursorState& cursor, int64_t recNo) = 0;
  virtual int64_t InternalGetRecNo(TKestrinCursorState& cursor) = 0;
  virtual int64_t InternalGetRecordCount() = 0;

  // The session's last value of an autoincrement field's sequence, and
  // setting the sequence's current value.  30335 for a bad field number.
  // Read from `sequences` when given: 30012 "No SequenceLastValue in
  // session for sequence '%s'. Call GetNextVal first" when that session
  // drew none; else the table's value for `sessionID` (0 when none).
  virtual int64_t LastAutoincValue(int32_t fieldNo, int32_t sessionID,
                                   const TKestrinSessionSequences* sequences = nullptr);
  // Writes the whole table at the stream's position; reads a table written
  // so, replacing everything the table held.  Each kind has its own form.
  virtual void SaveTableToStream(TKestrinStream& stream, TKestrinCompressionAlgorithm algorithm, uint8_t level,
                                 int32_t blockSize) = 0;
  virtual void LoadTableFromStream(TKestrinStream& stream) = 0;
  virtual void SetLastAutoincValue(int64_t value, int32_t fieldNo, TKestrinCursorState& cursor);

  virtual void LockTableForRead() { ++readLocks_; }
  virtual void UnlockTableForRead() { --readLocks_; }
  virtual void StartTransaction(int32_t sessionID) {}
  virtual void Commit(int32_t sessionID) {}
  virtual void Rollback(int32_t sessionID) {}
  virtual bool IsSynchronizationRequired() { return false; }

  // Blob slots of a record buffer.
  bool IsBLOBModified(const uint8_t* buffer, int32_t fieldNo) const;
  void SetBLOBModified(uint8_t* buffer, int32_t fieldNo, bool modified) const;
  // Frees the field's blob block and sets the null flag (10118 for a slot
  // without block); nothing for null fields or tables without blobs.
  void ClearBLOBFieldInRecordBuffer(uint8_t* buffer, int32_t fieldNo) const;
  void ClearBLOBFieldsInRecordBuffer(uint8_t* buffer) const;

 protected:
  friend class TKestrinRecordScan;
  virtual std::unique_ptr<TKestrinBaseRecordManager> CreateRecordManager() = 0;
  // Drops every record with what the kind keeps for them (blob blocks or
  // files) and empties the indexes, under the table's lock.
  virtual void InternalEmptyTable(int32_t sessionID) = 0;
  // What the constraints ask of the table (TKestrinConstraintTable).
  int32_t NewObjectId() override;
  bool IsKeyFree(int32_t sessionID, int32_t indexID, const uint8_t* oldBuffer, const uint8_t* newBuffer) override;
  // Raises the definition errors of CreateTable (11429-11434, 11427, 11428).
  void CheckDefinitions(const TKestrinFieldDefs& fieldDefs, const TKestrinIndexDefs& indexDefs,
                        const TKestrinConstraintDefs& constraintDefs) const;
  // CheckDefinitions, then 10421 for a blob field whose block size is not
  // positive.
  void CheckNewDefinitions(const TKestrinFieldDefs& fieldDefs, const TKestrinIndexDefs& indexDefs,
                           const TKestrinConstraintDefs& constraintDefs) const;
  // A new index manager over copies of `indexDefs` with new object ids and
  // no pages yet (each index's key checked against the fields).
  void InstallIndexDefs(const TKestrinIndexDefs& indexDefs);
  // A new sequence (new object id) counting as autoincrement field `field`
  // declares.
  void InitSequence(TKestrinSequenceDef& sequence, const TKestrinFieldDef& field);
  // Stores the next value of autoincrement field `fieldNo`'s sequence in
  // `buffer` (the session's last value of it).
  void ApplyNextSequenceValue(int32_t sessionID, TKestrinSessionSequences* sequences, int32_t fieldNo,
                              uint8_t* buffer);
  // The name a sequence's last value has in a session's store: the table's
  // name and the sequence's, as sequences are named after their fields.
  std::string SessionSequenceName(const TKestrinSequenceDef& sequence) const;
  // Restructuring (KestrinRestructure.cpp): the old table kept aside, the
  // new definitions put in force, the old records converted into the new
  // record store and indexes, and every record checked against the foreign
  // keys.
  struct TRestructureBackup;
  void InstallRestructuredDefinitions(const TKestrinFieldDefs& fieldDefs, const TKestrinIndexDefs& indexDefs,
                                      const TKestrinConstraintDefs& constraintDefs, const TRestructureBackup& old);
  void CopyRestructuredRecords(int32_t sessionID, const TRestructureBackup& old);
  // Sets the ownership marker of every non-null blob slot of `buffer`:
  // KestrinBlobInRecord hands the blocks to the stored record,
  // KestrinBlobModified gives them back to the buffer.
  void MarkBlobs(uint8_t* buffer, uint16_t marker) const;
  // Reads record `id` into `buffer`; false when it does not exist.
  bool ReadRecord(int32_t sessionID, const TKestrinRecordID& id, uint8_t* buffer);
  // One step in the cursor's order from `nav` (index order when the cursor
  // applies an index, else storage order).
  void StepInCursorOrder(const TKestrinCursorState& cursor, TKestrinNavigationInfo& nav);
  // The cursor's list of visible records, built now when needed, or null
  // when its view is not restricted.
  TKestrinRecordBitmap* RestrictedView(TKestrinCursorState& cursor);
  // Where the cursor goes when record `id` leaves its view: the next record
  // of the view, else the prior one; false when there is neither.
  bool NeighbourInView(TKestrinCursorState& cursor, const TKestrinRecordID& id, TKestrinRecordID& neighbour);
  // Keeps an active list of visible records in step with record `id`, just
  // stored from the cursor's buffer (inserted, or updated when `updated`):
  // the id is placed at its position in the cursor's order when the record
  // is visible and dropped otherwise.  A record that is not visible does
  // not hold the cursor: it goes back to `previous` (inserting) or on to the
  // neighbouring visible record (updating).
  void PlaceStoredRecordInView(TKestrinCursorState& cursor, const TKestrinRecordID& id, bool updated,
                               const TKestrinCursorPosition& previous);
  // The descriptor of an empty value of blob field `field`: the field's
  // block size and compression, no blocks.
  static TKestrinBLOBDescriptor EmptyBLOBDescriptor(const TKestrinFieldDef& field);
  TKestrinDatabaseData* database_;
  std::string tableName_;
  TKestrinFieldDefs fieldDefs_;
  TKestrinSequenceDefs sequenceDefs_;
  // The session's last value per sequence object id.
  std::map<std::pair<int32_t, int32_t>, int64_t> lastSequenceValues_;
  std::unique_ptr<TKestrinBaseIndexManager> indexManager_;
  std::unique_ptr<TKestrinBaseRecordManager> recordManager_;
  bool hasBlobFields_ = false;
  std::vector<TKestrinCursorState*> cursors_;
  TKestrinTableConstraints constraints_{*this};
  TKestrinTableForeignKeys foreignKeys_{*this};
  int32_t readLocks_ = 0;
  std::unique_ptr<TKestrinSubstringIndexes> substringIndexes_;
  std::recursive_mutex lock_;
};

// A database: its tables, its connected sessions and the object-id counter.
class TKestrinDatabaseData : public TKestrinDatabaseTableLocks, public TKestrinDatabaseFileInfo {
 public:
  explicit TKestrinDatabaseData(std::string name);
  virtual ~TKestrinDatabaseData();
  TKestrinDatabaseData(const TKestrinDatabaseData&) = delete;
  TKestrinDatabaseData& operator=(const TKestrinDatabaseData&) = delete;

  const std::string& DatabaseName() const { return name_; }
  // Next value of the object-id sequence (a range error beyond 32 bits).
  int32_t GetNewObjectId();
  // The counter's value, as a table file stores it; raising it to `value`
  // (a loaded file's) never lowers it.
  int64_t ObjectIdCounter();
  void RaiseObjectIdCounter(int64_t value);

  // Registers a session; a kind may change its id (see the memory kind).
  virtual void ConnectSession(int32_t& sessionID);
  virtual void DisconnectSession(int32_t sessionID);
  // Appends every table name.
  virtual void GetTablesList(std::vector<std::string>& names);
  // Case-insensitive search of the table names.
  virtual bool TableExists(const std::string& name);
  // The table data named like the cursor's table (ignoring case), or null.
  virtual TKestrinTableData* FindTableData(const TKestrinCursorState& cursor);
  virtual TKestrinTableData* FindOrCreateTableData(const TKestrinCursorState& cursor);
  virtual TKestrinTableData* CreateTableData(const TKestrinCursorState& cursor) = 0;
  // Destroys a table data object of this database.
  void FreeTableData(TKestrinTableData* table);

  std::recursive_mutex& Lock() { return lock_; }

 protected:
  std::recursive_mutex lock_;
  std::string name_;
  std::vector<int32_t> sessions_;
  std::vector<std::unique_ptr<TKestrinTableData>> tables_;
  // The numbers given to new objects (indexes, constraints) and saved with
  // each table file.  Guarded by its own leaf lock: callers may hold a
  // table's lock when they draw one, and a table may be locked while the
  // database lock is held, so the database lock must not be taken here.
  std::mutex objectIdsLock_;
  TKestrinSequenceDef objectIds_;
};

}  // namespace kestrin
