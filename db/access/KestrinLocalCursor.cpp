// The local cursor: opening and structural work under the database data's
// lock, and record work passed to the table data.
#include "db/access/KestrinLocalCursor.h"

#include <cstring>
#include <mutex>

#include "db/access/KestrinDatabaseError.h"
#include "db/access/KestrinEngineSession.h"
#include "db/access/KestrinTableSQLExport.h"
#include "db/sql/KestrinExpression.h"
#include "db/storage/streams/KestrinBLOBAccess.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinVariant.h"

namespace kestrin {

TKestrinLocalCursor::TKestrinLocalCursor() = default;

// Destruction detaches from the table through CloseTable. Anything that call throws is caught,
// because an exception leaving a destructor would end the program.
TKestrinLocalCursor::~TKestrinLocalCursor() {
  try {
    CloseTable();
  } catch (...) {
    // Closing a table only leaves its list of open cursors; nothing to report.
  }
}

// Every database-level operation reaches the database data through the session. A cursor with no
// session, or whose session is not connected, fails here with "Nil pointer occured".
TKestrinDatabaseData& TKestrinLocalCursor::DatabaseData() const {
  TKestrinDatabaseData* database = Session ? Session->DatabaseData() : nullptr;
  if (!database) throw EKestrinException(codes::kNilPointerOccuredInDatabaseData, "Nil pointer occured");
  return *database;
}

// This guard is used by the record and index work. It passes only after AttachTable has run and
// before CloseTable clears both the flag and the pointer.
void TKestrinLocalCursor::CheckOpen() const {
  if (!isOpen_ || !table_)
    throw EKestrinException(codes::kCursorNotOpen, "Table is not opened, table name = %s", TableName);
}

// Each caller passes its own error code, so the "Table not found" report tells which operation
// failed. The lookup goes by this cursor's state, and the callers already hold the database lock.
TKestrinTableData& TKestrinLocalCursor::FindTable(int32_t code) const {
  TKestrinTableData* table = DatabaseData().FindTableData(*this);
  if (!table) throw EKestrinException(code, "Table not found, table name = %s", TableName);
  return *table;
}

void TKestrinLocalCursor::AttachTable(TKestrinTableData& table, bool borrowed) {
  // The session id is copied before OpenTable, so the table registers the cursor under the current
  // session.
  SessionID = Session ? Session->SessionID : SessionID;
  table.OpenTable(*this);
  table_ = &table;
  borrowed_ = borrowed;
  isOpen_ = true;
  // The guard is armed only after isOpen_ is set, because CloseTable does nothing while isOpen_ is
  // false. If UpdateTableDefinitions or SetIndexName throws, the cursor leaves the table's open
  // list again.
  TKestrinOnFailure detach([&] { CloseTable(); });
  UpdateTableDefinitions();
  // The requested index name is applied again against the definitions just loaded; an unknown name
  // throws and the guard detaches the cursor.
  SetIndexName(IndexName);
  BeforeFirst = true;
  AfterLast = false;
}

void TKestrinLocalCursor::OpenTableByFieldDefs(const TKestrinFieldDefs& fieldDefs, const TKestrinIndexDefs& indexDefs,
                                               const TKestrinConstraintDefs& constraintDefs) {
  // Opening a cursor that is already open does nothing, even when different definitions are
  // passed.
  if (isOpen_) return;
  TKestrinDatabaseData& database = DatabaseData();
  std::lock_guard guard(database.Lock());
  SessionID = Session->SessionID;
  TKestrinTableData* table = database.FindTableData(*this);
  if (!table) {
    // A missing table is created from the given definitions only for a non-temporary in-memory
    // cursor; every other cursor needs the table to exist.
    if (!InMemory || Temporary)
      throw EKestrinException(codes::kTableNotFoundTableInOpenTableByFieldDefs,
                              "Table not found, table name = %s", TableName);
    table = database.CreateTableData(*this);
    // If CreateTable throws, the table data just made is freed, so the database list keeps no
    // half-built table.
    TKestrinOnFailure freeTable([&] { database.FreeTableData(table); });
    table->CreateTable(*this, fieldDefs, indexDefs, constraintDefs);
  }
  // The table is not borrowed, so a later close goes through the table's unqualified CloseTable
  // rather than the base-class one.
  AttachTable(*table, false);
}

// This opens table data the caller already holds, as ExportTableToSQL does. It makes no database
// lookup, takes no lock, and takes the cursor's name from the table.
void TKestrinLocalCursor::OpenTable(TKestrinTableData& table) {
  if (isOpen_) return;
  TableName = table.TableName();
  AttachTable(table, true);
}

void TKestrinLocalCursor::CloseTable() {
  if (!isOpen_) return;
  // The flags are cleared before the table is told, so a repeated call, or one made while this
  // close is under way, finds the cursor closed. Filters, range, bitmap, buffer copies and blob
  // streams are dropped as well, so nothing of the old view stays.
  isOpen_ = false;
  TKestrinTableData* table = table_;
  table_ = nullptr;
  Filter = nullptr;
  SQLFilter = nullptr;
  filter_.reset();
  Range = {};
  Distinct = {};
  RecordBitmap.Clear();
  oldBuffer_.clear();
  savedBuffer_.clear();
  blobStreams_.clear();
  // A borrowed table only forgets this cursor; its owner decides when the
  // table data goes.
  if (borrowed_)
    table->TKestrinTableData::CloseTable(*this);
  else
    table->CloseTable(*this);
}

void TKestrinLocalCursor::UpdateTableDefinitions() {
  CheckOpen();
  // The index, constraint and field definitions are copied under the table's lock. Every
  // structural change below calls this, so the cursor's copies follow the table.
  std::lock_guard guard(table_->Lock());
  IndexDefs.Assign(table_->IndexDefs());
  ConstraintDefs.Assign(table_->ConstraintDefs());
  InitFieldDefs(table_->FieldDefs());
}

void TKestrinLocalCursor::CreateTable(const TKestrinFieldDefs& fieldDefs, const TKestrinIndexDefs& indexDefs,
                                      const TKestrinConstraintDefs& constraintDefs) {
  CloseTable();
  TKestrinDatabaseData& database = DatabaseData();
  std::lock_guard guard(database.Lock());
  SessionID = Session->SessionID;
  // Any table of this name is deleted first (second argument true), and only then is new table
  // data made for the name.
  if (TKestrinTableData* existing = database.FindTableData(*this)) existing->DeleteTable(SessionID, true, false);
  TKestrinIndexDefs indexes;
  indexes.Assign(indexDefs);
  // The root page numbers are reset to -1 on a copy, so the caller's definitions stay unchanged.
  for (int32_t i = 0; i < indexes.GetCount(); ++i) indexes.GetIndexDef(i)->RootPageNo = -1;
  TKestrinTableData* table = database.CreateTableData(*this);
  TKestrinOnFailure freeTable([&] { database.FreeTableData(table); });
  table->CreateTable(*this, fieldDefs, indexes, constraintDefs);
}

void TKestrinLocalCursor::DeleteTable() {
  CloseTable();
  // Deleting, renaming a table and renaming a field are refused inside a transaction.
  // RefuseInsideTransaction lets in-memory and temporary cursors through.
  RefuseInsideTransaction(codes::kInsideTransactionInDeleteTable);
  TKestrinDatabaseData& database = DatabaseData();
  std::lock_guard guard(database.Lock());
  FindTable(codes::kTableNotFoundInDeleteTable).DeleteTable(Session->SessionID, false, false);
}

void TKestrinLocalCursor::RefuseInsideTransaction(int32_t code) const {
  if (!InMemory && !Temporary && Session && Session->GetInTransaction())
    throw EKestrinException(code, "Cannot perform this operation inside a transaction");
}

void TKestrinLocalCursor::EmptyTable() {
  CloseTable();
  TKestrinDatabaseData& database = DatabaseData();
  std::lock_guard guard(database.Lock());
  FindTable(codes::kTableNotFoundInEmptyTable).EmptyTable(*this);
}

void TKestrinLocalCursor::RenameTable(const std::string& newName) {
  CloseTable();
  RefuseInsideTransaction(codes::kInsideTransactionInRenameTable);
  TKestrinDatabaseData& database = DatabaseData();
  std::lock_guard guard(database.Lock());
  FindTable(codes::kCannotRenameTableTableOpen).RenameTable(*this, newName);
  // The cursor takes the new name only after RenameTable returns, so a failed rename leaves it
  // naming the old table.
  TableName = newName;
}

void TKestrinLocalCursor::SaveTableToStream(TKestrinStream& stream, TKestrinCompressionAlgorithm algorithm,
                                            uint8_t level, int32_t blockSize) {
  CloseTable();
  TKestrinDatabaseData& database = DatabaseData();
  std::lock_guard guard(database.Lock());
  FindTable(codes::kTableNotFoundTableInSaveTableToStream)
      .SaveTableToStream(stream, algorithm, level, blockSize);
}

void TKestrinLocalCursor::LoadTableFromStream(TKestrinStream& stream) {
  CloseTable();
  TKestrinDatabaseData& database = DatabaseData();
  std::lock_guard guard(database.Lock());
  // The stream's table is read into fresh table data and only then takes
  // the place of the table of its name, so a failed load changes nothing
  // and no two tables ever share a name.
  TKestrinCursorState loading;
  // A separate cursor state carries the name, session and allocation setting into CreateTableData,
  // so this cursor's own state is not touched by the load.
  loading.TableName = TableName;
  loading.SessionID = Session->SessionID;
  loading.MemoryTableAllocBy = MemoryTableAllocBy;
  TKestrinTableData* table = database.CreateTableData(loading);
  {
    TKestrinOnFailure freeTable([&] { database.FreeTableData(table); });
    table->LoadTableFromStream(stream);
    // The new table data comes last in the database's list, so a table of
    // the loaded name found first is the one it replaces.
    loading.TableName = table->TableName();
    TKestrinTableData* replaced = database.FindTableData(loading);
    // The check `replaced != table` matters when no older table has the loaded name, because then
    // the lookup finds the fresh data itself.
    if (replaced && replaced != table) replaced->DeleteTable(loading.SessionID, true, false);
  }
  // The cursor takes the name stored in the stream, which may differ from the name it had before.
  TableName = table->TableName();
}

void TKestrinLocalCursor::RenameField(const std::string& oldName, const std::string& newName) {
  CloseTable();
  RefuseInsideTransaction(codes::kInsideTransactionInRenameField);
  TKestrinDatabaseData& database = DatabaseData();
  std::lock_guard guard(database.Lock());
  FindTable(codes::kTableNotFoundInRenameField).RenameField(*this, oldName, newName);
}

void TKestrinLocalCursor::DeleteConstraint(const std::string& name, bool force) {
  TKestrinDatabaseData& database = DatabaseData();
  std::lock_guard guard(database.Lock());
  // This works with the cursor open or closed: an open cursor uses its own table, a closed one
  // looks the table up. Either way the cursor must be in exclusive mode.
  TKestrinTableData& table = table_ ? *table_ : FindTable(codes::kTableNotFoundTableInDeleteConstraint);
  if (!Exclusive)
    throw EKestrinException(codes::kTableNotOpenedExclusiveMode,
                            "Error - table '%s' is not opened in exclusive mode", TableName);
  table.DeleteConstraint(*this, name, force, false);
  // A closed cursor keeps no definitions, so there is nothing to refresh.
  if (!table_) return;
  UpdateTableDefinitions();
  // A primary or unique key takes its index along.
  if (IndexID >= 0 && !IndexDefs.GetDefByObjectId(IndexID)) SetIndexName("");
}

void TKestrinLocalCursor::RestructureTable(const TKestrinFieldDefs& fieldDefs, const TKestrinIndexDefs& indexDefs,
                                           const TKestrinConstraintDefs& constraintDefs) {
  CloseTable();
  TKestrinDatabaseData& database = DatabaseData();
  std::lock_guard guard(database.Lock());
  TKestrinTableData& table = FindTable(codes::kTableNotFoundInRestructureTable);
  // Definitions made from a declaration carry no object ids; a field keeps
  // its values when its name stays.
  TKestrinFieldDefs fields;
  fields.Assign(fieldDefs);
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    TKestrinFieldDef& field = *fields.GetFieldDef(i);
    // A field that has an id keeps it; only a field without one takes the id of the old field of
    // the same name. For example, a declared "Price" takes the old Price's id, while a new "Tax"
    // stays without an id.
    if (field.ObjectID >= 0) continue;
    if (const TKestrinMetaObjectDef* old = table.FieldDefs().GetDefByName(field.Name)) field.ObjectID = old->ObjectID;
  }
  table.RestructureTable(*this, fields, indexDefs, constraintDefs);
}

void TKestrinLocalCursor::RepairTable() {
  CloseTable();
  TKestrinDatabaseData& database = DatabaseData();
  std::lock_guard guard(database.Lock());
  TKestrinTableData& table = FindTable(codes::kTableNotFoundInRepairTable);
  // The table's own definitions keep every object id, so the rebuild
  // copies each record whole into a fresh record store and fresh indexes.
  TKestrinFieldDefs fields;
  TKestrinIndexDefs indexes;
  TKestrinConstraintDefs constraints;
  fields.Assign(table.FieldDefs());
  indexes.Assign(table.IndexDefs());
  constraints.Assign(table.ConstraintDefs());
  table.RestructureTable(*this, fields, indexes, constraints);
}

std::string TKestrinLocalCursor::ExportTableToSQL(const TKestrinSQLExportOptions& options) {
  TKestrinDatabaseData& database = DatabaseData();
  std::lock_guard guard(database.Lock());
  TKestrinTableData& table = table_ ? *table_ : FindTable(codes::kTableNotFoundInExportTableToSQL);
  // The locks are taken in order: the database lock first, then the table's.
  std::lock_guard tableGuard(table.Lock());
  const TKestrinTableScript script(table.TableName(), table.FieldDefs(), table.IndexDefs(),
                                   table.ConstraintDefs(), options);
  std::string text = script.CreateTable();
  // Without IndexesAfterRecords, the index statements follow the table statement; with it, they
  // come after the inserts at the end.
  if (!options.IndexesAfterRecords) text += script.CreateIndexes();
  if (options.InsertRecords) {
    // A cursor of its own reads the records, so that this one keeps its
    // place.
    TKestrinLocalCursor reader;
    reader.Session = Session;
    // OpenTable adds the reader to the table's open cursors, and the reader's destructor closes it
    // again when the function returns.
    reader.OpenTable(table);
    std::vector<uint8_t> buffer = reader.AllocateRecordBuffer();
    reader.RecordBuffer = buffer.data();
    std::vector<TKestrinVariant> values(static_cast<size_t>(reader.FieldDefs.GetCount()));
    reader.InternalFirst();
    while (reader.GetRecordBuffer(grmNext) == grrOK) {
      for (int32_t i = 0; i < reader.FieldDefs.GetCount(); ++i)
        reader.GetFieldValue(values[static_cast<size_t>(i)], i, true);
      text += script.Insert(values);
    }
  }
  if (options.IndexesAfterRecords) text += script.CreateIndexes();
  return text;
}

void TKestrinLocalCursor::AddIndex(const TKestrinIndexDef& indexDef) {
  CheckOpen();
  // The check uses the cursor's copy of the definitions, as the last UpdateTableDefinitions left
  // it.
  if (IndexDefs.IsIndexExists(indexDef.Name))
    throw EKestrinException(codes::kCannotCreateIndexIndexAlready,
                            "Cannot create index '%s'. Index already exists", indexDef.Name);
  table_->AddIndex(*this, indexDef);
  UpdateTableDefinitions();
}

void TKestrinLocalCursor::DeleteIndex(const std::string& name) {
  CheckOpen();
  if (!IndexDefs.IsIndexExists(name))
    throw EKestrinException(codes::kCannotDeleteIndexIndexNot, "Cannot delete index '%s'. Index not found",
                            name);
  // When the index to delete is the current one, the cursor first switches to no index, so it does
  // not keep the id of an index that is gone.
  if (IndexID >= 0 && IndexDefs.GetIndexDefByName(name)->ObjectID == IndexID) SetIndexName("");
  table_->DeleteIndex(*this, name);
  UpdateTableDefinitions();
}

void TKestrinLocalCursor::DeleteAllIndexes() {
  CheckOpen();
  // The definitions are refreshed first so the loop sees every index. Each DeleteIndex refreshes
  // them again, so entry 0 is the next one to remove.
  UpdateTableDefinitions();
  while (IndexDefs.GetCount() > 0) DeleteIndex(IndexDefs.GetIndexDef(0)->Name);
}

std::string TKestrinLocalCursor::FindIndex(const std::vector<std::string>& names,
                                           const std::vector<std::string>& sortWords,
                                           const std::vector<std::string>& caseWords) {
  CheckOpen();
  std::lock_guard guard(table_->Lock());
  int32_t id = table_->IndexDefs().FindIndex(names, sortWords, caseWords);
  // A negative id means no index fits, and the answer is an empty name.
  if (id < 0) return "";
  const TKestrinMetaObjectDef* index = table_->IndexDefs().GetDefByObjectId(id);
  if (!index)
    throw EKestrinException(codes::kCannotFindIndexIDInFindIndex, "Cannot find index by ID = %d", id);
  return index->Name;
}

std::string TKestrinLocalCursor::FindOrCreateIndex(const std::vector<std::string>&, const std::vector<std::string>&,
                                                   const std::vector<std::string>&) {
  throw EKestrinException(codes::kCursorFindOrCreateIndexNotSupported, "Error - operation is not supported");
}

const TKestrinIndexDefs& TKestrinLocalCursor::GetIndexDefs() {
  CheckOpen();
  UpdateTableDefinitions();
  return IndexDefs;
}

void TKestrinLocalCursor::SetIndexName(const std::string& name) {
  int32_t id = -1;
  if (!name.empty()) {
    const TKestrinIndexDef* index = IndexDefs.GetIndexDefByName(name);
    if (!index) throw EKestrinException(codes::kCannotFindIndex, "Cannot find index %s", name);
    id = index->ObjectID;
  }
  IndexName = name;
  // An empty name means no index (id -1). Range, distinct and bitmap are reset only when the id
  // changes, so choosing the current index again keeps an applied range.
  if (id != IndexID) {
    IndexID = id;
    Range = {};
    Distinct = {};
    RecordBitmap.Clear();
  }
}

void TKestrinLocalCursor::InternalInitRecord(uint8_t* buffer, bool withDefaults) {
  // A new record is all zeros with every field null, six bookmark bytes of 0xFF and bookmark flag
  // 3. Flag 3 is also what InternalPost sets after an insert, while a record read through
  // GetRecordBuffer gets flag 0.
  std::memset(buffer, 0, static_cast<size_t>(RecordBufferSize()));
  for (int32_t i = 0; i < FieldDefs.GetCount(); ++i) SetNullFlag(buffer, i, true);
  std::memset(buffer + BookmarkOffset(), 0xFF, 6);
  SetBookmarkFlag(buffer, 3);
  // The table supplies defaults only when they are asked for, the cursor is not temporary, and a
  // table is attached.
  if (withDefaults && !Temporary && table_) table_->ApplyDefaultValuesToRecordBuffer(SessionID, buffer, false, Session);
}

void TKestrinLocalCursor::InternalFirst() {
  // This only sets flags. The next grmNext read starts at the first record; no record is read
  // here.
  BeforeFirst = true;
  AfterLast = false;
}

void TKestrinLocalCursor::InternalLast() {
  BeforeFirst = false;
  AfterLast = true;
}

TKestrinGetRecordResult TKestrinLocalCursor::GetRecordBuffer(TKestrinGetRecordMode mode) {
  CheckOpen();
  TKestrinGetRecordResult result = table_->GetRecordBuffer(*this, mode);
  // A successful read stamps the buffer's bookmark with RecordID. InternalPost and InternalDelete
  // later read it back through GetBookmarkRecordID.
  if (result == grrOK && RecordBuffer) {
    SetBookmarkRecordID(RecordBuffer, RecordID);
    SetBookmarkFlag(RecordBuffer, 0);
  }
  return result;
}

bool TKestrinLocalCursor::IsRecordExists(const TKestrinRecordID& id) {
  CheckOpen();
  // The record must exist in the table. If the view is restricted, it must also be visible in the
  // bitmap, unless the bitmap is not active.
  return table_->IsRecordExists(id) && (!IsViewRestricted() || RecordBitmap.IsVisible(id) ||
                                        !RecordBitmap.Active);
}

int64_t TKestrinLocalCursor::GetRecordCount() {
  CheckOpen();
  return table_->GetRecordCount(*this);
}

int64_t TKestrinLocalCursor::GetRecNo() {
  CheckOpen();
  return table_->GetRecNo(*this);
}

void TKestrinLocalCursor::SetRecNo(int64_t recNo) {
  CheckOpen();
  table_->SetRecNo(*this, recNo);
}

void TKestrinLocalCursor::InternalEdit() {
  CheckOpen();
  if (Temporary) throw EKestrinDatabaseError("Cannot update record in temporary mode");
  // The record as it was before the edit is kept in oldBuffer_ and exposed as OldRecordBuffer
  // until a post or a cancel clears it.
  oldBuffer_.assign(RecordBuffer, RecordBuffer + RecordBufferSize());
  OldRecordBuffer = oldBuffer_.data();
  table_->EditRecord(*this);
}

void TKestrinLocalCursor::InternalPost(bool inserting) {
  CheckOpen();
  // The whole post holds the table's lock, in this order: read the stored record (updates only),
  // fill autoincrement fields (inserts only), check constraints, drop the writer streams, then
  // insert or update.
  std::lock_guard guard(table_->Lock());
  // An update takes its id from the bookmark in the buffer, which GetRecordBuffer stamped when the
  // record was read. An insert uses RecordID.
  TKestrinRecordID id = inserting ? RecordID : GetBookmarkRecordID(RecordBuffer);
  std::vector<uint8_t> stored;
  if (!inserting) {
    // The stored record is the old value the constraints compare with.
    stored.assign(RecordBufferSize(), 0);
    TKestrinGetRecordResult read;
    {
      // The keeper puts a scratch buffer in place and restores the position and the buffer when
      // the block ends, so reading the stored record leaves the edited one untouched.
      TKestrinCursorKeeper keep(*this, stored.data());
      SetPosition({id, false, false});
      read = table_->GetRecordBuffer(*this, grmCurrent);
    }
    if (read != grrOK) throw EKestrinDatabaseError("Error updating record");
  }
  // A new record's autoincrement fields left empty take their counters'
  // next values, so constraints and indexes see the stored value.
  if (inserting && !Temporary) table_->ApplyAutoincValuesToNullFields(SessionID, RecordBuffer, Session);
  table_->CheckConstraints(SessionID, inserting, inserting ? nullptr : stored.data(), RecordBuffer);
  // Open writer streams are discarded here without being stored. Only InternalCloseBLOB writes a
  // stream's value into its record buffer.
  ClearBLOBStreams(true);
  if (inserting) {
    if (!table_->InsertRecord(*this)) throw EKestrinDatabaseError("Error adding record");
    // After InsertRecord, the buffer's bookmark takes the cursor's RecordID and flag 3.
    SetBookmarkRecordID(RecordBuffer, RecordID);
    SetBookmarkFlag(RecordBuffer, 3);
  } else {
    // RecordID and both edge flags are set to the edited record before UpdateRecord runs.
    RecordID = id;
    BeforeFirst = AfterLast = false;
    if (!table_->UpdateRecord(*this)) throw EKestrinDatabaseError("Error updating record");
  }
  oldBuffer_.clear();
  OldRecordBuffer = nullptr;
}

void TKestrinLocalCursor::InternalCancel() {
  CheckOpen();
  // A temporary cursor has nothing to cancel. Otherwise the writer streams go, and the table
  // cancels the edit when a record buffer is set.
  if (Temporary) return;
  ClearBLOBStreams(true);
  if (RecordBuffer) table_->CancelRecord(*this);
  oldBuffer_.clear();
  OldRecordBuffer = nullptr;
}

void TKestrinLocalCursor::InternalDelete() {
  CheckOpen();
  if (Temporary) throw EKestrinDatabaseError("Cannot delete record in temporary mode");
  // The record deleted is the one whose id the buffer's bookmark holds.
  RecordID = GetBookmarkRecordID(RecordBuffer);
  BeforeFirst = AfterLast = false;
  if (!table_->DeleteRecord(*this)) throw EKestrinDatabaseError("Error deleting record");
}

void TKestrinLocalCursor::DeleteVisibleRecords() {
  CheckOpen();
  if (Temporary)
    throw EKestrinException(codes::kDeleteOnQueryResult, "Cannot delete record in temporary mode");
  table_->DeleteVisibleRecords(*this);
  // After a bulk change the cursor goes back before the first record.
  InternalFirst();
}

void TKestrinLocalCursor::UpdateVisibleRecords(const std::vector<std::string>& fieldNames,
                                               const std::vector<const TKestrinVariant*>& values) {
  CheckOpen();
  table_->UpdateVisibleRecords(*this, fieldNames, values, false);
  InternalFirst();
}

void TKestrinLocalCursor::ApplyRange(const uint8_t* startKey, const uint8_t* endKey, bool startExclusive,
                                     bool endExclusive, int32_t startFieldCount, int32_t endFieldCount) {
  CheckOpen();
  // A range counts as applied when either key is given. Each key is copied as RecordDataSize
  // bytes, and a null key gives an empty vector. For example, with only startKey, StartKey holds
  // RecordDataSize bytes, EndKey is empty and Applied is true.
  Range.Applied = startKey || endKey;
  Range.StartKey.assign(startKey, startKey ? startKey + RecordDataSize() : startKey);
  Range.EndKey.assign(endKey, endKey ? endKey + RecordDataSize() : endKey);
  Range.StartExclusive = startExclusive;
  Range.EndExclusive = endExclusive;
  Range.StartColumnCount = startFieldCount;
  Range.EndColumnCount = endFieldCount;
  // Range, filter and SQL-filter changes all clear the visible-record bitmap, because visibility
  // depends on them.
  RecordBitmap.Clear();
}

void TKestrinLocalCursor::ResetRange() {
  Range = {};
  RecordBitmap.Clear();
}

void TKestrinLocalCursor::ActivateFilters(const std::string& filterText, bool caseInsensitive,
                                          bool partialCompare) {
  CheckOpen();
  auto expression = std::make_unique<TKestrinExpression>();
  // The expression is parsed before it replaces the old one, so a parse error leaves the previous
  // filter active.
  expression->ParseForFilter(this, filterText, caseInsensitive, partialCompare);
  filter_ = std::move(expression);
  Filter = filter_.get();
  RecordBitmap.Clear();
}

void TKestrinLocalCursor::DeactivateFilters() {
  Filter = nullptr;
  filter_.reset();
  RecordBitmap.Clear();
}

void TKestrinLocalCursor::SetSQLFilter(TKestrinSearchExpression* expression) {
  // The SQL filter is only stored here. CloseTable sets the pointer to null and never frees it.
  SQLFilter = expression;
  RecordBitmap.Clear();
}

void TKestrinLocalCursor::ApplyDistinct(int32_t) {
  throw EKestrinException(codes::kCursorDistinctNotSupported, "Error - operation is not supported");
}

bool TKestrinLocalCursor::Locate(const std::string& fieldNames, const std::vector<const TKestrinVariant*>& values,
                                 bool partialKey, bool caseInsensitive) {
  CheckOpen();
  TKestrinExpression expression;
  // The locate expression lives only for this call.
  expression.ParseForLocate(this, fieldNames, values, caseInsensitive, partialKey);
  return table_->Locate(*this, &expression);
}

bool TKestrinLocalCursor::FindKey(TKestrinSearchCondition condition) {
  CheckOpen();
  return table_->FindKey(*this, condition);
}

int64_t TKestrinLocalCursor::LastAutoincValue(int32_t fieldNo) {
  CheckOpen();
  return table_->LastAutoincValue(fieldNo, SessionID, Session);
}

void TKestrinLocalCursor::SetLastAutoincValue(int32_t fieldNo, int64_t value) {
  CheckOpen();
  table_->SetLastAutoincValue(value, fieldNo, *this);
}

bool TKestrinLocalCursor::TryToLockTable(TKestrinTableLockMode mode) {
  CheckOpen();
  return table_->TryToLockTable(SessionID, mode);
}

bool TKestrinLocalCursor::TryToUnlockTable(TKestrinTableLockMode mode) {
  CheckOpen();
  return table_->TryToUnlockTable(SessionID, mode);
}

void TKestrinLocalCursor::LockTable(TKestrinTableLockMode mode, int32_t errorCode) {
  // When the attempt fails, the error carries the caller's code, the mode's name and the table
  // name.
  if (!TryToLockTable(mode))
    throw EKestrinException(errorCode, "Error - cannot lock table in '%s' mode, table name = '%s'",
                            TableLockModeName(mode), TableName);
}

void TKestrinLocalCursor::UnlockTable(TKestrinTableLockMode mode, int32_t errorCode) {
  if (!TryToUnlockTable(mode))
    throw EKestrinException(errorCode, "Error - cannot unlock table in '%s' mode, table name = '%s'",
                            TableLockModeName(mode), TableName);
}

void TKestrinLocalCursor::SaveCurrentPosition() {
  savedPosition_ = Position();
  // The buffer copy is made only when a record buffer is set. RestoreSavedPosition copies it back
  // only if its size still equals RecordBufferSize.
  if (RecordBuffer) savedBuffer_.assign(RecordBuffer, RecordBuffer + RecordBufferSize());
}

void TKestrinLocalCursor::RestoreSavedPosition() {
  SetPosition(savedPosition_);
  if (RecordBuffer && savedBuffer_.size() == static_cast<size_t>(RecordBufferSize()))
    std::memcpy(RecordBuffer, savedBuffer_.data(), savedBuffer_.size());
}

TKestrinBLOBValue TKestrinLocalCursor::OpenBlobValue(int32_t tableNo, uint8_t* buffer, bool keepValue) {
  CheckOpen();
  // The keeper points the cursor at `buffer` for the call, so a blob can be opened from a buffer
  // other than RecordBuffer.
  TKestrinCursorKeeper keep(*this, buffer);
  return OpenBLOBValue(*table_, *this, tableNo, keepValue);
}

void TKestrinLocalCursor::StoreBlobValue(int32_t tableNo, uint8_t* buffer, TKestrinBLOBValue& value) {
  CheckOpen();
  TKestrinCursorKeeper keep(*this, buffer);
  StoreBLOBValue(*table_, *this, tableNo, value);
}

void TKestrinLocalCursor::GetBlobFieldValue(int32_t tableNo, const uint8_t* buffer, TKestrinVariant& value) {
  // Reading leaves the buffer as it was.
  TKestrinBLOBValue blob = OpenBlobValue(tableNo, const_cast<uint8_t*>(buffer), true);
  ReadBLOBValue(blob, *FieldDefs.GetFieldDef(tableNo), tableNo, value);
}

void TKestrinLocalCursor::SetBlobFieldValue(int32_t tableNo, uint8_t* buffer, const void* data, int32_t size) {
  // With keepValue false the value opens empty, so the data written replaces the old value.
  TKestrinBLOBValue blob = OpenBlobValue(tableNo, buffer, false);
  if (size > 0) blob.Stream->Write(data, size);
  // An empty value is a change too: it makes the field null.
  blob.Stream->Modified = true;
  StoreBlobValue(tableNo, buffer, blob);
}

TKestrinLocalBLOBStream& TKestrinLocalCursor::InternalCreateBlobStream(int32_t fieldNo, TKestrinBLOBOpenMode mode) {
  CheckOpen();
  // The number is checked against the visible fields and then mapped to the table field. Any
  // number of readers may be open, but only one non-read stream per table field.
  if (fieldNo < 0 || fieldNo >= VisibleFieldCount())
    throw EKestrinException(codes::kInvalidFieldNumberFieldNoInInternalCreateBlobStream,
                            "Invalid field number - FieldNo = %d, FieldCount = %d", fieldNo,
                            VisibleFieldCount());
  int32_t tableNo = TableFieldNo(fieldNo);
  if (mode != bomRead)
    for (const auto& stream : blobStreams_)
      if (stream->FieldNo() == tableNo && stream->IsWriter())
        throw EKestrinException(codes::kCannotWriteReadOnlyInWrite,
                                "BLOB field already opened. FieldNo = %d, FieldName = %s", fieldNo,
                                FieldDefs.GetFieldDef(tableNo)->Name);
  // A writer starts empty; read-write and read streams start with the value.
  TKestrinBLOBValue value = OpenBlobValue(tableNo, RecordBuffer, mode != bomWrite);
  // The stream keeps the record buffer pointer as it is now. Closing writes back into that buffer,
  // even if the cursor's buffer has changed since.
  blobStreams_.push_back(std::make_unique<TKestrinLocalBLOBStream>(std::move(value), tableNo, RecordBuffer, mode));
  // A bomWrite stream counts as changed from the start, so closing it stores a value even when
  // nothing was written, which makes the field null.
  if (mode == bomWrite) blobStreams_.back()->Value().Stream->Modified = true;
  return *blobStreams_.back();
}

void TKestrinLocalCursor::InternalCloseBLOB(int32_t fieldNo) {
  int32_t tableNo = TableFieldNo(fieldNo);
  // Every stream of the field closes, readers too. The index advances only past other fields,
  // because erase moves the next stream into slot i.
  for (size_t i = 0; i < blobStreams_.size();) {
    TKestrinLocalBLOBStream& stream = *blobStreams_[i];
    if (stream.FieldNo() != tableNo) {
      ++i;
      continue;
    }
    // The stream goes even when writing its value fails.
    std::unique_ptr<TKestrinLocalBLOBStream> closing = std::move(blobStreams_[i]);
    blobStreams_.erase(blobStreams_.begin() + static_cast<std::ptrdiff_t>(i));
    // Only writers store their value; readers are simply dropped.
    if (closing->IsWriter()) StoreBlobValue(tableNo, closing->RecordBuffer(), closing->Value());
  }
}

void TKestrinLocalCursor::ClearBLOBStreams(bool onlyWriters) {
  // With onlyWriters false, every stream is dropped.
  std::erase_if(blobStreams_, [&](const auto& stream) { return !onlyWriters || stream->IsWriter(); });
}

}  // namespace kestrin
