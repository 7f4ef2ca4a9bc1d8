// The logic shared by every table kind: creating a table from its
// definitions, the operations handed to its indexes, constraints and
// foreign keys, reading in the cursor's order, record numbers,
// autoincrement values and blob slots; and the database's table list and
// object ids.
#include "db/storage/tables/KestrinBaseEngine.h"

#include <algorithm>
#include <set>

#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/pages/KestrinPage.h"
#include "db/storage/search/KestrinSubstringIndex.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinMemory.h"
#include "db/values/KestrinVariant.h"
#include "platform/Collation.h"
#include "platform/TextCase.h"

namespace kestrin {

// ---------------------------------------------------------------------------
// TKestrinTableData

TKestrinTableData::TKestrinTableData(TKestrinDatabaseData* database, std::string tableName)
    : database_(database), tableName_(std::move(tableName)) {}

// When the table has blob fields, walks every stored record with the table-level session id and
// frees the blob blocks each record holds. An exception while clearing one record is swallowed, so
// the walk goes on to the remaining records.
TKestrinTableData::~TKestrinTableData() {
  // Blob blocks belong to the stored records; give them back.
  if (hasBlobFields_ && recordManager_) {
    // The scratch buffer handed to ForEachRecord is the one the callback clears, so it must be a
    // full record long.
    std::vector<uint8_t> buffer(RecordBufferSize());
    recordManager_->ForEachRecord(KestrinTableSessionID, buffer.data(), [&](const TKestrinRecordID&) {
      try {
        ClearBLOBFieldsInRecordBuffer(buffer.data());
      } catch (...) {
      }
    });
  }
}

// Before an index manager exists, a shared static empty list is returned, so callers always get a
// valid reference.
const TKestrinIndexDefs& TKestrinTableData::IndexDefs() const {
  static const TKestrinIndexDefs empty;
  return indexManager_ ? indexManager_->IndexDefs() : empty;
}

// Throws on the first problem and changes nothing. There must be at least one field, and field
// names must be non-empty and unique ignoring case. Index names follow the same rules, each index
// needs a column, and at most one index may be primary. Constraint names are checked by
// TKestrinTableConstraints::CheckNames.
void TKestrinTableData::CheckDefinitions(const TKestrinFieldDefs& fieldDefs, const TKestrinIndexDefs& indexDefs,
                                         const TKestrinConstraintDefs& constraintDefs) const {
  if (fieldDefs.GetCount() == 0)
    throw EKestrinException(codes::kCannotCreateTableWereDefined,
                            "Cannot create table '%s'. No fields were defined", tableName_);
  // One set is reused: it is cleared after the fields, so a field and an index may share a name.
  std::set<std::string> names;
  for (int32_t i = 0; i < fieldDefs.GetCount(); ++i) {
    const std::string& name = fieldDefs.GetDef(i)->Name;
    if (name.empty())
      throw EKestrinException(codes::kCannotCreateTableUnnamedFields,
                              "Cannot create table '%s'. Unnamed fields are not allowed", tableName_);
    // Names are compared upper-cased, so "Id" and "ID" collide, and the error reports the
    // upper-cased form.
    std::string upper = platform::AnsiUpperCase(name);
    if (!names.insert(upper).second)
      throw EKestrinException(codes::kCannotCreateTableDuplicateField,
                              "Cannot create table '%s'. Duplicate field name '%s'", tableName_, upper);
  }
  names.clear();
  int32_t primaries = 0;
  for (int32_t i = 0; i < indexDefs.GetCount(); ++i) {
    const TKestrinIndexDef* def = indexDefs.GetIndexDef(i);
    if (def->Name.empty())
      throw EKestrinException(codes::kCannotCreateTableUnnamedIndexes,
                              "Cannot create table '%s'. Unnamed indexes are not allowed", tableName_);
    if (def->GetColumnCount() == 0)
      throw EKestrinException(codes::kCannotCreateTableDefinedIndex,
                              "Cannot create table '%s'. No fields defined in index '%s'", tableName_,
                              def->Name);
    std::string upper = platform::AnsiUpperCase(def->Name);
    if (!names.insert(upper).second)
      throw EKestrinException(codes::kCannotCreateTableDuplicateIndex,
                              "Cannot create table '%s'. Duplicate index name '%s'", tableName_, upper);
    // Primary adds 1 when set; two primary defs make primaries 2 and fail below.
    primaries += def->Primary;
  }
  if (primaries > 1)
    throw EKestrinException(
        codes::kCannotCreateTableIndexesDefinition,
        "Cannot create table '%s'. Error in indexes definition - multiple primary indexes are not allowed",
        tableName_);
  TKestrinTableConstraints::CheckNames(tableName_, constraintDefs);
}

// Every check runs before any member changes, so rejected definitions leave the table as it was.
// After that, the fields, sequences, indexes, constraints and record manager are all replaced, and
// the cursor is sized for the new record layout.
void TKestrinTableData::CreateTable(TKestrinCursorState& cursor, const TKestrinFieldDefs& fieldDefs,
                                    const TKestrinIndexDefs& indexDefs, const TKestrinConstraintDefs& constraintDefs) {
  std::lock_guard guard(lock_);
  CheckNewDefinitions(fieldDefs, indexDefs, constraintDefs);
  substringIndexes_.reset();
  fieldDefs_.Assign(fieldDefs);
  sequenceDefs_.Clear();
  hasBlobFields_ = false;
  for (int32_t i = 0; i < fieldDefs_.GetCount(); ++i) {
    TKestrinFieldDef* field = fieldDefs_.GetFieldDef(i);
    // Each field gets a fresh database-wide object id.
    field->ObjectID = database_->GetNewObjectId();
    // hasBlobFields_ gates all later blob cleanup (destructor, CancelRecord, ClearBLOB*,
    // MarkBlobs).
    hasBlobFields_ = hasBlobFields_ || IsBLOBFieldType(field->BaseFieldType);
    if (IsAutoincFieldType(field->AdvancedFieldType)) {
      // One sequence per autoinc field; its object id is kept on the field as SequenceID, which
      // ApplyNextSequenceValue and LastAutoincValue use to find it.
      TKestrinSequenceDef* sequence = sequenceDefs_.InternalAddCreated();
      InitSequence(*sequence, *field);
      field->SequenceID = sequence->ObjectID;
    }
  }
  // Offsets must be recomputed before InstallIndexDefs, which checks each index against
  // fieldDefs_.
  fieldDefs_.RecalcFieldOffsets();
  InstallIndexDefs(indexDefs);
  constraints_.Install(constraintDefs, false);
  // Foreign key definitions are checked and their actions created only when the constraints
  // include foreign keys.
  if (ConstraintDefs().HasForeignKeys()) foreignKeys_.CheckDefinitionsAndCreateActions(cursor.SessionID);
  recordManager_ = CreateRecordManager();
  InitCursor(cursor);
}

// Always replaces the index manager with a new one. It works on a copy, so the caller's defs keep
// their ids. Each copy gets a new object id and RootPageNo -1. Each def is run through a
// TKestrinBTreeKeyRef Assign against the installed fields before CreateIndexDefs; that key ref is
// discarded.
void TKestrinTableData::InstallIndexDefs(const TKestrinIndexDefs& indexDefs) {
  indexManager_ = std::make_unique<TKestrinBaseIndexManager>(this);
  TKestrinIndexDefs indexes;
  indexes.Assign(indexDefs);
  for (int32_t i = 0; i < indexes.GetCount(); ++i) {
    TKestrinIndexDef* def = indexes.GetIndexDef(i);
    def->ObjectID = database_->GetNewObjectId();
    def->RootPageNo = -1;
    TKestrinBTreeKeyRef check;
    check.Assign(*def, fieldDefs_);
  }
  indexManager_->CreateIndexDefs(indexes);
}

// Adds one rule to CheckDefinitions: every blob field needs a BLOBBlockSize above 0.
void TKestrinTableData::CheckNewDefinitions(const TKestrinFieldDefs& fieldDefs, const TKestrinIndexDefs& indexDefs,
                                            const TKestrinConstraintDefs& constraintDefs) const {
  CheckDefinitions(fieldDefs, indexDefs, constraintDefs);
  for (int32_t i = 0; i < fieldDefs.GetCount(); ++i) {
    const TKestrinFieldDef* field = fieldDefs.GetFieldDef(i);
    if (IsBLOBFieldType(field->BaseFieldType) && field->BLOBBlockSize <= 0)
      throw EKestrinException(codes::kBlobBlockSizeZero, "BLOB block size should be > 0 for field %s",
                              field->Name);
  }
}

// The sequence takes the field's name and settings but its own object id; CurrentValue starts
// equal to InitialValue.
void TKestrinTableData::InitSequence(TKestrinSequenceDef& sequence, const TKestrinFieldDef& field) {
  sequence.Name = field.Name;
  sequence.ObjectID = database_->GetNewObjectId();
  sequence.DataType = field.BaseFieldType;
  sequence.InitialValue = field.InitialValue;
  sequence.CurrentValue = field.InitialValue;
  sequence.Increment = field.Increment;
  sequence.MaxValue = field.MaxValue;
  sequence.Cycled = field.Cycled;
}

// The null flags sit in front of the field data, and their size depends only on the field count.
void TKestrinTableData::InitCursor(TKestrinCursorState& cursor) {
  cursor.RecordDataSize = RecordBufferSize();
  cursor.FirstFieldOffset = NullFlagsSize(fieldDefs_.GetCount());
}

// Registers the cursor once (a second open does not add it again) and places it before the first
// record.
void TKestrinTableData::OpenTable(TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  if (std::find(cursors_.begin(), cursors_.end(), &cursor) == cursors_.end()) cursors_.push_back(&cursor);
  cursor.BeforeFirst = true;
  cursor.AfterLast = false;
  InitCursor(cursor);
}

// Removes every entry for this cursor; a cursor that was never opened is a no-op.
void TKestrinTableData::CloseTable(TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  cursors_.erase(std::remove(cursors_.begin(), cursors_.end(), &cursor), cursors_.end());
}

// A descriptor with no data, carrying the field's block size and compression settings.
TKestrinBLOBDescriptor TKestrinTableData::EmptyBLOBDescriptor(const TKestrinFieldDef& field) {
  TKestrinBLOBDescriptor descriptor;
  descriptor.BlockSize = field.BLOBBlockSize;
  descriptor.CompressionAlgorithm = field.BLOBCompressionAlgorithm;
  descriptor.CompressionMode = field.BLOBCompressionMode;
  return descriptor;
}

// Refuses when any cursor is registered unless ignoreOpenCursors is set, and refuses when foreign
// keys link the table unless ignoreForeignKeys is set. Otherwise it drops the linked counterparts,
// empties the table, drops all indexes and applies the page changes for the session. The guard's
// scope closes before FreeTableData removes this table from the database's list.
void TKestrinTableData::DeleteTable(int32_t sessionID, bool ignoreForeignKeys, bool ignoreOpenCursors) {
  {
    std::lock_guard guard(lock_);
    if (!cursors_.empty() && !ignoreOpenCursors)
      throw EKestrinException(codes::kCannotDeleteTableTableInDeleteTable,
                              "Cannot delete table '%s'. Table is open by another dataset", tableName_);
    bool linked = ConstraintDefs().HasForeignKeys() || ConstraintDefs().HasForeignKeyActions();
    if (linked && !ignoreForeignKeys)
      throw EKestrinException(codes::kCannotDeleteTableForeignKey,
                              "Cannot delete table '%s' - foreign key constraint(s) violated", tableName_);
    if (linked) foreignKeys_.DropCounterparts(sessionID);
    InternalEmptyTable(sessionID);
    if (indexManager_) indexManager_->DropAllIndexes(sessionID);
    substringIndexes_.reset();
    GetPageManager()->ApplyChanges(sessionID);
    // With cursors still open, the table is emptied but stays in the database, so those cursors
    // keep a table object.
    if (!cursors_.empty()) return;
  }
  database_->FreeTableData(this);
}

// Fails while any cursor is registered, including the caller's own once it has been opened. It
// also fails when a foreign key with a delete action references this table.
void TKestrinTableData::EmptyTable(TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  if (!cursors_.empty())
    throw EKestrinException(codes::kCannotDeleteTableTableInEmptyTable,
                            "Cannot delete table '%s'. Table is open by another dataset", tableName_);
  if (ConstraintDefs().GetForeignKeysActionsDeleteExists())
    throw EKestrinException(
        codes::kCannotEmptyTableForeignKey,
        "Cannot empty table '%s' - foreign key(s) with delete action referencing this table exists",
        tableName_);
  InternalEmptyTable(cursor.SessionID);
}

void TKestrinTableData::RenameTable(TKestrinCursorState& cursor, const std::string& newName) {
  std::lock_guard guard(lock_);
  if (!cursors_.empty())
    throw EKestrinException(codes::kCannotRenameTableTableOpen,
                            "Cannot rename table '%s'. Table is open by another dataset", tableName_);
  // A rename that changes only letter case is allowed even though TableExists would find the table
  // itself.
  if (platform::CompareAnsi(newName, tableName_, true) != 0 && database_->TableExists(newName))
    throw EKestrinException(codes::kCannotRenameTableTableSuch,
                            "Cannot rename table '%s' to '%s' - table with such name already exists",
                            tableName_, newName);
  const TKestrinConstraintDefs& constraints = ConstraintDefs();
  if (constraints.HasForeignKeys() || constraints.HasForeignKeyActions()) {
    std::string oldName = tableName_;
    for (int32_t i = 0; i < constraints.GetCount(); ++i) {
      const TKestrinConstraintDef* c = constraints.GetConstraintDef(i);
      // Skips non-foreign-key constraints and those whose FirstName is this table; the table's own
      // references are renamed at the end.
      if (!IsForeignKeyKind(*c) || platform::CompareAnsi(c->FirstName.Name, oldName, true) == 0)
        continue;
      // A bare cursor state serves only as the name key for FindTableData.
      TKestrinCursorState other;
      other.TableName = c->FirstName.Name;
      if (TKestrinTableData* table = database_->FindTableData(other)) table->RenameReferenceTableName(oldName, newName);
    }
    RenameReferenceTableName(oldName, newName);
  }
  // The name changes last, so the lookups above still use the old name.
  tableName_ = newName;
}

int32_t TKestrinTableData::AddIndex(TKestrinCursorState& cursor, const TKestrinIndexDef& indexDef) {
  std::lock_guard guard(lock_);
  // The new index's id is returned to the caller.
  const int32_t id = indexManager_->AddIndex(cursor.SessionID, indexDef);
  // A primary or unique index brings its constraint unless one names it.
  constraints_.AddForIndex(id);
  return id;
}

void TKestrinTableData::DeleteIndex(TKestrinCursorState& cursor, const std::string& indexName) {
  std::lock_guard guard(lock_);
  // The constraint is dropped before the index, using the def's ObjectID; temporary indexes carry
  // no constraint.
  const TKestrinIndexDef& def = indexManager_->IndexToDelete(indexName);
  if (!def.Temporary) constraints_.DeleteForIndex(def.ObjectID);
  indexManager_->DeleteIndex(cursor.SessionID, def.ObjectID);
}

// The emptied index pages are applied for the session at once.
void TKestrinTableData::EmptyAllIndexes(int32_t sessionID) {
  std::lock_guard guard(lock_);
  indexManager_->EmptyAllIndexes(sessionID);
  GetPageManager()->ApplyChanges(sessionID);
}

// Moving steps go through the cursor's index when it has one. grmCurrent always reads through the
// record manager, since the record id is already known.
void TKestrinTableData::StepInCursorOrder(const TKestrinCursorState& cursor, TKestrinNavigationInfo& nav) {
  if (cursor.IndexID >= 0 && nav.GetRecordMode != grmCurrent)
    indexManager_->GetRecordBuffer(cursor.SessionID, nav);
  else
    recordManager_->GetRecordBuffer(nav);
}

// An empty table answers grrEOF without touching the cursor. Otherwise the cursor's state is
// copied into a navigation record, one step is taken, and the cursor's id and flags are updated
// from the result.
TKestrinGetRecordResult TKestrinTableData::GetRecordBuffer(TKestrinCursorState& cursor, TKestrinGetRecordMode mode) {
  std::lock_guard guard(lock_);
  if (!recordManager_ || recordManager_->GetRecordCount() == 0) return grrEOF;
  TKestrinNavigationInfo nav;
  nav.SessionID = cursor.SessionID;
  nav.GetRecordMode = mode;
  nav.IndexID = cursor.IndexID;
  nav.RecordID = cursor.RecordID;
  nav.RecordBuffer = cursor.RecordBuffer;
  nav.BeforeFirst = cursor.BeforeFirst;
  nav.AfterLast = cursor.AfterLast;
  // A restricted view keeps its own visible record list, and its order replaces the index order.
  if (TKestrinRecordBitmap* view = RestrictedView(cursor)) {
    // Step through the list of visible records.
    TKestrinRecordBitmap& bitmap = *view;
    int32_t count = bitmap.Count();
    int32_t at;
    // Example: count 3 with the cursor on Items[2] and grmNext gives at 3, which is EOF.
    // BeforeFirst with grmPrior gives -1, which is BOF. A record id missing from the list, or
    // grmCurrent while off the records, gives -2.
    if (mode == grmCurrent)
      at = (nav.BeforeFirst || nav.AfterLast) ? -2 : bitmap.IndexOf(nav.RecordID);
    else if (nav.BeforeFirst)
      at = mode == grmNext ? 0 : -1;
    else if (nav.AfterLast)
      at = mode == grmNext ? count : count - 1;
    else {
      at = bitmap.IndexOf(nav.RecordID);
      if (at >= 0) at += mode == grmNext ? 1 : -1;
      else at = -2;
    }
    // -2 and a negative current position are errors, and the cursor is left unchanged.
    if (at == -2 || (mode == grmCurrent && at < 0)) return grrError;
    // Running off either end only sets the flags; no record is read.
    if (at < 0 || at >= count) {
      cursor.BeforeFirst = at < 0;
      cursor.AfterLast = at >= count;
      return at < 0 ? grrBOF : grrEOF;
    }
    // The list position becomes a record id, which is read as the current record.
    nav.RecordID = bitmap.Items[at];
    nav.GetRecordMode = grmCurrent;
    nav.BeforeFirst = nav.AfterLast = false;
    recordManager_->GetRecordBuffer(nav);
  } else {
    StepInCursorOrder(cursor, nav);
  }
  // Only OK, EOF and BOF move the cursor; any other result leaves it as it was.
  if (nav.GetRecordResult == grrOK) {
    cursor.RecordID = nav.RecordID;
    cursor.BeforeFirst = cursor.AfterLast = false;
  } else if (nav.GetRecordResult == grrEOF) {
    cursor.BeforeFirst = false;
    cursor.AfterLast = true;
  } else if (nav.GetRecordResult == grrBOF) {
    cursor.BeforeFirst = true;
    cursor.AfterLast = false;
  }
  return nav.GetRecordResult;
}

// Takes no lock itself; returns true only when the record manager reports grrOK. GetRecNo calls it
// while holding the lock.
bool TKestrinTableData::ReadRecord(int32_t sessionID, const TKestrinRecordID& id, uint8_t* buffer) {
  TKestrinNavigationInfo nav;
  nav.SessionID = sessionID;
  nav.GetRecordMode = grmCurrent;
  nav.RecordID = id;
  nav.RecordBuffer = buffer;
  recordManager_->GetRecordBuffer(nav);
  return nav.GetRecordResult == grrOK;
}

bool TKestrinTableData::IsRecordExists(const TKestrinRecordID& id) {
  std::lock_guard guard(lock_);
  // False before CreateTable has made a record manager.
  return recordManager_ && recordManager_->IsRecordExists(id);
}

void TKestrinTableData::CheckConstraints(int32_t sessionID, bool inserting, const uint8_t* oldBuffer,
                                         const uint8_t* newBuffer, bool skipForeignKeys) {
  std::lock_guard guard(lock_);
  constraints_.Check(sessionID, inserting, oldBuffer, newBuffer, skipForeignKeys);
}

int32_t TKestrinTableData::NewObjectId() { return database_->GetNewObjectId(); }

// A non-null oldBuffer means an update, which may keep the record's own key; null means an insert.
bool TKestrinTableData::IsKeyFree(int32_t sessionID, int32_t indexID, const uint8_t* oldBuffer,
                                  const uint8_t* newBuffer) {
  TKestrinBTreeIndex* index = indexManager_->OpenIndex(indexID);
  return oldBuffer ? index->CanUpdateRecord(sessionID, oldBuffer, newBuffer)
                   : index->CanInsertRecord(sessionID, newBuffer);
}

bool TKestrinTableData::IsForeignKeyConstraintFailed(int32_t sessionID,
                                                     const TKestrinConstraintDefForeignKeyAction& foreignKey,
                                                     const uint8_t* buffer) {
  return foreignKeys_.IsConstraintFailed(sessionID, foreignKey, buffer);
}

void TKestrinTableData::ExecuteForeignKeyActions(int32_t sessionID, const uint8_t* oldBuffer,
                                                 const uint8_t* newBuffer, bool updating) {
  foreignKeys_.ExecuteActions(sessionID, oldBuffer, newBuffer, updating);
}

void TKestrinTableData::RenameReferenceTableName(const std::string& oldName, const std::string& newName) {
  std::lock_guard guard(lock_);
  foreignKeys_.RenameReferenceTableName(oldName, newName);
}

// Non-null defaults are applied to non-blob fields first. The autoinc pass then runs for every
// autoinc field and overwrites any default already set on such a field.
void TKestrinTableData::ApplyDefaultValuesToRecordBuffer(int32_t sessionID, uint8_t* buffer, bool withAutoinc,
                                                         TKestrinSessionSequences* sequences) {
  std::lock_guard guard(lock_);
  for (int32_t i = 0; i < fieldDefs_.GetCount(); ++i) {
    const TKestrinFieldDef* field = fieldDefs_.GetFieldDef(i);
    const TKestrinVariant* value = field->DefaultValue.get();
    if (value && !value->GetIsNull() && !IsBLOBFieldType(field->BaseFieldType)) SetFieldValue(i, value, buffer);
  }
  if (!withAutoinc) return;
  for (int32_t i = 0; i < fieldDefs_.GetCount(); ++i)
    if (IsAutoincFieldType(fieldDefs_.GetFieldDef(i)->AdvancedFieldType))
      ApplyNextSequenceValue(sessionID, sequences, i, buffer);
}

// Fills only autoinc fields whose null flag is set, so values the caller supplied are kept.
void TKestrinTableData::ApplyAutoincValuesToNullFields(int32_t sessionID, uint8_t* buffer,
                                                       TKestrinSessionSequences* sequences) {
  std::lock_guard guard(lock_);
  if (!fieldDefs_.HasAutoincFields) return;
  for (int32_t i = 0; i < fieldDefs_.GetCount(); ++i)
    if (IsAutoincFieldType(fieldDefs_.GetFieldDef(i)->AdvancedFieldType) && CheckNullFlag(buffer, i))
      ApplyNextSequenceValue(sessionID, sequences, i, buffer);
}

// Key of the session's sequence values: table "Orders" with field "ID" gives "Orders.ID".
std::string TKestrinTableData::SessionSequenceName(const TKestrinSequenceDef& sequence) const {
  return tableName_ + "." + sequence.Name;
}

// Does nothing when the field has no sequence. The value goes to the session sequences when given,
// or otherwise to the per-session map keyed by the sequence's object id. At most 8 bytes are
// copied, and the host is little-endian, so a 4-byte field holding 300 gets the low 4 bytes of the
// int64.
void TKestrinTableData::ApplyNextSequenceValue(int32_t sessionID, TKestrinSessionSequences* sequences,
                                               int32_t fieldNo, uint8_t* buffer) {
  const TKestrinFieldDef* field = fieldDefs_.GetFieldDef(fieldNo);
  auto* sequence = static_cast<TKestrinSequenceDef*>(sequenceDefs_.GetDefByObjectId(field->SequenceID));
  if (!sequence) return;
  int64_t value = sequence->GetNextVal();
  if (sequences)
    sequences->SetSequenceValue(SessionSequenceName(*sequence), value);
  else
    lastSequenceValues_[{sessionID, sequence->ObjectID}] = value;
  std::memcpy(buffer + field->MemoryOffset, &value, std::min<int32_t>(field->MemoryDataSize, 8));
  SetNullFlag(buffer, fieldNo, false);
}

// Null or absent values set the null flag. When the cast fails, the buffer is left unchanged. Text
// is cut to the field; other types are written only when the cast result is at least the field's
// size.
void TKestrinTableData::SetFieldValue(int32_t fieldNo, const TKestrinVariant* value, uint8_t* buffer) const {
  const TKestrinFieldDef* field = fieldDefs_.GetFieldDef(fieldNo);
  // A blob slot's block belongs to the stored record; only the cursor's
  // blob streams change it.
  if (IsBLOBFieldType(field->BaseFieldType))
    throw EKestrinException(codes::kNotImplementedYetInCheckConstraints,
                            "Cannot set a value of blob field '%s' here", field->Name);
  if (!value || value->GetIsNull()) {
    SetNullFlag(buffer, fieldNo, true);
    return;
  }
  int32_t size = 0;
  TKestrinBufferPtr cast(CastToNewBuffer(value->Data(), value->DataType(), field->BaseFieldType, size));
  if (!cast) return;
  if (IsStringFieldType(field->BaseFieldType)) {
    // SetFieldData cuts the text to the field and terminates it.
    if (IsWideStringFieldType(field->BaseFieldType))
      SetFieldData(fieldNo, fieldDefs_, ReadWideText(cast.get()).c_str(), buffer);
    else
      SetFieldData(fieldNo, fieldDefs_, cast.get(), buffer);
  } else if (size >= field->MemoryDataSize) {
    SetFieldData(fieldNo, fieldDefs_, cast.get(), buffer);
  }
}

// With session sequences, the last value is looked up by name and a missing value throws. Without
// them, the map is keyed by the field's SequenceID (the sequence's ObjectID) and 0 is returned
// when none is stored.
int64_t TKestrinTableData::LastAutoincValue(int32_t fieldNo, int32_t sessionID,
                                            const TKestrinSessionSequences* sequences) {
  std::lock_guard guard(lock_);
  if (fieldNo < 0 || fieldNo >= fieldDefs_.GetCount())
    throw EKestrinException(codes::kFieldNotFoundInLastAutoincValue, "Field #%d not found", fieldNo);
  if (sequences) {
    const int32_t sequenceID = fieldDefs_.GetFieldDef(fieldNo)->SequenceID;
    const auto* sequence = static_cast<const TKestrinSequenceDef*>(sequenceDefs_.GetDefByObjectId(sequenceID));
    if (!sequence) throw EKestrinException(codes::kSequenceNotFound, "Sequence #%d not found", sequenceID);
    int64_t value = 0;
    if (!sequences->GetSequenceValue(SessionSequenceName(*sequence), value))
      throw EKestrinException(codes::kNoSequenceLastValueSessionSequenceCall,
                              "No SequenceLastValue in session for sequence '%s'. Call GetNextVal first",
                              sequence->Name);
    return value;
  }
  auto it = lastSequenceValues_.find({sessionID, fieldDefs_.GetFieldDef(fieldNo)->SequenceID});
  return it == lastSequenceValues_.end() ? 0 : it->second;
}

// Sets the sequence's shared CurrentValue, not a per-session value.
void TKestrinTableData::SetLastAutoincValue(int64_t value, int32_t fieldNo, TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  if (fieldNo < 0 || fieldNo >= fieldDefs_.GetCount())
    throw EKestrinException(codes::kFieldNotFoundInSetLastAutoincValue, "Field #%d not found", fieldNo);
  auto* sequence =
      static_cast<TKestrinSequenceDef*>(sequenceDefs_.GetDefByObjectId(fieldDefs_.GetFieldDef(fieldNo)->SequenceID));
  if (!sequence)
    throw EKestrinException(codes::kFieldNotFoundInSetLastAutoincValue, "Field #%d not found", fieldNo);
  sequence->CurrentValue = value;
}

// Frees only blobs marked modified in the cursor's buffer; unmodified blocks belong to the stored
// record.
void TKestrinTableData::CancelRecord(TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  if (!hasBlobFields_ || !cursor.RecordBuffer) return;
  for (int32_t i = 0; i < fieldDefs_.GetCount(); ++i)
    if (IsBLOBFieldType(fieldDefs_.GetFieldDef(i)->BaseFieldType) && IsBLOBModified(cursor.RecordBuffer, i))
      ClearBLOBFieldInRecordBuffer(cursor.RecordBuffer, i);
}

int64_t TKestrinTableData::GetRecordCount(TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  // With a restricted view, the count is the number of visible records.
  if (TKestrinRecordBitmap* view = RestrictedView(cursor)) return view->Count();
  return InternalGetRecordCount();
}

// Record numbers are 1-based and clamped: with 10 records, 0 becomes 1 and 15 becomes 10. An empty
// table leaves the cursor unchanged.
void TKestrinTableData::SetRecNo(TKestrinCursorState& cursor, int64_t recNo) {
  std::lock_guard guard(lock_);
  int64_t count = GetRecordCount(cursor);
  if (count <= 0) return;
  recNo = std::clamp<int64_t>(recNo, 1, count);
  if (TKestrinRecordBitmap* view = RestrictedView(cursor)) {
    cursor.RecordID = view->Items[recNo - 1];
  } else if (cursor.IndexID >= 0) {
    indexManager_->OpenIndex(cursor.IndexID)->GetRecordIDByRecNo(cursor.SessionID, nullptr, cursor.RecordID, recNo);
  } else {
    InternalSetRecNo(cursor, recNo);
  }
  cursor.BeforeFirst = cursor.AfterLast = false;
}

// Gives -1 when the cursor is off the records, the count is 0, or the record cannot be found. With
// an index, the stored record is read first, because the index takes the record's buffer.
int64_t TKestrinTableData::GetRecNo(TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  if (cursor.BeforeFirst || cursor.AfterLast || GetRecordCount(cursor) == 0) return -1;
  if (TKestrinRecordBitmap* view = RestrictedView(cursor)) {
    int32_t at = view->IndexOf(cursor.RecordID);
    return at < 0 ? -1 : at + 1;
  }
  if (cursor.IndexID >= 0) {
    std::vector<uint8_t> stored(RecordBufferSize());
    if (!ReadRecord(cursor.SessionID, cursor.RecordID, stored.data())) return -1;
    return indexManager_->OpenIndex(cursor.IndexID)
        ->GetRecNoByRecordID(cursor.SessionID, cursor.RecordID, stored.data(), nullptr);
  }
  return InternalGetRecNo(cursor);
}

// A null field counts as unmodified whatever its slot holds.
bool TKestrinTableData::IsBLOBModified(const uint8_t* buffer, int32_t fieldNo) const {
  const uint8_t* slot = buffer + fieldDefs_.GetFieldDef(fieldNo)->MemoryOffset;
  return !CheckNullFlag(buffer, fieldNo) && GetBlobMarker(slot) == KestrinBlobModified;
}

void TKestrinTableData::SetBLOBModified(uint8_t* buffer, int32_t fieldNo, bool modified) const {
  SetBlobMarker(buffer + fieldDefs_.GetFieldDef(fieldNo)->MemoryOffset,
                modified ? KestrinBlobModified : KestrinBlobInRecord);
}

// Null fields are skipped. A non-null slot with no block throws. The slot is emptied and flagged
// null before the block is freed.
void TKestrinTableData::ClearBLOBFieldInRecordBuffer(uint8_t* buffer, int32_t fieldNo) const {
  if (!hasBlobFields_ || CheckNullFlag(buffer, fieldNo)) return;
  uint8_t* slot = buffer + fieldDefs_.GetFieldDef(fieldNo)->MemoryOffset;
  uint8_t* block = GetBlobBlock(slot);
  if (!block)
    throw EKestrinException(codes::kNilPointerOccuredInClearBLOBFieldInRecordBuffer, "Nil pointer occured");
  SetBlobBlock(slot, nullptr);
  SetNullFlag(buffer, fieldNo, true);
  MemoryManager.FreeAndNilMem(block);
}

void TKestrinTableData::ClearBLOBFieldsInRecordBuffer(uint8_t* buffer) const {
  if (!hasBlobFields_) return;
  for (int32_t i = 0; i < fieldDefs_.GetCount(); ++i)
    if (IsBLOBFieldType(fieldDefs_.GetFieldDef(i)->BaseFieldType)) ClearBLOBFieldInRecordBuffer(buffer, i);
}

// Stamps the marker on every non-null blob slot; null slots are left alone.
void TKestrinTableData::MarkBlobs(uint8_t* buffer, uint16_t marker) const {
  if (!hasBlobFields_) return;
  for (int32_t i = 0; i < fieldDefs_.GetCount(); ++i) {
    const TKestrinFieldDef* field = fieldDefs_.GetFieldDef(i);
    if (IsBLOBFieldType(field->BaseFieldType) && !CheckNullFlag(buffer, i))
      SetBlobMarker(buffer + field->MemoryOffset, marker);
  }
}

// ---------------------------------------------------------------------------
// TKestrinDatabaseData

TKestrinDatabaseData::TKestrinDatabaseData(std::string name) : name_(std::move(name)) {
  // Ids are capped at INT32_MAX and do not wrap, since GetNewObjectId returns them as int32.
  objectIds_.MaxValue = INT32_MAX;
  objectIds_.Cycled = false;
}

TKestrinDatabaseData::~TKestrinDatabaseData() = default;

// Takes objectIdsLock_, a lock apart from lock_.
int32_t TKestrinDatabaseData::GetNewObjectId() {
  std::lock_guard guard(objectIdsLock_);
  return static_cast<int32_t>(objectIds_.GetNextVal());
}

int64_t TKestrinDatabaseData::ObjectIdCounter() {
  std::lock_guard guard(objectIdsLock_);
  return objectIds_.CurrentValue;
}

// Never lowers the counter: with 50 current, raising to 40 keeps 50.
void TKestrinDatabaseData::RaiseObjectIdCounter(int64_t value) {
  std::lock_guard guard(objectIdsLock_);
  objectIds_.CurrentValue = std::max(objectIds_.CurrentValue, value);
}

// Duplicates are kept; DisconnectSession removes only the first match.
void TKestrinDatabaseData::ConnectSession(int32_t& sessionID) {
  std::lock_guard guard(lock_);
  sessions_.push_back(sessionID);
}

void TKestrinDatabaseData::DisconnectSession(int32_t sessionID) {
  std::lock_guard guard(lock_);
  auto it = std::find(sessions_.begin(), sessions_.end(), sessionID);
  if (it != sessions_.end()) sessions_.erase(it);
}

void TKestrinDatabaseData::GetTablesList(std::vector<std::string>& names) {
  std::lock_guard guard(lock_);
  // Appends to names without clearing it first.
  for (auto& table : tables_) names.push_back(table->TableName());
}

bool TKestrinDatabaseData::TableExists(const std::string& name) {
  std::lock_guard guard(lock_);
  for (auto& table : tables_)
    if (platform::CompareAnsi(table->TableName(), name, true) == 0) return true;
  return false;
}

TKestrinTableData* TKestrinDatabaseData::FindTableData(const TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  // Matches names ignoring case by comparing upper-cased forms.
  std::string wanted = platform::AnsiUpperCase(cursor.TableName);
  for (auto& table : tables_)
    if (platform::AnsiUpperCase(table->TableName()) == wanted) return table.get();
  return nullptr;
}

TKestrinTableData* TKestrinDatabaseData::FindOrCreateTableData(const TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  if (TKestrinTableData* found = FindTableData(cursor)) return found;
  // The lookup and the creation run under one hold of the lock.
  return CreateTableData(cursor);
}

void TKestrinDatabaseData::FreeTableData(TKestrinTableData* table) {
  std::lock_guard guard(lock_);
  auto it = std::find_if(tables_.begin(), tables_.end(), [&](auto& t) { return t.get() == table; });
  // A table not in the list is ignored.
  if (it != tables_.end()) tables_.erase(it);
}

}  // namespace kestrin
