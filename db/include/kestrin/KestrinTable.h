// The table component: the engine's dataset bound to one named table.  It
// declares the table (field and index definitions), creates, empties,
// deletes and renames it, renames its fields, drops its constraints,
// restructures, repairs and exports it as SQL, saves it (or every table of
// its database) to and loads it from a file or stream, copies records in
// and out with progress reports, and offers key searches, ranges and
// master-detail links over indexes.  Structural operations need the
// component closed and work through a short-lived cursor, so they never
// disturb an open one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kestrin/KestrinDataSet.h"
#include "kestrin/KestrinDataSource.h"
#include "kestrin/KestrinHostDefs.h"
#include "kestrin/KestrinTableOptions.h"

namespace kestrin {

class TKestrinStream;
class TKestrinTable;
enum TKestrinBatchMode : uint8_t;
// How a key search compares the stored keys with the key sought.
enum TKestrinSearchCondition : uint8_t;

// What a table's progress report is about.
enum TKestrinTableOperation : uint8_t {
  tbopImport,
  tbopExport,
  tbopCopy,
  tbopRestructure,
  tbopRepair,
  tbopBatchAppend,
  tbopBatchUpdate,
  tbopBatchAppendUpdate,
  tbopBatchCopy,
  tbopBatchDelete,
};

// Asked with the share done (a percentage for imports and exports, 0..1
// for batch moves); setting `abort` stops the operation.
using TKestrinTableProgress =
    std::function<void(TKestrinTable& sender, double progress, TKestrinTableOperation operation, bool& abort)>;

class TKestrinTable : public TKestrinDataSet {
 public:
  // A new table is named "Table" and a random number.
  TKestrinTable();
  ~TKestrinTable() override;

  const std::string& TableName() const { return tableName_; }
  void SetTableName(const std::string& name);
  // The declared indexes (FieldDefs of the dataset base are the declared
  // fields).
  TIndexDefs& IndexDefs() { return indexDefs_; }
  bool StoreDefs = false;
  bool Exclusive = false;
  // Records a memory table grows by (the engine's default unless set).
  int32_t MemoryTableAllocBy;
  // A temporary table lives in the database "TEMP".
  bool Temporary() const { return temporary_; }
  void SetTemporary(bool temporary);
  // The table exists in its database.
  bool Exists();

  // The index walked: by name, or the index whose leading fields are
  // `fields`.  Setting one clears the other; on an open table the switch
  // happens at once (10325 "Cannot find index %s").
  const std::string& IndexName() const { return indexName_; }
  void SetIndexName(const std::string& name);
  const std::string& IndexFieldNames() const { return indexFieldNames_; }
  void SetIndexFieldNames(const std::string& fields);

  // Structure (closed component; "Missing TableName property" without a
  // name).  CreateTable always yields an empty table of the declared
  // structure.
  void CreateTable();
  void EmptyTable();
  void DeleteTable();
  void RenameTable(const std::string& newName);
  void SaveTableToFile(const std::string& fileName, TCompressionAlgorithm algorithm = caZLIB, uint8_t level = 9,
                       int32_t blockSize = 0);
  void LoadTableFromFile(const std::string& fileName);
  void SaveTableToStream(TKestrinStream& stream, TCompressionAlgorithm algorithm = caZLIB, uint8_t level = 9,
                         int32_t blockSize = 0);
  void LoadTableFromStream(TKestrinStream& stream);
  // Every table of this table's database in the all-tables stream form
  // (closed component); loading replaces the tables of the names stored
  // and needs a writable database.  A file is replaced only by a complete
  // one.
  void SaveAllTablesToStream(TKestrinStream& stream, TCompressionAlgorithm algorithm = caZLIB, uint8_t level = 9,
                             int32_t blockSize = 0);
  void LoadAllTablesFromStream(TKestrinStream& stream);
  void SaveAllTablesToFile(const std::string& fileName, TCompressionAlgorithm algorithm = caZLIB, uint8_t level = 9,
                           int32_t blockSize = 0);
  void LoadAllTablesFromFile(const std::string& fileName);
  // Record copies with progress through OnProgress.  ImportTable appends
  // every record of the open `source` to this table, ExportTable every
  // record of this table to the open `destination` (this table is opened
  // for the copy when closed, and closed again); both return the copy's
  // log, empty when every record and field came across ("Operation
  // aborted" when aborted at the start).  BatchMove runs a
  // batch move from `source` into this table and returns the records
  // moved.
  std::string ImportTable(TKestrinDataSet& source);
  std::string ExportTable(TKestrinDataSet& destination);
  int64_t BatchMove(TKestrinDataSet& source, TKestrinBatchMode mode);
  TKestrinTableProgress OnProgress;

  // Renames a field of the table, and the declared field of that name.
  void RenameField(const std::string& oldName, const std::string& newName);
  // Removes the table's constraint `name`; `force` drops a referenced
  // primary key with the foreign keys that reference it.
  void DeleteConstraint(const std::string& name, bool force = false);
  // Rebuilds the table with the declared fields and indexes, keeping its
  // records: a field keeps its values while its name stays, converted to
  // its new type; a new field takes its default.
  void RestructureTable();
  // Copies every record of the table into a fresh record store and fresh
  // indexes of the same structure.
  void RepairTable();
  // The SQL script that rebuilds the table with its records, as `options`
  // choose (KestrinTableSQLExport.h; open or closed component).
  std::string ExportTableToSQL(const TKestrinSQLExportOptions& options = {});
  // Names of the tables of this table's database.
  std::vector<std::string> GetTableNames();
  // Adds an index and builds it; the index definitions are reread.
  // 20046 "Invalid index name '%s'" for an empty name, 20047 "Cannot find
  // index field '%s'" for a field the table does not declare.
  void AddIndex(const std::string& name, const std::string& fields, TIndexOptions options,
                const std::string& descFields = "", const std::string& caseInsFields = "");
  void DeleteIndex(const std::string& name);
  // Adds a substring index over the 8-bit text field `fieldName` and builds
  // it from the records: searches for texts containing a run (LIKE,
  // UPPER(...) LIKE, UPPER(...) = ...) then read only the records that
  // can match.  It is kept in memory with the table, never saved, and goes
  // when the table is recreated.  Errors 11600-11604 as CREATE SUBSTRING
  // INDEX gives them.
  void AddSubstringIndex(const std::string& name, const std::string& fieldName);
  // 11601 when the table has no substring index of that name.
  void DeleteSubstringIndex(const std::string& name);
  // Whether the table has a substring index of that name (ignoring case).
  bool HasSubstringIndex(const std::string& name);
  // Deletes every index of the table, with the constraints they enforce;
  // the index definitions are reread.
  void DeleteAllIndexes();
  // The name of the first index whose leading fields are `fields` (";"
  // separated), descending and case-insensitive where `descFields` and
  // `caseInsFields` name them, else ascending and case-sensitive; "" when
  // none is.  20049 / 20050 "Cannot find index field '%s'" for a missing
  // or unknown field.
  std::string FindIndex(const std::string& fields, const std::string& descFields = "",
                        const std::string& caseInsFields = "");
  // Sets the counter of autoincrement field `fieldName`: the next value
  // drawn follows `value`.  The dataset must be open; an unknown field is
  // refused as by LastAutoincValue.
  void SetLastAutoincValue(const std::string& fieldName, int64_t value);
  // The last value this dataset's engine session drew for the
  // autoincrement field: 30012 "No SequenceLastValue in session for
  // sequence '%s'. Call GetNextVal first" when it drew none, even if
  // other sessions did.
  int64_t LastAutoincValue(const std::string& fieldName);
  // Names of the table's indexes.
  std::vector<std::string> GetIndexNames() const;

  // Key searches on the current index ("No index currently active"
  // without one): the leading index fields are set from `values`.
  // FindKey moves to the first exact match (true) or stays (false);
  // FindNearest moves to the first record not below the key, else the
  // last record.
  bool FindKey(const std::vector<THostVariant>& values);
  void FindNearest(const std::vector<THostVariant>& values);
  // Key searches through set-key state: SetKey enters it on a cleared
  // lookup key, EditKey on the key as it was; field values set then go to
  // the key (only fields of the current index: 20019 "Field %s is not in
  // the current index").  GotoKey and GotoNearest search for the key over
  // KeyFieldCount leading fields (all when 0) and return to browse state;
  // GotoNearest looks for the first key above it when KeyExclusive.
  void SetKey();
  void EditKey();
  bool GotoKey();
  void GotoNearest();
  // Settings of the key buffer in set-key state (the lookup key in any
  // other state): whether the key itself is left out (the first key above
  // it, or a range end that excludes it), and over how many leading index
  // fields it counts (0: all for a lookup, the leading fields set for a
  // range end).
  bool KeyExclusive() const { return CurrentKey().Exclusive; }
  void SetKeyExclusive(bool exclusive) { CurrentKey().Exclusive = exclusive; }
  int32_t KeyFieldCount() const { return CurrentKey().FieldCount; }
  void SetKeyFieldCount(int32_t count) { CurrentKey().FieldCount = count; }

  // A range on the current index over the leading fields of each end, and
  // its removal; both go to the first record.
  void SetRange(const std::vector<THostVariant>& startValues, const std::vector<THostVariant>& endValues);
  void CancelRange();
  // The ends of a range through set-key state: SetRangeStart and
  // SetRangeEnd enter it on a cleared end, EditRangeStart and EditRangeEnd
  // on the end as it was; ApplyRange returns to browse state, puts the
  // ends in force when either changed (an end never set leaves that side
  // open) and goes to the first record.
  void SetRangeStart();
  void SetRangeEnd();
  void EditRangeStart();
  void EditRangeEnd();
  void ApplyRange();

  // Master-detail: the detail keeps a range on its current index equal to
  // the master's `fields` (";"-separated) in the master source's record.
  // "Circular datalinks are not allowed" when the master follows this table.
  void SetMasterSource(TKestrinDataSource* source);
  TKestrinDataSource* MasterSource() const { return masterLink_.DataSource(); }
  void SetMasterFields(const std::string& fields);
  const std::string& MasterFields() const { return masterFields_; }
  TKestrinDataSource* GetDataSource() const override { return masterLink_.DataSource(); }

 protected:
  std::unique_ptr<TKestrinLocalCursor> CreateHandle() override;
  // The lookup key in set-key state.
  uint8_t* GetActiveRecordBuffer() override;
  void SetFieldData(const TKestrinField& field, uint8_t* buffer, const TKestrinVariant& value) override;
  // A new detail record takes the master's values into its index fields.
  void InternalInitRecord(uint8_t* buffer) override;

 private:
  // Follows the master's record.
  class TMasterLink : public TKestrinDataLink {
   public:
    explicit TMasterLink(TKestrinTable& table) : table_(table) {}

   protected:
    void ActiveChanged() override { table_.MasterChanged(); }
    void RecordChanged(TKestrinField* field) override {
      if (!field) table_.MasterChanged();
    }

   private:
    TKestrinTable& table_;
  };

  // A cursor with this component's settings (session, names, flags).
  std::unique_ptr<TKestrinLocalCursor> MakeCursor();
  // A private cursor for a structural operation: closed component, a
  // table name, a writable database; exclusive and writable.
  std::unique_ptr<TKestrinLocalCursor> StructureCursor();
  // Runs `operation` on a structure cursor with the database held.
  template <typename F>
  void WithStructureCursor(F&& operation);
  // Copies `from` into `to` (this table is one of them, opened for the
  // copy when closed), reporting progress as `operation`.
  std::string CopyWithProgress(TKestrinDataSet& from, TKestrinDataSet& to, TKestrinTableOperation operation);
  // The open cursor's number of field `fieldName` (the host's field-not-
  // found error when it has none).
  int32_t CursorFieldNo(const std::string& fieldName) const;
  // Runs `operation` with the database held (no cursor); `writing`
  // refuses a read-only database.
  template <typename F>
  auto WithDatabase(F&& operation, bool writing = false);
  // Runs an index change on the open cursor, or on a structure cursor
  // opened on the declared table; the index definitions are reread.
  template <typename F>
  void WithIndexCursor(F&& operation);
  // Selects the index by name or by fields (one of them empty).
  void ChangeIndex(const std::string& name, const std::string& fields);
  // Positions on the first record whose key relates to `values` as
  // `condition` says and shows it; false and no move when there is none.
  bool SeekKey(const std::vector<THostVariant>& values, TKestrinSearchCondition condition);
  // As SeekKey, for a key buffer over `count` leading index fields.
  bool SeekKeyBuffer(std::vector<uint8_t> key, int32_t count, TKestrinSearchCondition condition);
  // A key buffer of set-key state with its settings.
  struct TKeyBuffer {
    std::vector<uint8_t> Data;
    // Changed since the range was last put in force.
    bool Modified = false;
    bool Exclusive = false;
    int32_t FieldCount = 0;
    // Leading index fields given a value since the key was cleared.
    int32_t FieldsSet = 0;
  };
  enum TKeyKind { kkLookup, kkRangeStart, kkRangeEnd };
  TKeyBuffer& CurrentKey() { return keys_[State() == dsSetKey ? keyKind_ : kkLookup]; }
  const TKeyBuffer& CurrentKey() const { return keys_[State() == dsSetKey ? keyKind_ : kkLookup]; }
  // Set-key state on key `kind`, cleared first with `clear`.
  void EnterSetKey(TKeyKind kind, bool clear);
  // Fills key `kind` from `values` over the leading index fields.
  void FillKey(TKeyKind kind, const std::vector<THostVariant>& values);
  // Clears the range ends (their settings too).
  void ClearRangeKeys();
  // Leaves set-key state for browse state.
  void LeaveSetKey();
  void InternalCancelKey() override;
  // The engine's definitions of the declared table (fields, indexes,
  // constraints).
  struct TEngineDefs;
  // Fills `defs` from the declared fields and indexes: NOT NULL for
  // required fields, a primary or unique constraint per such index.
  void BuildEngineDefs(TEngineDefs& defs);
  // Switches `cursor` to the index named, or found by fields.
  void SwitchToIndex(TKestrinLocalCursor& cursor);
  // Field numbers (0-based, table fields) of the current index's columns.
  std::vector<int32_t> IndexFieldNumbers() const;
  // A key buffer with the leading index fields set from `values`.
  std::vector<uint8_t> MakeKey(const std::vector<THostVariant>& values) const;
  void MasterChanged();
  // The master's values of MasterFields while the link is in force (an
  // open master through an enabled source, an index on this table); an
  // empty list otherwise.
  std::vector<THostVariant> MasterValues() const;
  // After an index switch: the master's range again, or the first record.
  void Refollow();

  std::string tableName_;
  TIndexDefs indexDefs_;
  std::string indexName_;
  std::string indexFieldNames_;
  bool temporary_ = false;
  std::string masterFields_;
  std::array<TKeyBuffer, 3> keys_;
  TKeyKind keyKind_ = kkLookup;
  // The key being edited as it was when set-key state began.
  TKeyBuffer savedKey_;
  TMasterLink masterLink_{*this};
};

}  // namespace kestrin
