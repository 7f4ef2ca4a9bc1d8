// The foreign keys of a table and their paired actions: validating a new
// table's foreign keys and pairing each with an action in the table it
// references, the test of a record against a foreign key, the referential
// actions a referenced table runs when one of its records is deleted or
// updated, and keeping both ends paired when a table goes or is renamed.
#include "db/storage/constraints/KestrinTableForeignKeys.h"

#include <cstring>
#include <deque>
#include <memory>
#include <utility>

#include "db/storage/btree/KestrinBTreePage.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/storage/tables/KestrinOtherTableCursor.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinValueCompare.h"
#include "db/values/KestrinVariant.h"
#include "platform/Collation.h"
#include "platform/TextCase.h"

namespace kestrin {

namespace {

// Names of tables are cut to this length.
constexpr size_t kMaxNameLength = 255;

// Compares two names without regard to case by upper-casing both. NarrowToKeyIndex also uses it to
// compare column names.
bool SameTableName(const std::string& a, const std::string& b) {
  return platform::AnsiUpperCase(a) == platform::AnsiUpperCase(b);
}

// A column pair of a foreign key: the field of the referencing record and
// the field of the referenced table's primary key at the same position.
struct TKeyColumn {
  const TKestrinFieldDef* Detail;
  // The position of Detail in the referencing table's field list. Its null flag is read by this
  // number.
  int32_t DetailNo;
  const TKestrinFieldDef* Master;
  // The position of Master in the referenced table's field list. Its null flag is read by this
  // number.
  int32_t MasterNo;
};

// True when both values are present and equal.
bool SameValue(const TKeyColumn& column, const uint8_t* detail, const uint8_t* master) {
  // A null on either side never matches, not even null against null. SameMasterValue treats two
  // nulls differently. Differing base types are passed on, so the comparison is made across the
  // two types.
  if (CheckNullFlag(detail, column.DetailNo) || CheckNullFlag(master, column.MasterNo)) return false;
  return CompareValueBuffers(detail + column.Detail->MemoryOffset, master + column.Master->MemoryOffset,
                             column.Detail->BaseFieldType, column.Master->BaseFieldType, false, false, -1,
                             false) == cmprEqual;
}

// True when a field of the referenced key holds the same value in both
// records, or is null in both.
bool SameMasterValue(const TKestrinFieldDef& field, int32_t fieldNo, const uint8_t* a, const uint8_t* b) {
  // Null against null counts as the same value here, while null against a value does not. For
  // example, an old key of null and a new key of 5 differ, so the update's actions still run.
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
  // Each pair must agree in type and size because the bound record below copies the referenced
  // bytes unchanged into the referencing table's layout. A null referenced value gives no bound to
  // copy.
  for (const TKeyColumn& column : key)
    if (CheckNullFlag(master, column.MasterNo) || column.Detail->BaseFieldType != column.Master->BaseFieldType ||
        column.Detail->MemoryDataSize != column.Master->MemoryDataSize)
      return;
  const TKestrinIndexDefs& indexes = detail.IndexDefs();
  // The first index that fits is taken. Its leading columns must name the key's referencing fields
  // in key order: an index on (B, A) does not fit a key on (A, B).
  for (int32_t i = 0; i < indexes.GetCount(); ++i) {
    const TKestrinIndexDef& index = *indexes.GetIndexDef(i);
    bool fits = index.GetColumnCount() >= static_cast<int32_t>(key.size());
    for (size_t k = 0; fits && k < key.size(); ++k)
      fits = SameTableName(index.GetIndexColumn(static_cast<int32_t>(k))->Name, key[k].Detail->Name);
    if (!fits) continue;
    // The bound is a full record of the referencing table. Every field starts flagged null, and
    // only the key fields are then filled. For a 5-field table with a 2-column key, 3 fields stay
    // null.
    std::vector<uint8_t> bound(static_cast<size_t>(detail.RecordBufferSize()), 0);
    for (int32_t f = 0; f < detail.FieldDefs().GetCount(); ++f) SetNullFlag(bound.data(), f, true);
    for (const TKeyColumn& column : key) {
      // Copying raw bytes is sound here only because the loop above refused any pair whose type or
      // size differs.
      std::memcpy(bound.data() + column.Detail->MemoryOffset, master + column.Master->MemoryOffset,
                  static_cast<size_t>(column.Detail->MemoryDataSize));
      SetNullFlag(bound.data(), column.DetailNo, false);
    }
    // The same record serves as both start and end key over the key's column count. The range
    // therefore holds the records whose leading index columns equal the referenced key.
    cursor.IndexID = index.ObjectID;
    cursor.Range.Applied = true;
    cursor.Range.StartKey = bound;
    cursor.Range.EndKey = std::move(bound);
    cursor.Range.StartColumnCount = cursor.Range.EndColumnCount = static_cast<int32_t>(key.size());
    return;
  }
}

}  // namespace

void TKestrinTableForeignKeys::CheckDefinitionsAndCreateActions(int32_t sessionID) {
  // Every foreign key is validated before any referenced table is changed,
  // so that a refused definition leaves no action behind.
  CreateActions(sessionID, ValidateNew());
}

// Walks the table's constraints in order and throws on the first foreign key that fails. The
// returned list holds only the keys still lacking an action, each with its referenced table.
TKestrinTableForeignKeys::TNewKeys TKestrinTableForeignKeys::ValidateNew() {
  TNewKeys keys;
  for (int32_t i = 0; i < table_.Constraints().Defs().GetCount(); ++i) {
    TKestrinConstraintDef* c = table_.Constraints().Defs().GetConstraintDef(i);
    if (c->ConstraintType != ctFK) continue;
    auto* fk = static_cast<TKestrinConstraintDefForeignKey*>(c);
    // A key already paired with its action (a restructured table's) stays.
    if (!fk->SecondName.Name.empty()) continue;
    // A foreign key's FirstName names the table it references.
    const std::string& masterName = fk->FirstName.Name;
    // A key that names its own table (compared ignoring case) uses this table directly and needs
    // no lookup in the database.
    TKestrinTableData* master = &table_;
    if (!SameTableName(masterName, table_.TableName())) {
      TKestrinCursorState lookup;
      lookup.TableName = masterName;
      master = table_.Database()->FindTableData(lookup);
      if (!master)
        throw EKestrinException(
            codes::kInvalidForeignKeyReferencedTableDoesNot,
            "Invalid foreign key '%s' definition in table '%s' - referenced table '%s' does not exist",
            fk->Name, table_.TableName(), masterName);
    }
    // The referenced columns are the referenced table's primary key columns, taken by position.
    // The foreign key lists only its own columns.
    const TKestrinIndexDef* primary = master->IndexDefs().FindPrimaryIndex();
    if (!primary)
      throw EKestrinException(
          codes::kInvalidForeignKeyReferencedTableHasNo,
          "Invalid foreign key '%s' definition in table '%s' - referenced table '%s' has no primary key",
          fk->Name, table_.TableName(), masterName);
    // The counts must be equal here. IsConstraintFailed and RunActions later require only that the
    // primary key has at least as many columns.
    if (primary->GetColumnCount() != static_cast<int32_t>(fk->Columns.size()))
      throw EKestrinException(
          codes::kInvalidForeignKeyReferencedTableHasPrimary,
          "Invalid foreign key '%s' definition in table '%s' - referenced table '%s' has primary "
          "key that does not correspond foreign key by number of fields",
          fk->Name, table_.TableName(), masterName);
    // Column k of the foreign key pairs with column k of the primary key. For example, a key on
    // (CustId, Region) against a primary key on (Id, Region) pairs CustId with Id and Region with
    // Region.
    for (size_t k = 0; k < fk->Columns.size(); ++k) {
      const TKestrinFieldDef* detailField = table_.FieldDefs().GetFieldDefByName(fk->Columns[k].Name);
      if (!detailField)
        throw EKestrinException(
            codes::kForeignKeyFieldMissing,
            "Invalid foreign key '%s' definition in table '%s' - field '%s' does not exist", fk->Name,
            table_.TableName(), fk->Columns[k].Name);
      const std::string& keyName = primary->GetIndexColumn(static_cast<int32_t>(k))->Name;
      const TKestrinFieldDef* masterField = master->FieldDefs().GetFieldDefByName(keyName);
      if (!masterField)
        throw EKestrinException(
            codes::kInvalidForeignKeyPrimaryKeyFieldDoes,
            "Invalid foreign key '%s' definition in table '%s' - primary key field '%s' does not "
            "exist in referenced table '%s'",
            fk->Name, table_.TableName(), keyName, masterName);
      // A pair is accepted when the two base types have a common data type and both advanced types
      // are convertible.
      if (GetCommonDataType(detailField->BaseFieldType, masterField->BaseFieldType) == bftUnknown ||
          !IsConvertableFieldType(detailField->AdvancedFieldType) ||
          !IsConvertableFieldType(masterField->AdvancedFieldType))
        throw EKestrinException(
            codes::kInvalidForeignKeyTypesForeignKeyField,
            "Invalid foreign key '%s' definition in table '%s' - types of foreign key field '%s' "
            "and primary key field '%s' of the referenced table '%s' mismatches",
            fk->Name, table_.TableName(), detailField->Name, masterField->Name, masterName);
    }
    // Both pointers refer to live table objects. CreateActions uses them right after validation.
    keys.emplace_back(fk, master);
  }
  return keys;
}

// A self-referencing key gets its action added to this same table. Metadata is written only for
// the other tables changed here.
void TKestrinTableForeignKeys::CreateActions(int32_t sessionID, const TNewKeys& keys) {
  for (auto& [fk, master] : keys) {
    std::lock_guard guard(master->Lock());
    // Storing the action's name and id in SecondName pairs the key. ValidateNew skips any key
    // whose SecondName is already set.
    fk->SecondName = master->ForeignKeys().CreateAction(*fk, table_.TableName());
    if (master != &table_) master->WriteMetadataChanges(sessionID);
  }
}

TKestrinObjectName TKestrinTableForeignKeys::CreateAction(const TKestrinConstraintDefForeignKeyAction& foreignKey,
                                                          const std::string& detailName) {
  std::lock_guard guard(table_.Lock());
  // The action prefers the name "<key>_Action" and falls back to a free name built on the prefix
  // "<key>_" when that one is taken.
  const std::string name =
      table_.Constraints().FreeName(foreignKey.Name + "_Action", foreignKey.Name + "_", 2147483647);
  TKestrinConstraintDefForeignKeyAction* action = table_.Constraints().Defs().AddFKAction();
  action->Name = name;
  action->ObjectID = table_.Database()->GetNewObjectId();
  // The pairing is symmetric. The action's FirstName names the referencing table, and its
  // SecondName names the foreign key by name and id. The foreign key's FirstName names this table,
  // and its SecondName names the action. OtherEnd relies on this.
  action->FirstName = {detailName, -1};
  action->SecondName = {foreignKey.Name, foreignKey.ObjectID};
  // The columns and the delete, update and match settings are copied, so RunActions can read
  // everything it needs from the action alone.
  action->Columns = foreignKey.Columns;
  action->DeleteAction = foreignKey.DeleteAction;
  action->UpdateAction = foreignKey.UpdateAction;
  action->MatchType = foreignKey.MatchType;
  return {action->Name, action->ObjectID};
}

bool TKestrinTableForeignKeys::IsConstraintFailed(int32_t sessionID,
                                                  const TKestrinConstraintDefForeignKeyAction& foreignKey,
                                                  const uint8_t* buffer) {
  // Which null values decide the test without looking at the referenced
  // table, by match type.
  bool ok = foreignKey.MatchType != cfkmtDefault;
  bool invalid = false;
  bool seenNull = false;
  // The key's fields are resolved by object id. A column whose field is gone throws before any
  // value is read.
  std::vector<int32_t> detailNos;
  for (size_t k = 0; k < foreignKey.Columns.size(); ++k) {
    int32_t fieldNo = table_.FieldDefs().GetDefNumberByObjectId(foreignKey.Columns[k].ObjectID);
    if (fieldNo < 0)
      throw EKestrinException(
          codes::kForeignKeyColumnIndexInvalid,
          "Error checking constraint foreign key '%s' in table '%s' - invalid column specification, "
          "column index = %d, column object id = %d",
          foreignKey.Name, table_.TableName(), static_cast<int32_t>(k), foreignKey.Columns[k].ObjectID);
    detailNos.push_back(fieldNo);
  }
  // Traced for a key on (A, B). Under default match, (5, null) passes at the first null. Under
  // full match, (5, null) or (null, 5) is invalid, (null, null) passes, and (5, 6) needs a lookup.
  // Under partial match, (null, null) passes, while (5, null) stops at the first value and needs a
  // lookup.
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
            foreignKey.Name, table_.TableName(), static_cast<int32_t>(foreignKey.MatchType));
    }
    if (stop) break;
  }
  // A full-match key that mixes nulls and values fails without any lookup.
  if (invalid) return true;
  // A key whose nulls already decided the test passes without opening the referenced table.
  if (ok) return false;

  // The referenced table is opened by the name the definition holds in FirstName.
  TKestrinOtherTableCursor master(*table_.Database(), sessionID, foreignKey.FirstName.Name);
  if (!master.Table())
    throw EKestrinException(
        codes::kCheckingConstraintForeignCannotOpenReferencedTable,
        "Error checking constraint foreign key '%s' in table '%s' - cannot open referenced table "
        "due to error: %s",
        foreignKey.Name, table_.TableName(),
        "Invalid foreign key '" + foreignKey.Name + "' definition in table '" + table_.TableName() +
            "' - referenced table '" + foreignKey.FirstName.Name + "' does not exist");
  TKestrinTableData& masterTable = *master.Table();
  const TKestrinIndexDef* primary = masterTable.IndexDefs().FindPrimaryIndex();
  if (!primary)
    throw EKestrinException(codes::kForeignKeyCheckPrimaryKeyNotFound,
                            "Error checking constraint foreign key '%s' in table '%s' - primary key not "
                            "found in referenced table '%s'",
                            foreignKey.Name, table_.TableName(), masterTable.TableName());
  // A primary key with more columns than the foreign key passes this test. Only the leading
  // columns are paired.
  if (primary->GetColumnCount() < static_cast<int32_t>(detailNos.size()))
    throw EKestrinException(
        codes::kForeignKeyCheckPrimaryKeyColumns,
        "Error checking constraint foreign key '%s' in table '%s' - primary key '%s' has invalid "
        "number of columns in referenced table '%s'",
        foreignKey.Name, table_.TableName(), primary->Name, masterTable.TableName());
  // Null columns are skipped, so the key is shorter than the column list only under partial match.
  // Under default and full match, reaching this point means every column holds a value.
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
          foreignKey.Name, table_.TableName(), primary->Name, masterTable.TableName());
    key.push_back({table_.FieldDefs().GetFieldDef(detailNos[k]), detailNos[k], masterTable.FieldDefs().GetFieldDef(masterNo),
                   masterNo});
  }
  // A record that references its own key meets the constraint: that key
  // exists as soon as the record is stored.
  if (&masterTable == &table_ && std::all_of(key.begin(), key.end(), [&](const TKeyColumn& column) {
        return SameValue(column, buffer, buffer);
      }))
    return false;
  TKestrinCursorState& state = master.State();
  // A record is accepted only when every non-null key column equals it. The filter refers to local
  // `key` and `buffer`, which outlive the searches below.
  state.AcceptRecord = [&](const uint8_t* record) {
    for (const TKeyColumn& column : key)
      if (!SameValue(column, buffer, record)) return false;
    return true;
  };
  // A partial key has no complete primary key value to look up. A search through the filter
  // decides instead, and the test fails when no record is found.
  if (key.size() < detailNos.size()) {
    // Part of the key (partial match): some record must agree on it.
    TKestrinRecordID found;
    return !masterTable.FindRecord(state, nullptr, nullptr, nullptr, found, true, true);
  }
  // A complete key is looked up in the primary index.
  state.IndexID = primary->ObjectID;
  // The key buffer has the referenced table's record layout, with every null flag byte set to 0xFF
  // before the key fields are written.
  state.KeyBuffer.assign(static_cast<size_t>(masterTable.RecordBufferSize()), 0);
  std::fill(state.KeyBuffer.begin(), state.KeyBuffer.begin() + NullFlagsSize(masterTable.FieldDefs().GetCount()),
            0xFF);
  for (const TKeyColumn& column : key) {
    // Each value passes through a variant built with the referencing field's type and is stored
    // into the referenced field. Unlike the raw copy in NarrowToKeyIndex, this allows the two
    // fields to differ in type.
    TKestrinVariant value(column.Detail->BaseFieldType);
    value.SetData(buffer + column.Detail->MemoryOffset, column.Detail->MemoryDataSize, column.Detail->BaseFieldType,
                  true);
    masterTable.SetFieldValue(column.MasterNo, &value, state.KeyBuffer.data());
  }
  // The search compares only the first KeyColumnCount columns of the primary index and asks for an
  // equal key. The test fails when none exists.
  state.KeyColumnCount = static_cast<int32_t>(key.size());
  return !masterTable.FindKey(state, scEqual);
}

namespace {

// A referential action waiting for its turn: the table whose record
// changed and that record before and (for an update) after the change.
struct TPendingAction {
  // The table object whose RunActions runs this entry.
  TKestrinTableForeignKeys* Keys;
  int32_t SessionID;
  // A copy of the record before the change. The entry runs after the call that queued it has
  // returned.
  std::vector<uint8_t> OldBuffer;
  // Empty for a delete. The run turns it back into a null pointer.
  std::vector<uint8_t> NewBuffer;
  bool Updating;
};

// The actions queued by the outermost ExecuteForeignKeyActions running on
// this thread; null when none runs.
thread_local std::deque<TPendingAction>* pendingActions = nullptr;

}  // namespace

// The first call on a thread runs its record's actions and then drains the queue. Any call made
// while that is under way only appends an entry.
void TKestrinTableForeignKeys::ExecuteActions(int32_t sessionID, const uint8_t* oldBuffer, const uint8_t* newBuffer,
                                              bool updating) {
  // Both buffers are copied at this table's record size.
  const size_t size = static_cast<size_t>(table_.RecordBufferSize());
  // A call nested inside an outer ExecuteActions, such as one caused by a cascade changing
  // referencing records, only queues its work and returns.
  if (pendingActions) {
    pendingActions->push_back({this, sessionID, std::vector<uint8_t>(oldBuffer, oldBuffer + size),
                               newBuffer ? std::vector<uint8_t>(newBuffer, newBuffer + size) : std::vector<uint8_t>(),
                               updating});
    return;
  }
  std::deque<TPendingAction> queue;
  // The scope clears the thread's queue pointer on every exit, including a thrown error. The next
  // outermost call therefore starts fresh, and entries left in the queue are discarded.
  struct TQueueScope {
    explicit TQueueScope(std::deque<TPendingAction>& queue) { pendingActions = &queue; }
    ~TQueueScope() { pendingActions = nullptr; }
    TQueueScope(const TQueueScope&) = delete;
    TQueueScope& operator=(const TQueueScope&) = delete;
  } scope(queue);
  // This record's actions run before any that they queue.
  RunActions(sessionID, oldBuffer, newBuffer, updating);
  // Queued actions run in the order they were added, so a chain A to B to C runs A's actions, then
  // B's, then C's.
  while (!queue.empty()) {
    // The entry is taken off the queue before it runs, because running it may append new entries.
    TPendingAction next = std::move(queue.front());
    queue.pop_front();
    next.Keys->RunActions(next.SessionID, next.OldBuffer.data(),
                                     next.NewBuffer.empty() ? nullptr : next.NewBuffer.data(), next.Updating);
  }
}

void TKestrinTableForeignKeys::RunActions(int32_t sessionID, const uint8_t* oldBuffer, const uint8_t* newBuffer,
                                          bool updating) {
  // This table's lock is held across all of the record's actions, including the changes they make
  // to referencing tables.
  std::lock_guard guard(table_.Lock());
  const TKestrinIndexDef* primary = table_.IndexDefs().FindPrimaryIndex();
  for (int32_t i = 0; i < table_.Constraints().Defs().GetCount(); ++i) {
    const TKestrinConstraintDef* c = table_.Constraints().Defs().GetConstraintDef(i);
    if (c->ConstraintType != ctFKAction) continue;
    const auto& action = static_cast<const TKestrinConstraintDefForeignKeyAction&>(*c);
    // The action's setting is chosen by the kind of change. cfkaNoAction skips the action before
    // its referencing table is opened.
    TKestrinConstraintForeignKeyAction kind = updating ? action.UpdateAction : action.DeleteAction;
    if (kind == cfkaNoAction) continue;
    // For an action, SecondName names the paired foreign key and FirstName names the referencing
    // table.
    const std::string& keyName = action.SecondName.Name;
    const std::string& detailName = action.FirstName.Name;
    TKestrinOtherTableCursor detail(*table_.Database(), sessionID, detailName);
    if (!detail.Table())
      throw EKestrinException(
          codes::kInvalidForeignKeyReferencedTableDoesNot,
          "Invalid foreign key '%s' definition in table '%s' - referenced table '%s' does not exist",
          action.Name, table_.TableName(), detailName);
    TKestrinTableData& detailTable = *detail.Table();
    // The primary key is tested inside the loop, so a table without one throws only when it has an
    // action to run.
    if (!primary)
      throw EKestrinException(codes::kForeignKeyActionPrimaryKeyNotFound,
                              "Error checking constraint foreign key '%s' in table '%s' - primary key not "
                              "found in referenced table '%s'",
                              keyName, detailName, table_.TableName());
    if (primary->GetColumnCount() < static_cast<int32_t>(action.Columns.size()))
      throw EKestrinException(
          codes::kForeignKeyActionColumnsInvalid,
          "Error checking constraint foreign key '%s' in table '%s' - primary key '%s' has invalid "
          "number of columns in referenced table '%s'",
          keyName, detailName, primary->Name, table_.TableName());
    std::vector<TKeyColumn> key;
    for (size_t k = 0; k < action.Columns.size(); ++k) {
      // The referencing fields are found by name, as the action's copied columns give them.
      int32_t detailNo = detailTable.FieldDefs().GetDefNumberByName(action.Columns[k].Name);
      if (detailNo < 0)
        throw EKestrinException(
            codes::kForeignKeyActionColumnsInvalid,
            "Invalid foreign key '%s' definition in table '%s' - field '%s' does not exist", action.Name,
            table_.TableName(), action.Columns[k].Name);
      // Column k of the action pairs with column k of this table's primary key, as in ValidateNew.
      const std::string& masterName = primary->GetIndexColumn(static_cast<int32_t>(k))->Name;
      int32_t masterNo = table_.FieldDefs().GetDefNumberByName(masterName);
      if (masterNo < 0)
        throw EKestrinException(
            codes::kForeignKeyActionMasterFieldMissing,
            "Invalid foreign key '%s' definition in table '%s' - field '%s' does not exist", action.Name,
            table_.TableName(), masterName);
      key.push_back({detailTable.FieldDefs().GetFieldDef(detailNo), detailNo, table_.FieldDefs().GetFieldDef(masterNo),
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
    detail.State().AcceptRecord = [&](const uint8_t* record) {
      for (const TKeyColumn& column : key) {
        if (CheckNullFlag(oldBuffer, column.MasterNo) && !partial) continue;
        if (!SameValue(column, record, oldBuffer)) return false;
      }
      return true;
    };
    // The narrowing only shortens the walk. When the old key has a null, no index is applied, and
    // the filter alone picks the records.
    NarrowToKeyIndex(detailTable, key, oldBuffer, detail.State());
    detailTable.BuildCursorRecordBitmap(detail.State());
    // With no referencing records, nothing happens, not even a refusal.
    if (detail.State().RecordBitmap.Count() == 0) continue;
    switch (kind) {
      // cfkaDefault refuses the change while any referencing record exists.
      case cfkaDefault:
        if (updating)
          throw EKestrinException(
              codes::kCannotUpdateRecordTableConstraint,
              "Cannot update record(s) in table '%s' - constraint foreign key '%s' in table '%s' "
              "violated",
              table_.TableName(), keyName, detailName);
        throw EKestrinException(
            codes::kCannotDeleteRecordTableConstraint,
            "Cannot delete record(s) in table '%s' - constraint foreign key '%s' in table '%s' "
            "violated",
            table_.TableName(), keyName, detailName);
      case cfkaCascade:
      case cfkaSetNull:
      case cfkaSetDefault: {
        // A cascading delete removes the referencing records. Their own referential actions then
        // arrive through ExecuteActions and wait in the queue.
        if (kind == cfkaCascade && !updating) {
          detailTable.DeleteVisibleRecords(detail.State());
          break;
        }
        // The names and values lists run in parallel, one entry per key column. A null pointer is
        // left for set null, for a set-default field without a default, and for a cascade whose
        // new key column is null.
        std::vector<std::string> names;
        // Holds the cascade copies until UpdateVisibleRecords returns, since `values` keeps only
        // raw pointers to them.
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
      default:
        throw EKestrinException(codes::kInvalidForeignKeyActionTable,
                                "Error - invalid foreign key action (%d) in table '%s' referencing foreign "
                                "key '%s' in table '%s'",
                                static_cast<int32_t>(kind), table_.TableName(), keyName, detailName);
    }
  }
}

// FirstName names the table at the other end for both a foreign key and an action. A name equal to
// this table's name returns this table without any lookup.
TKestrinTableData* TKestrinTableForeignKeys::OtherEnd(const TKestrinConstraintDef& c) const {
  if (platform::CompareAnsi(c.FirstName.Name, table_.TableName(), true) == 0) return &table_;
  TKestrinCursorState lookup;
  lookup.TableName = c.FirstName.Name;
  return table_.Database()->FindTableData(lookup);
}

// The counterpart's name is copied before anything is deleted. Nothing happens when the other
// table or its counterpart is gone, and no metadata is written here.
void TKestrinTableForeignKeys::DeleteCounterpart(int32_t sessionID, const TKestrinConstraintDef& c) {
  const std::string counterpart = c.SecondName.Name;
  TKestrinTableData* other = OtherEnd(c);
  if (!other || !other->ConstraintDefs().GetDefByName(counterpart)) return;
  TKestrinCursorState otherCursor;
  otherCursor.SessionID = sessionID;
  other->DeleteConstraint(otherCursor, counterpart, false, true);
}

// Walks backwards so that deleting entry i leaves the unvisited entries at their positions.
void TKestrinTableForeignKeys::DropCounterparts(int32_t sessionID) {
  TKestrinConstraintDefs& defs = table_.Constraints().Defs();
  TKestrinCursorState otherCursor;
  otherCursor.SessionID = sessionID;
  for (int32_t i = defs.GetCount() - 1; i >= 0; --i) {
    const TKestrinConstraintDef* c = defs.GetConstraintDef(i);
    if (!IsForeignKeyKind(*c)) continue;
    TKestrinTableData* other = OtherEnd(*c);
    // Counterparts within this same table are not deleted separately, because defs.Delete removes
    // this table's own definitions anyway. Each other table that is changed writes its metadata.
    if (other && other != &table_ && other->ConstraintDefs().GetDefByName(c->SecondName.Name)) {
      other->DeleteConstraint(otherCursor, c->SecondName.Name, false, true);
      other->WriteMetadataChanges(sessionID);
    }
    defs.Delete(i);
  }
}

// Applies to foreign keys and actions alike. The new name is cut to kMaxNameLength characters, so
// a 300-character name keeps its first 255.
void TKestrinTableForeignKeys::RenameReferenceTableName(const std::string& oldName, const std::string& newName) {
  TKestrinConstraintDefs& defs = table_.Constraints().Defs();
  for (int32_t i = 0; i < defs.GetCount(); ++i) {
    TKestrinConstraintDef* c = defs.GetConstraintDef(i);
    if (IsForeignKeyKind(*c) && platform::CompareAnsi(c->FirstName.Name, oldName, true) == 0)
      c->FirstName.Name = newName.substr(0, kMaxNameLength);
  }
}

// One buffer is reused for every record. Only foreign keys are checked, not actions, and the first
// failing record throws and ends the check.
void TKestrinTableForeignKeys::CheckRecords(int32_t sessionID) {
  const TKestrinConstraintDefs& defs = table_.ConstraintDefs();
  std::vector<uint8_t> buffer(static_cast<size_t>(table_.RecordBufferSize()));
  for (int32_t i = 0; i < defs.GetCount(); ++i) {
    const TKestrinConstraintDef* c = defs.GetConstraintDef(i);
    if (c->ConstraintType != ctFK) continue;
    const auto& foreignKey = static_cast<const TKestrinConstraintDefForeignKey&>(*c);
    table_.RecordManager()->ForEachRecord(sessionID, buffer.data(), [&](const TKestrinRecordID&) {
      if (IsConstraintFailed(sessionID, foreignKey, buffer.data()))
        throw EKestrinException(codes::kConstraintForeignKeyViolatedTable,
                                "Constraint foreign key '%s' violated in table '%s'", foreignKey.Name,
                                table_.TableName());
    });
  }
}

}  // namespace kestrin
