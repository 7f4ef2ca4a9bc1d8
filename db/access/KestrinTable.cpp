// The table component: its cursor made from the declared definitions, the
// structural operations through private cursors, record copies with
// progress, index switching, key searches, key buffers and ranges, and the
// master-detail link.
#include "kestrin/KestrinTable.h"

#include <algorithm>
#include <mutex>
#include <random>

#include "db/access/KestrinDatabase.h"
#include "db/access/KestrinDatabaseError.h"
#include "db/access/KestrinDatabaseUse.h"
#include "db/access/KestrinDefConversions.h"
#include "db/access/KestrinEngineSession.h"
#include "db/access/KestrinErrorBoundary.h"
#include "db/access/KestrinLocalCursor.h"
#include "db/access/KestrinTableSQLExport.h"
#include "db/storage/search/KestrinSubstringIndex.h"
#include "db/storage/streams/KestrinStream.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/storage/tables/KestrinTableFile.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "kestrin/KestrinBatchMove.h"

namespace kestrin {

namespace {

// Builds the default name of a new component as "Table" followed by a random integer from 0 to
// 2147483646. For example, a draw of 17 gives "Table17". The generator is static and seeded once
// from random_device, and every table shares it, so the mutex makes each draw one at a time.
std::string RandomTableName() {
  static std::mutex lock;
  static std::mt19937 generator{std::random_device{}()};
  std::lock_guard guard(lock);
  return "Table" + std::to_string(std::uniform_int_distribution<int32_t>(0, 2147483646)(generator));
}

}  // namespace

// Holds the three engine definition lists that BuildEngineDefs fills from the declared
// definitions. Opening, creating and restructuring a table take all three together.
struct TKestrinTable::TEngineDefs {
  TKestrinFieldDefs Fields;
  TKestrinIndexDefs Indexes;
  TKestrinConstraintDefs Constraints;
};

// Each new component starts with a non-empty random name, because MakeCursor refuses an empty
// TableName.
TKestrinTable::TKestrinTable() : MemoryTableAllocBy(KestrinDefaultMemoryTableAllocBy), tableName_(RandomTableName()) {}

// Closing here means an active cursor does not outlive the component.
TKestrinTable::~TKestrinTable() { Close(); }

void TKestrinTable::SetTableName(const std::string& name) {
  // The name can change only while the table is inactive. The next cursor that MakeCursor builds
  // carries it.
  CheckInactive();
  tableName_ = name;
}

void TKestrinTable::SetTemporary(bool temporary) {
  CheckInactive();
  temporary_ = temporary;
  // Turning temporary on also moves the table to the "TEMP" database. Turning it off leaves the
  // database name as it was.
  if (temporary) SetDatabaseName("TEMP");
}

// Runs `operation` on the component's database inside KestrinBoundary and returns the operation's
// result. The table flag is held on the database use for the whole call. When `writing` is true, a
// read-only database throws before the operation runs.
template <typename F>
auto TKestrinTable::WithDatabase(F&& operation, bool writing) {
  return KestrinBoundary([&] {
    TKestrinDBFlagHold hold(*databaseUse_, dbfTable);
    TKestrinDatabase& database = *databaseUse_->Database();
    if (writing && database.ReadOnly) throw EKestrinDatabaseError("Error - database is in read only mode");
    return operation(database);
  });
}

bool TKestrinTable::Exists() {
  // An active table exists by definition. Otherwise the session handle is asked about the current
  // name.
  if (Active()) return true;
  return WithDatabase([&](TKestrinDatabase& database) { return database.Handle()->TableExists(tableName_); });
}

// ---------------------------------------------------------------------------
// Cursors

std::unique_ptr<TKestrinLocalCursor> TKestrinTable::MakeCursor() {
  // Builds an unopened cursor that copies the component's name, exclusivity, read-only, in-memory,
  // temporary and allocation settings. Callers open it in whatever way they need. It throws when
  // the name is empty or when there is no database or session handle.
  if (tableName_.empty()) throw EKestrinDatabaseError("Missing TableName property");
  TKestrinDatabase* database = databaseUse_->Database();
  if (!database || !database->Handle())
    throw EKestrinException(codes::kCreatingTableHandle, "Error creating table handle");
  auto cursor = std::make_unique<TKestrinLocalCursor>();
  cursor->Session = database->Handle();
  // The session ID is copied onto the cursor when it is built, next to the session pointer itself.
  cursor->SessionID = cursor->Session->SessionID;
  cursor->TableName = tableName_;
  cursor->Exclusive = Exclusive;
  cursor->ReadOnly = ReadOnly();
  cursor->InMemory = InMemory();
  cursor->Temporary = temporary_;
  cursor->MemoryTableAllocBy = MemoryTableAllocBy;
  return cursor;
}

void TKestrinTable::BuildEngineDefs(TEngineDefs& defs) {
  // The conversion order matters. Fields go to advanced definitions first. Indexes are converted
  // against the declared fields next, because the last step takes defs.Indexes with the temporary
  // flag and also fills defs.Constraints.
  TKestrinAdvFieldDefs advFields;
  ConvertFieldDefsToAdvFieldDefs(FieldDefs(), advFields);
  ConvertIndexDefsToKestrinIndexDefs(indexDefs_, FieldDefs(), defs.Indexes);
  ConvertAdvFieldDefsToKestrinFieldDefs(advFields, defs.Fields, defs.Indexes, temporary_, defs.Constraints);
}

std::unique_ptr<TKestrinLocalCursor> TKestrinTable::CreateHandle() {
  // Opens the component's own cursor. It copies the opened table's index definitions back and then
  // selects the chosen index.
  std::unique_ptr<TKestrinLocalCursor> cursor = MakeCursor();
  TEngineDefs defs;
  // With no declared fields, the three lists stay empty and the cursor opens the table with empty
  // definitions.
  if (FieldDefs().Count() > 0) BuildEngineDefs(defs);
  cursor->OpenTableByFieldDefs(defs.Fields, defs.Indexes, defs.Constraints);
  // The open table's own indexes are the component's from now on.
  ConvertKestrinIndexDefsToIndexDefs(cursor->IndexDefs, indexDefs_);
  // SwitchToIndex runs only after indexDefs_ holds the table's own indexes, because it resolves
  // IndexFieldNames against that list.
  SwitchToIndex(*cursor);
  return cursor;
}

std::unique_ptr<TKestrinLocalCursor> TKestrinTable::StructureCursor() {
  // Structural changes need an inactive component and a writable database. The cursor is forced
  // exclusive and writable whatever the component's own settings are.
  CheckInactive();
  TKestrinDatabase* database = databaseUse_->Database();
  if (database && database->ReadOnly) throw EKestrinDatabaseError("Error - database is in read only mode");
  std::unique_ptr<TKestrinLocalCursor> cursor = MakeCursor();
  cursor->Exclusive = true;
  cursor->ReadOnly = false;
  return cursor;
}

// Shared frame for the structural operations. Inside the boundary it checks the state and the
// name, holds the table flag, and hands `operation` a fresh exclusive cursor. That cursor is
// destroyed when the lambda returns.
template <typename F>
void TKestrinTable::WithStructureCursor(F&& operation) {
  KestrinBoundary([&] {
    CheckInactive();
    if (tableName_.empty()) throw EKestrinDatabaseError("Missing TableName property");
    TKestrinDBFlagHold hold(*databaseUse_, dbfTable);
    std::unique_ptr<TKestrinLocalCursor> cursor = StructureCursor();
    operation(*cursor);
  });
}

// ---------------------------------------------------------------------------
// Structure

void TKestrinTable::CreateTable() {
  WithStructureCursor([&](TKestrinLocalCursor& cursor) {
    TEngineDefs defs;
    // A new table takes its fields, indexes and constraints from the declared definitions.
    BuildEngineDefs(defs);
    cursor.CreateTable(defs.Fields, defs.Indexes, defs.Constraints);
  });
}

void TKestrinTable::EmptyTable() {
  WithStructureCursor([](TKestrinLocalCursor& cursor) { cursor.EmptyTable(); });
}

void TKestrinTable::DeleteTable() {
  WithStructureCursor([](TKestrinLocalCursor& cursor) { cursor.DeleteTable(); });
}

void TKestrinTable::RenameTable(const std::string& newName) {
  WithStructureCursor([&](TKestrinLocalCursor& cursor) { cursor.RenameTable(newName); });
  // The component takes the new name only after WithStructureCursor has returned from the rename.
  tableName_ = newName;
}

void TKestrinTable::SaveTableToStream(TKestrinStream& stream, TCompressionAlgorithm algorithm, uint8_t level,
                                      int32_t blockSize) {
  WithStructureCursor([&](TKestrinLocalCursor& cursor) {
    cursor.SaveTableToStream(stream, ConvertCompressionAlgorithmToKestrinCompressionAlgorithm(algorithm), level,
                             blockSize);
  });
}

void TKestrinTable::LoadTableFromStream(TKestrinStream& stream) {
  WithStructureCursor([&](TKestrinLocalCursor& cursor) {
    cursor.LoadTableFromStream(stream);
    // Loading can leave the cursor under a different table name, and the component adopts it.
    tableName_ = cursor.TableName;
  });
}

void TKestrinTable::SaveTableToFile(const std::string& fileName, TCompressionAlgorithm algorithm, uint8_t level,
                                    int32_t blockSize) {
  WithStructureCursor([&](TKestrinLocalCursor& cursor) {
    TKestrinDatabaseData& database = cursor.DatabaseData();
    // The database data lock is held from finding the table's data through writing the whole file.
    std::lock_guard guard(database.Lock());
    TKestrinTableData* table = database.FindTableData(cursor);
    if (!table)
      throw EKestrinException(codes::kTableNotFoundTableInSaveTableToStream,
                              "Table not found, table name = %s", tableName_);
    kestrin::SaveTableToFile(*table, fileName, ConvertCompressionAlgorithmToKestrinCompressionAlgorithm(algorithm),
                             level, blockSize);
  });
}

void TKestrinTable::LoadTableFromFile(const std::string& fileName) {
  WithStructureCursor([&](TKestrinLocalCursor& cursor) {
    // The file is opened for reading while others are denied writes, for as long as the load
    // lasts.
    TKestrinFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    cursor.LoadTableFromStream(stream);
    tableName_ = cursor.TableName;
  });
}

void TKestrinTable::SaveAllTablesToStream(TKestrinStream& stream, TCompressionAlgorithm algorithm, uint8_t level,
                                          int32_t blockSize) {
  CheckInactive();
  // This whole-database save is called without the writing argument. LoadAllTablesFromStream
  // passes true, so only the load is refused on a read-only database.
  WithDatabase([&](TKestrinDatabase& database) {
    database.SaveAllTablesToStream(stream, ConvertCompressionAlgorithmToKestrinCompressionAlgorithm(algorithm), level,
                                   blockSize);
  });
}

void TKestrinTable::LoadAllTablesFromStream(TKestrinStream& stream) {
  CheckInactive();
  WithDatabase([&](TKestrinDatabase& database) { database.LoadAllTablesFromStream(stream); }, true);
}

void TKestrinTable::SaveAllTablesToFile(const std::string& fileName, TCompressionAlgorithm algorithm, uint8_t level,
                                        int32_t blockSize) {
  KestrinBoundary([&] {
    // The file is produced by running SaveAllTablesToStream on the stream that ReplaceFileWith
    // supplies.
    ReplaceFileWith(fileName,
                    [&](TKestrinStream& stream) { SaveAllTablesToStream(stream, algorithm, level, blockSize); });
  });
}

void TKestrinTable::LoadAllTablesFromFile(const std::string& fileName) {
  KestrinBoundary([&] {
    TKestrinFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadAllTablesFromStream(stream);
  });
}

std::string TKestrinTable::CopyWithProgress(TKestrinDataSet& from, TKestrinDataSet& to,
                                            TKestrinTableOperation operation) {
  // Opens the table for the copy if it was closed. TKestrinOnExit closes it again on the way out,
  // including when CopyDatasets throws.
  const bool wasActive = Active();
  if (!wasActive) Open();
  TKestrinOnExit closeAgain([&] {
    if (!wasActive) Close();
  });
  TKestrinCopyProgress progress;
  // Progress is forwarded only when OnProgress is set, tagged with the import or export operation.
  // Otherwise CopyDatasets gets an empty callback.
  if (OnProgress) progress = [&](int32_t percent, bool& abort) { OnProgress(*this, percent, operation, abort); };
  return CopyDatasets(from, to, progress);
}

std::string TKestrinTable::ImportTable(TKestrinDataSet& source) { return CopyWithProgress(source, *this, tbopImport); }

std::string TKestrinTable::ExportTable(TKestrinDataSet& destination) {
  return CopyWithProgress(*this, destination, tbopExport);
}

int64_t TKestrinTable::BatchMove(TKestrinDataSet& source, TKestrinBatchMode mode) {
  // This array is indexed by `mode`, so the batch modes must keep this order: append, update,
  // append-update, copy, delete. For example, the mode with value 2 reports tbopBatchAppendUpdate.
  static constexpr TKestrinTableOperation kOperations[] = {tbopBatchAppend, tbopBatchUpdate, tbopBatchAppendUpdate,
                                                           tbopBatchCopy, tbopBatchDelete};
  TKestrinBatchMove move;
  move.Source = &source;
  move.Destination = this;
  move.Mode = mode;
  if (OnProgress)
    move.OnProgress = [&](double progress, bool& abort) { OnProgress(*this, progress, kOperations[mode], abort); };
  move.Execute();
  // Returns the number of records the move reports as moved.
  return move.MovedCount();
}

void TKestrinTable::RenameField(const std::string& oldName, const std::string& newName) {
  WithStructureCursor([&](TKestrinLocalCursor& cursor) { cursor.RenameField(oldName, newName); });
  // The declared field definition is renamed as well, when one exists, so that later
  // BuildEngineDefs calls use the new name.
  if (TFieldDef* declared = FieldDefs().Find(oldName)) declared->Name = newName;
}

void TKestrinTable::DeleteConstraint(const std::string& name, bool force) {
  WithStructureCursor([&](TKestrinLocalCursor& cursor) { cursor.DeleteConstraint(name, force); });
}

void TKestrinTable::RestructureTable() {
  // Applies the current declared fields, indexes and constraints to the existing table.
  WithStructureCursor([&](TKestrinLocalCursor& cursor) {
    TEngineDefs defs;
    BuildEngineDefs(defs);
    cursor.RestructureTable(defs.Fields, defs.Indexes, defs.Constraints);
  });
}

void TKestrinTable::RepairTable() {
  WithStructureCursor([](TKestrinLocalCursor& cursor) { cursor.RepairTable(); });
}

std::string TKestrinTable::ExportTableToSQL(const TKestrinSQLExportOptions& options) {
  // An active table exports through its open cursor. Otherwise an unopened cursor is built under
  // the database flag and dropped after the export.
  if (Active()) return KestrinBoundary([&] { return cursor_->ExportTableToSQL(options); });
  return WithDatabase([&](TKestrinDatabase&) { return MakeCursor()->ExportTableToSQL(options); });
}

std::vector<std::string> TKestrinTable::GetTableNames() {
  return WithDatabase([](TKestrinDatabase& database) {
    std::vector<std::string> names;
    // Without a session handle, the result is an empty list rather than an error.
    if (database.Handle()) database.Handle()->GetTablesList(names);
    return names;
  });
}

// Active tables run `operation` on their own cursor. Inactive ones open an exclusive structure
// cursor with the declared definitions. In both cases indexDefs_ is refreshed from the cursor
// afterwards, so GetIndexNames and SwitchToIndex see the change.
template <typename F>
void TKestrinTable::WithIndexCursor(F&& operation) {
  if (Active()) {
    KestrinBoundary([&] { operation(*cursor_); });
    ConvertKestrinIndexDefsToIndexDefs(cursor_->IndexDefs, indexDefs_);
    return;
  }
  WithStructureCursor([&](TKestrinLocalCursor& cursor) {
    TEngineDefs defs;
    BuildEngineDefs(defs);
    cursor.OpenTableByFieldDefs(defs.Fields, defs.Indexes, defs.Constraints);
    operation(cursor);
    ConvertKestrinIndexDefsToIndexDefs(cursor.IndexDefs, indexDefs_);
  });
}

void TKestrinTable::AddIndex(const std::string& name, const std::string& fields, TIndexOptions options,
                             const std::string& descFields, const std::string& caseInsFields) {
  TKestrinIndexDef def;
  // Validation happens before any cursor is touched. The name must be non-empty, and each listed
  // field must be among the declared FieldDefs rather than the fields of the open table.
  KestrinBoundary([&] {
    if (name.empty()) throw EKestrinException(codes::kAddIndexInvalidName, "Invalid index name '%s'", name);
    for (const std::string& field : GetNamesList(fields))
      if (FieldDefs().IndexOf(field) < 0)
        throw EKestrinException(codes::kAddIndexFieldNotFound, "Cannot find index field '%s'", field);
    FillKestrinIndexDef(def, name, fields, FieldDefs(), caseInsFields, descFields, options);
  });
  WithIndexCursor([&](TKestrinLocalCursor& cursor) { cursor.AddIndex(def); });
}

void TKestrinTable::DeleteIndex(const std::string& name) {
  WithIndexCursor([&](TKestrinLocalCursor& cursor) { cursor.DeleteIndex(name); });
  // Only an active table has a selection to repair. If the deleted index was the selected one, the
  // name is cleared and the cursor resynchronised.
  if (!Active()) return;
  if (SameName(indexName_, name)) indexName_.clear();
  Resync(0);
}

void TKestrinTable::AddSubstringIndex(const std::string& name, const std::string& fieldName) {
  WithIndexCursor([&](TKestrinLocalCursor& cursor) { cursor.TableData()->AddSubstringIndex(name, fieldName); });
}

void TKestrinTable::DeleteSubstringIndex(const std::string& name) {
  WithIndexCursor([&](TKestrinLocalCursor& cursor) { cursor.TableData()->DeleteSubstringIndex(name); });
}

bool TKestrinTable::HasSubstringIndex(const std::string& name) {
  bool found = false;
  WithIndexCursor([&](TKestrinLocalCursor& cursor) {
    // A table that has no substring indexes at all reports false.
    const kestrin::TKestrinSubstringIndexes* indexes = cursor.TableData()->SubstringIndexesIfAny();
    found = indexes && indexes->Find(name);
  });
  return found;
}

void TKestrinTable::DeleteAllIndexes() {
  WithIndexCursor([&](TKestrinLocalCursor& cursor) { cursor.DeleteAllIndexes(); });
  if (!Active()) return;
  // After every index is deleted, no index name remains selected and the cursor is resynchronised.
  indexName_.clear();
  Resync(0);
}

std::string TKestrinTable::FindIndex(const std::string& fields, const std::string& descFields,
                                     const std::string& caseInsFields) {
  std::vector<std::string> names, sortWords, caseWords;
  KestrinBoundary([&] {
    TKestrinIndexDef wanted;
    // A throwaway definition named "FindIndex" is built only to resolve the field, direction and
    // case lists into columns. For columns A and B with B descending, the result is names [A, B],
    // sort words [ASC, DESC] and case words [CASE, CASE].
    FillKestrinIndexDef(wanted, "FindIndex", fields, FieldDefs(), caseInsFields, descFields, TIndexOptions{});
    for (int32_t i = 0; i < wanted.GetColumnCount(); ++i) {
      const TKestrinIndexColumn& column = *wanted.GetIndexColumn(i);
      names.push_back(column.Name);
      sortWords.push_back(column.Descending ? "DESC" : "ASC");
      caseWords.push_back(column.CaseInsensitive ? "NO_CASE" : "CASE");
    }
  });
  std::string found;
  // The cursor matches the three parallel lists against the table's indexes and returns the
  // matching index name.
  WithIndexCursor([&](TKestrinLocalCursor& cursor) { found = cursor.FindIndex(names, sortWords, caseWords); });
  return found;
}

std::vector<std::string> TKestrinTable::GetIndexNames() const {
  std::vector<std::string> names;
  // Reads from indexDefs_, which mirrors the cursor after each index operation.
  for (int32_t i = 0; i < indexDefs_.Count(); ++i) names.push_back(indexDefs_[i].Name);
  return names;
}

int32_t TKestrinTable::CursorFieldNo(const std::string& fieldName) const {
  // Resolves a name in the open cursor's field definitions. A negative number becomes a
  // field-not-found error.
  int32_t fieldNo = cursor_->FieldDefs.GetDefNumberByName(fieldName);
  if (fieldNo < 0) throw EKestrinDatabaseError(SFieldNotFound, fieldName);
  return fieldNo;
}

int64_t TKestrinTable::LastAutoincValue(const std::string& fieldName) {
  // The autoincrement counter is reached only through an active cursor.
  CheckActive();
  return KestrinBoundary([&] {
    return cursor_->LastAutoincValue(CursorFieldNo(fieldName));
  });
}

void TKestrinTable::SetLastAutoincValue(const std::string& fieldName, int64_t value) {
  CheckActive();
  KestrinBoundary([&] {
    cursor_->SetLastAutoincValue(CursorFieldNo(fieldName), value);
  });
}

// ---------------------------------------------------------------------------
// Indexes, keys and ranges

void TKestrinTable::SwitchToIndex(TKestrinLocalCursor& cursor) {
  // An explicit index name wins. Otherwise the field names are resolved to an index among
  // indexDefs_, and if there are no field names either, an empty name is passed. The range and
  // both range keys are cleared because they were built for the previous index.
  std::string name = indexName_;
  if (name.empty() && !indexFieldNames_.empty()) {
    const TIndexDef* index = indexDefs_.GetIndexForFields(indexFieldNames_, false);
    if (!index) throw EKestrinException(codes::kCannotFindIndex, "Cannot find index %s", indexFieldNames_);
    name = index->Name;
  }
  cursor.ResetRange();
  ClearRangeKeys();
  cursor.SetIndexName(name);
}

void TKestrinTable::ChangeIndex(const std::string& name, const std::string& fields) {
  // The old selection is kept for restoring. An active table must be in browse mode before the
  // index changes.
  std::string oldName = indexName_, oldFields = indexFieldNames_;
  if (Active()) CheckBrowseMode();
  indexName_ = name;
  indexFieldNames_ = fields;
  // An inactive table only records the choice, and CreateHandle applies it when the table opens.
  if (!Active()) return;
  {
    // An index the table cannot switch to leaves the old one chosen.
    TKestrinOnFailure keepOld([&] {
      indexName_ = std::move(oldName);
      indexFieldNames_ = std::move(oldFields);
    });
    KestrinBoundary([&] { SwitchToIndex(*cursor_); });
  }
  // This is reached only when the switch succeeded. It reapplies the master range or moves to the
  // first record.
  Refollow();
}

// Setting the index name clears the field names, and the other setter does the reverse, so
// SwitchToIndex never sees both.
void TKestrinTable::SetIndexName(const std::string& name) { ChangeIndex(name, ""); }

void TKestrinTable::SetIndexFieldNames(const std::string& fields) { ChangeIndex("", fields); }

std::vector<int32_t> TKestrinTable::IndexFieldNumbers() const {
  // Maps the active index's columns to cursor field numbers in column order, so an index on B then
  // A yields B's number and then A's. It throws when no index is active.
  if (!cursor_ || cursor_->IndexID < 0) throw EKestrinDatabaseError("No index currently active");
  const TKestrinIndexDef* index =
      static_cast<const TKestrinIndexDef*>(cursor_->IndexDefs.GetDefByObjectId(cursor_->IndexID));
  if (!index) throw EKestrinDatabaseError("No index currently active");
  std::vector<int32_t> numbers;
  for (int32_t i = 0; i < index->GetColumnCount(); ++i)
    numbers.push_back(cursor_->FieldDefs.GetDefNumberByName(index->GetIndexColumn(i)->Name));
  return numbers;
}

std::vector<uint8_t> TKestrinTable::MakeKey(const std::vector<THostVariant>& values) const {
  std::vector<int32_t> numbers = IndexFieldNumbers();
  // Fewer values than index columns make a partial key. More values throw.
  if (values.size() > numbers.size())
    throw EKestrinException(codes::kProjectionListLengthsDiffer,
                            "Error - different lists length. L1 = %d, L2 = %d",
                            static_cast<int32_t>(numbers.size()), static_cast<int32_t>(values.size()));
  // The key is a record-sized buffer prepared by the cursor. Only the first values.size() index
  // fields are written into it, so for a two-column index with one value, only the first column is
  // set.
  std::vector<uint8_t> key(static_cast<size_t>(cursor_->RecordBufferSize()), 0);
  cursor_->InternalInitKeyBuffer(key.data());
  std::vector<std::unique_ptr<TKestrinVariant>> engine = EngineValues(values);
  for (size_t i = 0; i < engine.size(); ++i) cursor_->SetFieldValue(*engine[i], numbers[i], true, key.data());
  return key;
}

// The key is taken by value and moved into the cursor's KeyBuffer, with `count` as the number of
// key columns searched.
bool TKestrinTable::SeekKeyBuffer(std::vector<uint8_t> key, int32_t count, TKestrinSearchCondition condition) {
  // Not finding the key, or failing to search, leaves the cursor where it
  // was.
  const TKestrinCursorPosition position = cursor_->Position();
  bool found = false;
  {
    TKestrinOnExit back([&] {
      if (!found) cursor_->SetPosition(position);
    });
    found = KestrinBoundary([&] {
      cursor_->KeyBuffer = std::move(key);
      cursor_->KeyColumnCount = count;
      return cursor_->FindKey(condition);
    });
  }
  // The inner scope ends before this point, so any restore has already happened before the dataset
  // moves to the found record.
  if (found) MoveToCursorRecord();
  return found;
}

bool TKestrinTable::SeekKey(const std::vector<THostVariant>& values, TKestrinSearchCondition condition) {
  CheckActive();
  CheckBrowseMode();
  std::vector<uint8_t> key = KestrinBoundary([&] { return MakeKey(values); });
  // The number of key columns searched is the number of values given.
  return SeekKeyBuffer(std::move(key), static_cast<int32_t>(values.size()), condition);
}

void TKestrinTable::EnterSetKey(TKeyKind kind, bool clear) {
  CheckActive();
  // Moving from one key buffer to another keeps what was set in the first.
  if (State() == dsSetKey) SetState(dsBrowse);
  CheckBrowseMode();
  IndexFieldNumbers();  // "No index currently active" without one
  TKeyBuffer& key = keys_[kind];
  // A copy of the key is kept so that InternalCancelKey can undo this editing session.
  savedKey_ = key;
  // The buffer is rebuilt when asked to clear it or when its size no longer matches the record
  // buffer, which is also the case for a key that has never been used.
  if (clear || key.Data.size() != static_cast<size_t>(cursor_->RecordBufferSize())) {
    key.Data.assign(static_cast<size_t>(cursor_->RecordBufferSize()), 0);
    cursor_->InternalInitKeyBuffer(key.Data.data());
    key.Exclusive = false;
    key.FieldCount = 0;
    key.FieldsSet = 0;
    key.Modified = true;
  }
  // The kind is set before entering dsSetKey, so that GetActiveRecordBuffer and SetFieldData write
  // into this key.
  keyKind_ = kind;
  SetState(dsSetKey);
}

// The Set variants start from an empty key, while the Edit variants keep what the key already
// holds.
void TKestrinTable::SetKey() { EnterSetKey(kkLookup, true); }

void TKestrinTable::EditKey() { EnterSetKey(kkLookup, false); }

void TKestrinTable::SetRangeStart() { EnterSetKey(kkRangeStart, true); }

void TKestrinTable::SetRangeEnd() { EnterSetKey(kkRangeEnd, true); }

void TKestrinTable::EditRangeStart() { EnterSetKey(kkRangeStart, false); }

void TKestrinTable::EditRangeEnd() { EnterSetKey(kkRangeEnd, false); }

// Restores the key that was saved when EnterSetKey began.
void TKestrinTable::InternalCancelKey() { keys_[keyKind_] = std::move(savedKey_); }

void TKestrinTable::LeaveSetKey() {
  CheckActive();
  // Leaving is allowed only from set-key state. Browse mode follows.
  if (State() != dsSetKey) throw EKestrinDatabaseError(SNotEditing);
  SetState(dsBrowse);
}

bool TKestrinTable::GotoKey() {
  LeaveSetKey();
  const TKeyBuffer& key = keys_[kkLookup];
  // Searches for an exact match with the lookup key.
  return SeekKeyBuffer(key.Data, key.FieldCount, scEqual);
}

void TKestrinTable::GotoNearest() {
  LeaveSetKey();
  const TKeyBuffer& key = keys_[kkLookup];
  // An exclusive key searches strictly after the key. When nothing qualifies, the table moves to
  // the last record.
  if (!SeekKeyBuffer(key.Data, key.FieldCount, key.Exclusive ? scGreater : scGreaterEqual)) Last();
}

uint8_t* TKestrinTable::GetActiveRecordBuffer() {
  // While a key is being set, field reads and writes go to the current key buffer instead of a
  // record.
  return State() == dsSetKey ? keys_[keyKind_].Data.data() : TKestrinDataSet::GetActiveRecordBuffer();
}

void TKestrinTable::SetFieldData(const TKestrinField& field, uint8_t* buffer, const TKestrinVariant& value) {
  if (State() != dsSetKey) {
    TKestrinDataSet::SetFieldData(field, buffer, value);
    return;
  }
  // In set-key state, only fields of the active index may be written.
  std::vector<int32_t> numbers = IndexFieldNumbers();
  int32_t tableNo = KestrinBoundary([&] { return cursor_->TableFieldNo(field.FieldNo() - 1); });
  auto at = std::find(numbers.begin(), numbers.end(), tableNo);
  if (at == numbers.end())
    throw EKestrinException(codes::kFieldNotCurrentIndex, "Field %s is not in the current index",
                            field.FieldName());
  TKestrinDataSet::SetFieldData(field, buffer, value);
  TKeyBuffer& key = keys_[keyKind_];
  key.Modified = true;
  // FieldsSet grows to the highest index position written so far. With an index on (A, B, C),
  // writing B gives 2, and writing A afterwards leaves it at 2.
  key.FieldsSet = std::max(key.FieldsSet, static_cast<int32_t>(at - numbers.begin()) + 1);
}

bool TKestrinTable::FindKey(const std::vector<THostVariant>& values) { return SeekKey(values, scEqual); }

void TKestrinTable::FindNearest(const std::vector<THostVariant>& values) {
  // When no key is equal or greater, the table moves to the last record.
  if (!SeekKey(values, scGreaterEqual)) Last();
}

void TKestrinTable::FillKey(TKeyKind kind, const std::vector<THostVariant>& values) {
  TKeyBuffer& key = keys_[kind];
  // FieldCount stays 0, so ApplyRange counts the FieldsSet values, which is the number of values
  // given.
  key.Data = MakeKey(values);
  key.Exclusive = false;
  key.FieldCount = 0;
  key.FieldsSet = static_cast<int32_t>(values.size());
  key.Modified = true;
}

void TKestrinTable::SetRange(const std::vector<THostVariant>& startValues, const std::vector<THostVariant>& endValues) {
  CheckActive();
  CheckBrowseMode();
  // Both keys are built inside one boundary before the range is applied.
  KestrinBoundary([&] {
    FillKey(kkRangeStart, startValues);
    FillKey(kkRangeEnd, endValues);
  });
  ApplyRange();
}

void TKestrinTable::ApplyRange() {
  CheckActive();
  // Calling this from set-key state finishes the key editing first.
  if (State() == dsSetKey) SetState(dsBrowse);
  CheckBrowseMode();
  TKeyBuffer& start = keys_[kkRangeStart];
  TKeyBuffer& end = keys_[kkRangeEnd];
  // The engine range changes only when a key was modified since the last apply. Either way, the
  // table then moves to the first record.
  if (start.Modified || end.Modified) {
    // An end with no field set leaves its side of the range open.
    auto count = [](const TKeyBuffer& key) { return key.FieldCount > 0 ? key.FieldCount : key.FieldsSet; };
    const int32_t startCount = count(start), endCount = count(end);
    KestrinBoundary([&] {
      cursor_->ApplyRange(startCount > 0 ? start.Data.data() : nullptr, endCount > 0 ? end.Data.data() : nullptr,
                          start.Exclusive, end.Exclusive, startCount, endCount);
    });
    start.Modified = end.Modified = false;
  }
  First();
}

void TKestrinTable::ClearRangeKeys() {
  // Both range keys return to their default, unmodified state.
  keys_[kkRangeStart] = {};
  keys_[kkRangeEnd] = {};
}

void TKestrinTable::CancelRange() {
  CheckActive();
  CheckBrowseMode();
  // The engine range and both range keys are dropped, and the table moves to the first record.
  cursor_->ResetRange();
  ClearRangeKeys();
  First();
}

// ---------------------------------------------------------------------------
// Master-detail

void TKestrinTable::Refollow() {
  // With a master, the master's range is reapplied. Without one, the table moves to the first
  // record.
  if (MasterSource())
    MasterChanged();
  else
    First();
}

void TKestrinTable::SetMasterSource(TKestrinDataSource* source) {
  // A link that would make the master depend on this table is refused before connecting. The range
  // then follows the new master.
  CheckMasterNotCircular(source, this);
  masterLink_.SetDataSource(source);
  MasterChanged();
}

void TKestrinTable::SetMasterFields(const std::string& fields) {
  // The range follows the new master field list at once.
  masterFields_ = fields;
  MasterChanged();
}

// Returns one value per master field name, read from the master's current record. The list is
// empty when there is no master, the link or the master is inactive, or no cursor or index exists.
std::vector<THostVariant> TKestrinTable::MasterValues() const {
  std::vector<THostVariant> values;
  TKestrinDataSetBase* master = masterLink_.DataSet();
  // Without an index there is nothing to range on until one is chosen.
  if (!master || !masterLink_.Active() || !master->Active() || !cursor_ || cursor_->IndexID < 0) return values;
  for (const std::string& name : GetNamesList(masterFields_)) values.push_back(master->FieldByName(name).AsVariant());
  return values;
}

void TKestrinTable::MasterChanged() {
  // Following happens only in browse mode on an active table.
  if (!Active() || State() != dsBrowse) return;
  std::vector<THostVariant> values = MasterValues();
  if (values.empty()) {
    // With no master values, an applied range is cancelled rather than narrowed.
    if (cursor_->IsRangeApplied()) CancelRange();
    return;
  }
  // Equal start and end keys limit the detail to records whose leading index fields match the
  // master's current values.
  SetRange(values, values);
}

void TKestrinTable::InternalInitRecord(uint8_t* buffer) {
  TKestrinDataSet::InternalInitRecord(buffer);
  // A new detail record is pre-filled with the master values, written into the leading index
  // fields.
  std::vector<THostVariant> values = MasterValues();
  if (values.empty()) return;
  KestrinBoundary([&] {
    std::vector<int32_t> numbers = IndexFieldNumbers();
    std::vector<std::unique_ptr<TKestrinVariant>> engine = EngineValues(values);
    // The loop stops at the shorter of the value list and the index column list, so extra master
    // fields are left unused.
    for (size_t i = 0; i < engine.size() && i < numbers.size(); ++i)
      cursor_->SetFieldValue(*engine[i], numbers[i], true, buffer);
  });
}

}  // namespace kestrin
