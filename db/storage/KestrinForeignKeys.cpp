// Foreign keys between two tables of a database: completing the constraint
// definitions of a new table (automatic names, validation of its foreign
// keys, the paired action in each referenced table), the test of a record
// against its foreign keys, and the referential actions a referenced table
// runs when one of its records is deleted or updated.
#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <utility>

#include "db/storage/KestrinBTreePage.h"
#include "db/storage/KestrinBaseEngine.h"
#include "db/storage/KestrinOtherTableCursor.h"
#include "db/storage/KestrinTempEngine.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinValueCompare.h"
#include "db/values/KestrinVariant.h"
#include "platform/Random.h"
#include "platform/TextCase.h"

namespace kestrin {

namespace {

// Generated constraint and action names are cut to this many characters.
constexpr size_t kMaxConstraintNameLength = 255;

// Compares case-insensitively through upper case. Also used for field names when matching index
// columns.
bool SameTableName(const std::string& a, const std::string& b) {
  return platform::AnsiUpperCase(a) == platform::AnsiUpperCase(b);
}

// A column pair of a foreign key: the field of the referencing record and
// the field of the referenced table's primary key at the same position.
struct TKeyColumn {
  // Field definition in the referencing (detail) table and its position in that table's field
  // list, which selects its null flag.
  const TKestrinFieldDef* Detail;
  int32_t DetailNo;
  // The same pair for the referenced (master) table's primary key field.
  const TKestrinFieldDef* Master;
  int32_t MasterNo;
};

// True when both values are present and equal.
bool SameValue(const TKeyColumn& column, const uint8_t* detail, const uint8_t* master) {
  // A null on either side is never equal, so a null key column matches no record.
  if (CheckNullFlag(detail, column.DetailNo) || CheckNullFlag(master, column.MasterNo)) return false;
  return CompareValueBuffers(detail + column.Detail->MemoryOffset, master + column.Master->MemoryOffset,
                             column.Detail->BaseFieldType, column.Master->BaseFieldType, false, false, -1,
                             false) == cmprEqual;
}

// True when a field of the referenced key holds the same value in both
// records, or is null in both.
bool SameMasterValue(const TKestrinFieldDef& field, int32_t fieldNo, const uint8_t* a, const uint8_t* b) {
  // Unlike SameValue, two nulls count as equal. An update that leaves a null key column null is
  // therefore seen as keeping the key.
  const bool nullA = CheckNullFlag(a, fieldNo), nullB = CheckNullFlag(b, fieldNo);
  if (nullA || nullB) return nullA == nullB;
  return CompareValueBuffers(a + field.MemoryOffset, b + field.MemoryOffset, field.BaseFieldType,
                             field.BaseFieldType, false, false, -1, false) == cmprEqual;
}

// Narrows `cursor` on the detail table to the range of an index whose
// leading columns are the foreign key's, keyed by the referenced record
// `master`, so that finding the referencing records walks that range
// instead of the whole table.  Nothing changes when no index fits, when a
// key column of `master` is null, or when a column pair differs in type or
// size; the caller's exact test still decides every record.
void NarrowToKeyIndex(TKestrinTableData& detail, const std::vector<TKeyColumn>& key, const uint8_t* master,
                      TKestrinCursorState& cursor) {
  // The bound copies master bytes raw into detail offsets, so type and size must agree. A null
  // column has no value to bound by.
  for (const TKeyColumn& column : key)
    if (CheckNullFlag(master, column.MasterNo) || column.Detail->BaseFieldType != column.Master->BaseFieldType ||
        column.Detail->MemoryDataSize != column.Master->MemoryDataSize)
      return;
  const TKestrinIndexDefs& indexes = detail.IndexDefs();
  for (int32_t i = 0; i < indexes.GetCount(); ++i) {
    const TKestrinIndexDef& index = *indexes.GetIndexDef(i);
    // An index fits when its first key.size() columns name the key's detail fields in order. With
    // key (A, B), index (A, B, C) fits and index (B, A) does not. The first fitting index is
    // taken.
    bool fits = index.GetColumnCount() >= static_cast<int32_t>(key.size());
    for (size_t k = 0; fits && k < key.size(); ++k)
      fits = SameTableName(index.GetIndexColumn(static_cast<int32_t>(k))->Name, key[k].Detail->Name);
    if (!fits) continue;
    // Every field starts null. Each key column then gets the master's bytes and its null flag
    // cleared, so the bound carries only the key.
    std::vector<uint8_t> bound(static_cast<size_t>(detail.RecordBufferSize()), 0);
    for (int32_t f = 0; f < detail.FieldDefs().GetCount(); ++f) SetNullFlag(bound.data(), f, true);
    for (const TKeyColumn& column : key) {
      std::memcpy(bound.data() + column.Detail->MemoryOffset, master + column.Master->MemoryOffset,
                  static_cast<size_t>(column.Detail->MemoryDataSize));
      SetNullFlag(bound.data(), column.DetailNo, false);
    }
    cursor.IndexID = index.ObjectID;
    // Start and end are the same bound over the key's column count, so the range holds just the
    // records whose leading columns equal the key.
    cursor.Range.Applied = true;
    cursor.Range.StartKey = bound;
    cursor.Range.EndKey = std::move(bound);
    cursor.Range.StartColumnCount = cursor.Range.EndColumnCount = static_cast<int32_t>(key.size());
    return;
  }
}

}  // namespace

// Returns `base` cut to the length limit. While that name is taken, it tries `base` followed by a
// random number below 65535, cut again, until an unused name turns up.
std::string TKestrinTableData::FreeConstraintName(const std::string& base) const {
  std::string name = base.substr(0, kMaxConstraintNameLength);
  while (constraintDefs_.GetDefByName(name))
    name = (base + std::to_string(platform::RandomBelow(65535))).substr(0, kMaxConstraintNameLength);
  return name;
}

// Names each constraint that has no name and leaves named ones alone. Not-null and check names
// join SecondName and ThirdName, e.g. "T" and "F" give "$C_NotNull$T$F". Foreign keys and actions
// get a temporary name with prefix "FOREIGN_KEY_". FreeConstraintName then makes each name unique
// in this table.
void TKestrinTableData::FillConstraintAutoNames() {
  for (int32_t i = 0; i < constraintDefs_.GetCount(); ++i) {
    TKestrinConstraintDef* c = constraintDefs_.GetConstraintDef(i);
    if (!c->Name.empty()) continue;
    std::string base;
    switch (c->ConstraintType) {
      case ctNotNull:
        base = "$C_NotNull$" + c->SecondName.Name + "$" + c->ThirdName.Name;
        break;
      case ctCheck:
        base = "$C_Check$" + c->SecondName.Name + "$" + c->ThirdName.Name;
        break;
      case ctFK:
      case ctFKAction:
        base = GetTemporaryName("FOREIGN_KEY_");
        break;
      default:
        // An index-backed constraint is named after its index.
        base = c->ThirdName.Name;
        // Any other constraint kind is named after its index, so one without an index name cannot
        // be named and throws.
        if (base.empty())
          throw EKestrinException(codes::kNotImplementedYetInFillConstraintAutoNames, "Not implemented yet");
        break;
    }
    c->Name = FreeConstraintName(base);
  }
}

void TKestrinTableData::CheckForeignKeyDefinitionsAndCreateForeignKeyActions(int32_t sessionID) {
  // Every foreign key is validated before any referenced table is changed,
  // so that a refused definition leaves no action behind.
  CreateForeignKeyActions(sessionID, ValidateNewForeignKeys());
}

// Checks each foreign key of this table not yet paired with an action and returns it with the
// table it references. It throws at the first problem: the referenced table is missing, has no
// primary key, or has a primary key with another column count; a key field is missing here or
// there; or a column pair has no common type or a field type that is not convertible.
std::vector<std::pair<TKestrinConstraintDefForeignKey*, TKestrinTableData*>>
TKestrinTableData::ValidateNewForeignKeys() {
  std::vector<std::pair<TKestrinConstraintDefForeignKey*, TKestrinTableData*>> keys;
  for (int32_t i = 0; i < constraintDefs_.GetCount(); ++i) {
    TKestrinConstraintDef* c = constraintDefs_.GetConstraintDef(i);
    if (c->ConstraintType != ctFK) continue;
    auto* fk = static_cast<TKestrinConstraintDefForeignKey*>(c);
    // A key already paired with its action (a restructured table's) stays.
    if (!fk->SecondName.Name.empty()) continue;
    const std::string& masterName = fk->FirstName.Name;
    TKestrinTableData* master = this;
    if (!SameTableName(masterName, tableName_)) {
      TKestrinCursorState lookup;
      lookup.TableName = masterName;
      master = database_->FindTableData(lookup);
      if (!master)
        throw EKestrinException(
            codes::kInvalidForeignKeyReferencedTableDoesNot,
            "Invalid foreign key '%s' definition in table '%s' - referenced table '%s' does not exist",
            fk->Name, tableName_, masterName);
    }
    const TKestrinIndexDef* primary = master->IndexDefs().FindPrimaryIndex();
    if (!primary)
      throw EKestrinException(
          codes::kInvalidForeignKeyReferencedTableHasNo,
          "Invalid foreign key '%s' definition in table '%s' - referenced table '%s' has no primary key",
          fk->Name, tableName_, masterName);
    if (primary->GetColumnCount() != static_cast<int32_t>(fk->Columns.size()))
      throw EKestrinException(
          codes::kInvalidForeignKeyReferencedTableHasPrimary,
          "Invalid foreign key '%s' definition in table '%s' - referenced table '%s' has primary "
          "key that does not correspond foreign key by number of fields",
          fk->Name, tableName_, masterName);
    // Columns pair by position: the k-th foreign key column with the k-th column of the referenced
    // primary index.
    for (size_t k = 0; k < fk->Columns.size(); ++k) {
      const TKestrinFieldDef* detailField = fieldDefs_.GetFieldDefByName(fk->Columns[k].Name);
      if (!detailField)
        throw EKestrinException(
            codes::kForeignKeyFieldMissing,
            "Invalid foreign key '%s' definition in table '%s' - field '%s' does not exist", fk->Name,
            tableName_, fk->Columns[k].Name);
      const std::string& keyName = primary->GetIndexColumn(static_cast<int32_t>(k))->Name;
      const TKestrinFieldDef* masterField = master->FieldDefs().GetFieldDefByName(keyName);
      if (!masterField)
        throw EKestrinException(
            codes::kInvalidForeignKeyPrimaryKeyFieldDoes,
            "Invalid foreign key '%s' definition in table '%s' - primary key field '%s' does not "
            "exist in referenced table '%s'",
            fk->Name, tableName_, keyName, masterName);
      if (GetCommonDataType(detailField->BaseFieldType, masterField->BaseFieldType) == bftUnknown ||
          !IsConvertableFieldType(detailField->AdvancedFieldType) ||
          !IsConvertableFieldType(masterField->AdvancedFieldType))
        throw EKestrinException(
            codes::kInvalidForeignKeyTypesForeignKeyField,
            "Invalid foreign key '%s' definition in table '%s' - types of foreign key field '%s' "
            "and primary key field '%s' of the referenced table '%s' mismatches",
            fk->Name, tableName_, detailField->Name, masterField->Name, masterName);
    }
    keys.emplace_back(fk, master);
  }
  return keys;
}

// Creates each key's action in its referenced table, under that table's lock. The action's name
// and id go into the key's SecondName, which makes ValidateNewForeignKeys skip that key later.
// Metadata is written here only for tables other than this one.
void TKestrinTableData::CreateForeignKeyActions(
    int32_t sessionID, const std::vector<std::pair<TKestrinConstraintDefForeignKey*, TKestrinTableData*>>& keys) {
  for (auto& [fk, master] : keys) {
    std::lock_guard guard(master->Lock());
    fk->SecondName = master->CreateForeignKeyAction(*fk, tableName_);
    if (master != this) master->WriteMetadataChanges(sessionID);
  }
}

// Adds to this (referenced) table the action paired with `foreignKey` of table `detailName`. It is
// named "<key>_Action", or a temporary name based on "<key>_" when that is taken. It copies the
// key's columns, actions and match type, and points FirstName at the detail table and SecondName
// at the key. Returns the action's own name and id.
TKestrinObjectName TKestrinTableData::CreateForeignKeyAction(const TKestrinConstraintDefForeignKeyAction& foreignKey,
                                                             const std::string& detailName) {
  std::lock_guard guard(lock_);
  std::string name = (foreignKey.Name + "_Action").substr(0, kMaxConstraintNameLength);
  while (constraintDefs_.GetDefByName(name))
    name = GetTemporaryName(foreignKey.Name + "_").substr(0, kMaxConstraintNameLength);
  TKestrinConstraintDefForeignKeyAction* action = constraintDefs_.AddFKAction();
  action->Name = name;
  action->ObjectID = database_->GetNewObjectId();
  action->FirstName = {detailName, -1};
  action->SecondName = {foreignKey.Name, foreignKey.ObjectID};
  action->Columns = foreignKey.Columns;
  action->DeleteAction = foreignKey.DeleteAction;
  action->UpdateAction = foreignKey.UpdateAction;
  action->MatchType = foreignKey.MatchType;
  return {action->Name, action->ObjectID};
}

// Returns true when `buffer`, a record of this table, breaks `foreignKey`. Null columns decide
// first, by match type. Otherwise the referenced table is searched for the record's key values.
bool TKestrinTableData::IsForeignKeyConstraintFailed(int32_t sessionID,
                                                     const TKestrinConstraintDefForeignKeyAction& foreignKey,
                                                     const uint8_t* buffer) {
  // Which null values decide the test without looking at the referenced
  // table, by match type.
  bool ok = foreignKey.MatchType != cfkmtDefault;
  // `ok` means the record passes without a lookup, `invalid` that it fails without one, and
  // `seenNull` that a null has come up (full match).
  bool invalid = false;
  bool seenNull = false;
  std::vector<int32_t> detailNos;
  for (size_t k = 0; k < foreignKey.Columns.size(); ++k) {
    // Columns are found by object id; a stale id throws.
    int32_t fieldNo = fieldDefs_.GetDefNumberByObjectId(foreignKey.Columns[k].ObjectID);
    if (fieldNo < 0)
      throw EKestrinException(
          codes::kForeignKeyColumnIndexInvalid,
          "Error checking constraint foreign key '%s' in table '%s' - invalid column specification, "
          "column index = %d, column object id = %d",
          foreignKey.Name, tableName_, static_cast<int32_t>(k), foreignKey.Columns[k].ObjectID);
    detailNos.push_back(fieldNo);
  }
  // Default: the first null column makes the record pass. Full: all null passes and a mix of null
  // and non-null fails; e.g. (1, null) clears ok at the first column and sets invalid at the
  // second. Partial: all null passes, and the first non-null column sends the record to the
  // lookup. With no null column, default and full also look up.
  for (int32_t fieldNo : detailNos) {
    bool isNull = CheckNullFlag(buffer, fieldNo);
    bool stop = false;
    switch (foreignKey.MatchType) {
      case cfkmtDefault:
        stop = ok = isNull;
        break;
      case cfkmtFull:
        if (!isNull) {
          ok = false;
          invalid = invalid || seenNull;
        } else {
          invalid = invalid || !ok;
          seenNull = true;
        }
        break;
      case cfkmtPartial:
        if (!isNull) ok = false;
        stop = !isNull;
        break;
      default:
        throw EKestrinException(
            codes::kCheckingConstraintForeignInvalidMatchType,
            "Error checking constraint foreign key '%s' in table '%s' - invalid match type = %d",
            foreignKey.Name, tableName_, static_cast<int32_t>(foreignKey.MatchType));
    }
    if (stop) break;
  }
  if (invalid) return true;
  if (ok) return false;

  // Opens, for this session, the referenced table named in FirstName.
  TKestrinOtherTableCursor master(*database_, sessionID, foreignKey.FirstName.Name);
  if (!master.Table())
    throw EKestrinException(
        codes::kCheckingConstraintForeignCannotOpenReferencedTable,
        "Error checking constraint foreign key '%s' in table '%s' - cannot open referenced table "
        "due to error: %s",
        foreignKey.Name, tableName_,
        "Invalid foreign key '" + foreignKey.Name + "' definition in table '" + tableName_ +
            "' - referenced table '" + foreignKey.FirstName.Name + "' does not exist");
  TKestrinTableData& masterTable = *master.Table();
  const TKestrinIndexDef* primary = masterTable.IndexDefs().FindPrimaryIndex();
  if (!primary)
    throw EKestrinException(codes::kForeignKeyCheckPrimaryKeyNotFound,
                            "Error checking constraint foreign key '%s' in table '%s' - primary key not "
                            "found in referenced table '%s'",
                            foreignKey.Name, tableName_, masterTable.TableName());
  // The primary key needs at least as many columns as the foreign key, since they pair by
  // position.
  if (primary->GetColumnCount() < static_cast<int32_t>(detailNos.size()))
    throw EKestrinException(
        codes::kForeignKeyCheckPrimaryKeyColumns,
        "Error checking constraint foreign key '%s' in table '%s' - primary key '%s' has invalid "
        "number of columns in referenced table '%s'",
        foreignKey.Name, tableName_, primary->Name, masterTable.TableName());
  // Only the record's non-null columns enter the key. Position k is kept, so each pairs with the
  // k-th primary key column, and a partial record gets a shorter key.
  std::vector<TKeyColumn> key;
  for (size_t k = 0; k < detailNos.size(); ++k) {
    if (CheckNullFlag(buffer, detailNos[k])) continue;
    const std::string& keyName = primary->GetIndexColumn(static_cast<int32_t>(k))->Name;
    int32_t masterNo = masterTable.FieldDefs().GetDefNumberByName(keyName);
    if (masterNo < 0)
      throw EKestrinException(
          codes::kForeignKeyCheckPrimaryKeyColumns,
          "Error checking constraint foreign key '%s' in table '%s' - primary key '%s' has invalid "
          "number of columns in referenced table '%s'",
          foreignKey.Name, tableName_, primary->Name, masterTable.TableName());
    key.push_back({fieldDefs_.GetFieldDef(detailNos[k]), detailNos[k], masterTable.FieldDefs().GetFieldDef(masterNo),
                   masterNo});
  }
  // A record that references its own key meets the constraint: that key
  // exists as soon as the record is stored.
  if (&masterTable == this && std::all_of(key.begin(), key.end(), [&](const TKeyColumn& column) {
        return SameValue(column, buffer, buffer);
      }))
    return false;
  TKestrinCursorState& state = master.State();
  // Applied to each candidate master record: it must equal the record on every key column. It
  // captures `key` and `buffer` by reference, so it is valid only during this call.
  state.AcceptRecord = [&](const uint8_t* record) {
    for (const TKeyColumn& column : key)
      if (!SameValue(column, buffer, record)) return false;
    return true;
  };
  if (key.size() < detailNos.size()) {
    // Part of the key (partial match): some record must agree on it.
    TKestrinRecordID found;
    // Scans with the filter above; finding no record means the constraint fails.
    return !masterTable.FindRecord(state, nullptr, nullptr, nullptr, found, true, true);
  }
  // A complete key is looked up in the primary index.
  state.IndexID = primary->ObjectID;
  // The key buffer has the size of a master record with every null flag set (0xFF over the
  // null-flag bytes). Each key column's value is then set in it through SetFieldValue, converted
  // from the detail field's type.
  state.KeyBuffer.assign(static_cast<size_t>(masterTable.RecordBufferSize()), 0);
  std::fill(state.KeyBuffer.begin(), state.KeyBuffer.begin() + NullFlagsSize(masterTable.FieldDefs().GetCount()),
            0xFF);
  for (const TKeyColumn& column : key) {
    TKestrinVariant value(column.Detail->BaseFieldType);
    value.SetData(buffer + column.Detail->MemoryOffset, column.Detail->MemoryDataSize, column.Detail->BaseFieldType,
                  true);
    masterTable.SetFieldValue(column.MasterNo, &value, state.KeyBuffer.data());
  }
  // Only the first key.size() columns of the primary index take part. A key that is not found
  // means the constraint fails.
  state.KeyColumnCount = static_cast<int32_t>(key.size());
  return !masterTable.FindKey(state, scEqual);
}

namespace {

// A referential action waiting for its turn: the table whose record
// changed and that record before and (for an update) after the change.
struct TPendingAction {
  TKestrinTableData* Table;
  int32_t SessionID;
  // Copies of the record buffers, since a queued action runs after the call that queued it has
  // returned. NewBuffer stays empty for a delete.
  std::vector<uint8_t> OldBuffer;
  std::vector<uint8_t> NewBuffer;
  bool Updating;
};

// The actions queued by the outermost ExecuteForeignKeyActions running on
// this thread; null when none runs.
thread_local std::deque<TPendingAction>* pendingActions = nullptr;

}  // namespace

// Runs this table's referential actions for a changed record. The first call on a thread installs
// a queue. Nested calls on this thread while it runs only queue their work and return. The outer
// call then runs the queued work in the order queued, each item after the previous
// RunForeignKeyActions has returned and released its table lock, so a chain of cascades runs as a
// loop, not as nested calls.
void TKestrinTableData::ExecuteForeignKeyActions(int32_t sessionID, const uint8_t* oldBuffer,
                                                 const uint8_t* newBuffer, bool updating) {
  const size_t size = static_cast<size_t>(RecordBufferSize());
  if (pendingActions) {
    pendingActions->push_back({this, sessionID, std::vector<uint8_t>(oldBuffer, oldBuffer + size),
                               newBuffer ? std::vector<uint8_t>(newBuffer, newBuffer + size) : std::vector<uint8_t>(),
                               updating});
    return;
  }
  std::deque<TPendingAction> queue;
  // Resets the pointer on every exit, a throw included. Queued work not yet run is dropped with
  // the local queue.
  struct TQueueScope {
    explicit TQueueScope(std::deque<TPendingAction>& queue) { pendingActions = &queue; }
    ~TQueueScope() { pendingActions = nullptr; }
    TQueueScope(const TQueueScope&) = delete;
    TQueueScope& operator=(const TQueueScope&) = delete;
  } scope(queue);
  RunForeignKeyActions(sessionID, oldBuffer, newBuffer, updating);
  while (!queue.empty()) {
    TPendingAction next = std::move(queue.front());
    queue.pop_front();
    // An empty NewBuffer is passed as null, as it was for a delete.
    next.Table->RunForeignKeyActions(next.SessionID, next.OldBuffer.data(),
                                     next.NewBuffer.empty() ? nullptr : next.NewBuffer.data(), next.Updating);
  }
}

// For each action in this (referenced) table whose kind for this change is not "no action", opens
// the referencing table and finds the records that reference the old key. It then refuses the
// change, deletes those records or rewrites their key columns.
void TKestrinTableData::RunForeignKeyActions(int32_t sessionID, const uint8_t* oldBuffer,
                                             const uint8_t* newBuffer, bool updating) {
  std::lock_guard guard(lock_);
  const TKestrinIndexDef* primary = IndexDefs().FindPrimaryIndex();
  for (int32_t i = 0; i < constraintDefs_.GetCount(); ++i) {
    const TKestrinConstraintDef* c = constraintDefs_.GetConstraintDef(i);
    if (c->ConstraintType != ctFKAction) continue;
    const auto& action = static_cast<const TKestrinConstraintDefForeignKeyAction&>(*c);
    TKestrinConstraintForeignKeyAction kind = updating ? action.UpdateAction : action.DeleteAction;
    if (kind == cfkaNoAction) continue;
    // SecondName names the foreign key in the referencing table and FirstName names that table.
    // They serve the lookup and the messages.
    const std::string& keyName = action.SecondName.Name;
    const std::string& detailName = action.FirstName.Name;
    TKestrinOtherTableCursor detail(*database_, sessionID, detailName);
    if (!detail.Table())
      throw EKestrinException(
          codes::kInvalidForeignKeyReferencedTableDoesNot,
          "Invalid foreign key '%s' definition in table '%s' - referenced table '%s' does not exist",
          action.Name, tableName_, detailName);
    TKestrinTableData& detailTable = *detail.Table();
    if (!primary)
      throw EKestrinException(codes::kForeignKeyActionPrimaryKeyNotFound,
                              "Error checking constraint foreign key '%s' in table '%s' - primary key not "
                              "found in referenced table '%s'",
                              keyName, detailName, tableName_);
    if (primary->GetColumnCount() < static_cast<int32_t>(action.Columns.size()))
      throw EKestrinException(
          codes::kForeignKeyActionColumnsInvalid,
          "Error checking constraint foreign key '%s' in table '%s' - primary key '%s' has invalid "
          "number of columns in referenced table '%s'",
          keyName, detailName, primary->Name, tableName_);
    std::vector<TKeyColumn> key;
    // Detail fields are found by name in the referencing table, master fields by position in this
    // table's primary index.
    for (size_t k = 0; k < action.Columns.size(); ++k) {
      int32_t detailNo = detailTable.FieldDefs().GetDefNumberByName(action.Columns[k].Name);
      if (detailNo < 0)
        throw EKestrinException(
            codes::kForeignKeyActionColumnsInvalid,
            "Invalid foreign key '%s' definition in table '%s' - field '%s' does not exist", action.Name,
            tableName_, action.Columns[k].Name);
      const std::string& masterName = primary->GetIndexColumn(static_cast<int32_t>(k))->Name;
      int32_t masterNo = fieldDefs_.GetDefNumberByName(masterName);
      if (masterNo < 0)
        throw EKestrinException(
            codes::kForeignKeyActionMasterFieldMissing,
            "Invalid foreign key '%s' definition in table '%s' - field '%s' does not exist", action.Name,
            tableName_, masterName);
      key.push_back({detailTable.FieldDefs().GetFieldDef(detailNo), detailNo, fieldDefs_.GetFieldDef(masterNo),
                     masterNo});
    }
    // An update that keeps the referenced key leaves its referencing
    // records as they are.
    if (updating && std::all_of(key.begin(), key.end(), [&](const TKeyColumn& column) {
          return SameMasterValue(*column.Master, column.MasterNo, oldBuffer, newBuffer);
        }))
      continue;
    // The referencing records: equal to the key as it was before the
    // change on every column where that key is not null (under partial
    // match a null column matches nothing).
    bool partial = action.MatchType == cfkmtPartial;
    // Captures key, oldBuffer and partial by reference and is used only by the narrowing and the
    // bitmap building below.
    detail.State().AcceptRecord = [&](const uint8_t* record) {
      for (const TKeyColumn& column : key) {
        if (CheckNullFlag(oldBuffer, column.MasterNo) && !partial) continue;
        if (!SameValue(column, record, oldBuffer)) return false;
      }
      return true;
    };
    // Narrowing only shortens the walk. The filter still decides each record, so whether an index
    // fits changes only speed.
    NarrowToKeyIndex(detailTable, key, oldBuffer, detail.State());
    detailTable.BuildCursorRecordBitmap(detail.State());
    // No referencing record means nothing to do for this action.
    if (detail.State().RecordBitmap.Count() == 0) continue;
    switch (kind) {
      // Default refuses any change that still has referencing records, with a message for update
      // or for delete.
      case cfkaDefault:
        if (updating)
          throw EKestrinException(
              codes::kCannotUpdateRecordTableConstraint,
              "Cannot update record(s) in table '%s' - constraint foreign key '%s' in table '%s' "
              "violated",
              tableName_, keyName, detailName);
        throw EKestrinException(
            codes::kCannotDeleteRecordTableConstraint,
            "Cannot delete record(s) in table '%s' - constraint foreign key '%s' in table '%s' "
            "violated",
            tableName_, keyName, detailName);
      case cfkaCascade:
      case cfkaSetNull:
      case cfkaSetDefault: {
        // A cascading delete removes all referencing records found.
        if (kind == cfkaCascade && !updating) {
          detailTable.DeleteVisibleRecords(detail.State());
          break;
        }
        // Set-null leaves every value pointer null, and set-default takes each detail field's
        // default value. A cascading update takes the new key value, or null where the new key
        // column is null. `owned` keeps the copies alive until UpdateVisibleRecords returns.
        std::vector<std::string> names;
        std::vector<std::unique_ptr<TKestrinVariant>> owned;
        std::vector<const TKestrinVariant*> values;
        for (const TKeyColumn& column : key) {
          names.push_back(column.Detail->Name);
          const TKestrinVariant* value = nullptr;
          if (kind == cfkaSetDefault) {
            value = column.Detail->DefaultValue.get();
          } else if (kind == cfkaCascade && !CheckNullFlag(newBuffer, column.MasterNo)) {
            // The key as the updated record carries it.
            auto copy = std::make_unique<TKestrinVariant>(column.Master->BaseFieldType);
            copy->SetData(newBuffer + column.Master->MemoryOffset, column.Master->MemoryDataSize,
                          column.Master->BaseFieldType, true);
            value = copy.get();
            owned.push_back(std::move(copy));
          }
          values.push_back(value);
        }
        // A cascading update rewrites keys that this table does not hold
        // yet, so they are not checked against it.
        detailTable.UpdateVisibleRecords(detail.State(), names, values, kind == cfkaCascade);
        break;
      }
      // Any other action kind throws.
      default:
        throw EKestrinException(codes::kInvalidForeignKeyActionTable,
                                "Error - invalid foreign key action (%d) in table '%s' referencing foreign "
                                "key '%s' in table '%s'",
                                static_cast<int32_t>(kind), tableName_, keyName, detailName);
    }
  }
}

}  // namespace kestrin
