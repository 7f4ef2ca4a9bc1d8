// Definition changes that touch constraints: deleting a constraint (and the
// counterpart of a foreign key or action in the other table), the
// constraint of a dropped index, the foreign keys of a dropped table,
// renaming the table a foreign key names, and renaming a field.
#include "db/storage/KestrinBaseEngine.h"
#include "db/storage/KestrinPage.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "platform/Collation.h"
#include "platform/TextCase.h"

namespace kestrin {

namespace {

// Constraint names a rename stores are cut to this many characters.
constexpr size_t kMaxNameLength = 255;

// Covers both ends of a reference: the foreign key in the referencing table and the action paired
// with it in the referenced table.
bool IsForeignKeyKind(const TKestrinConstraintDef& c) {
  return c.ConstraintType == ctFK || c.ConstraintType == ctFKAction;
}

// The table at the other end of foreign key or action `c` of `table`.
TKestrinTableData* OtherEnd(TKestrinDatabaseData& database, TKestrinTableData& table, const TKestrinConstraintDef& c) {
  // A constraint that names this table itself (a self-reference) resolves to this object without a
  // lookup. Otherwise the database is searched by name, which may yield null.
  if (platform::CompareAnsi(c.FirstName.Name, table.TableName(), true) == 0) return &table;
  TKestrinCursorState lookup;
  lookup.TableName = c.FirstName.Name;
  return database.FindTableData(lookup);
}

}  // namespace

// Deletes the named constraint. Deleting a primary key also deletes every foreign key action of
// this table, each together with its foreign key in the referencing table, and then the key's
// backing index. `force` skips the refusal when such actions exist. A foreign key or action also
// deletes its counterpart in the other table unless `keepCounterpart` is set.
void TKestrinTableData::DeleteConstraint(TKestrinCursorState& cursor, const std::string& name, bool force,
                                         bool keepCounterpart) {
  std::lock_guard guard(lock_);
  const auto* c = static_cast<const TKestrinConstraintDef*>(constraintDefs_.GetDefByName(name));
  if (!c)
    throw EKestrinException(codes::kConstraintDoesNotExistTable,
                            "Error - constraint '%s' does not exist in table '%s'", name, tableName_);
  if (c->ConstraintType == ctPK) {
    if (!force && constraintDefs_.HasForeignKeyActions())
      throw EKestrinException(codes::kCannotDeleteConstraintPrimaryKey,
                              "Cannot delete constraint primary key '%s' in table '%s' - foreign key(s) "
                              "referencing this table exists",
                              c->Name, tableName_);
    // Copied here because the recursive deletions below change this definition list, so `c` is not
    // read after them.
    std::string keyName = c->Name;
    int32_t indexID = c->ThirdName.ObjectID;
    // Walks backwards so that deleting entry i leaves the entries still to visit where they were.
    for (int32_t i = constraintDefs_.GetCount() - 1; i >= 0; --i) {
      // One recursive deletion can remove more than one entry of this list (a self-referencing
      // key's foreign key sits here too), so i may now be past the end.
      if (i >= constraintDefs_.GetCount()) continue;
      const TKestrinConstraintDef* action = constraintDefs_.GetConstraintDef(i);
      // force is true and keepCounterpart is false, so the referencing table's foreign key goes
      // too.
      if (action->ConstraintType == ctFKAction) DeleteConstraint(cursor, action->Name, true, false);
    }
    if (const TKestrinMetaObjectDef* index = IndexDefs().GetDefByObjectId(indexID))
      DeleteIndex(cursor, index->Name);
    // Looked up again by name because its position has shifted; it may already be gone.
    int32_t left = constraintDefs_.GetDefNumberByName(keyName);
    if (left >= 0) constraintDefs_.Delete(left);
  } else {
    if (IsForeignKeyKind(*c) && !keepCounterpart) {
      // When the other end is this table, the recursive call deletes from this same list. So the
      // name is copied first, and the constraint is found again by name below.
      std::string counterpart = c->SecondName.Name;
      TKestrinTableData* other = OtherEnd(*database_, *this, *c);
      if (other && other->ConstraintDefs().GetDefByName(counterpart)) {
        TKestrinCursorState otherCursor;
        otherCursor.SessionID = cursor.SessionID;
        // keepCounterpart is true, so the other table does not come back for this constraint and
        // the recursion stops after one hop.
        other->DeleteConstraint(otherCursor, counterpart, false, true);
      }
    }
    int32_t at = constraintDefs_.GetDefNumberByName(name);
    if (at >= 0) constraintDefs_.Delete(at);
  }
  // Every call, recursive ones included, applies the session's pending page changes before
  // returning.
  GetPageManager()->ApplyChanges(cursor.SessionID);
}

// Removes the first primary key or unique constraint whose backing index has object id `indexID`.
// At most one is removed, and none when nothing matches.
void TKestrinTableData::DeleteConstraintForIndexID(int32_t indexID) {
  for (int32_t i = 0; i < constraintDefs_.GetCount(); ++i) {
    const TKestrinConstraintDef* c = constraintDefs_.GetConstraintDef(i);
    if ((c->ConstraintType == ctPK || c->ConstraintType == ctUnique) && c->ThirdName.ObjectID == indexID) {
      constraintDefs_.Delete(i);
      return;
    }
  }
}

// Removes every foreign key and action of this table. For each whose other end is a different
// table that still holds the counterpart, it deletes that counterpart there and writes that
// table's metadata. A self-reference's counterpart is in this same list, so the loop removes it
// itself. The loop runs backwards so Delete(i) skips no entry.
void TKestrinTableData::DropForeignKeyCounterparts(int32_t sessionID) {
  TKestrinCursorState otherCursor;
  otherCursor.SessionID = sessionID;
  for (int32_t i = constraintDefs_.GetCount() - 1; i >= 0; --i) {
    const TKestrinConstraintDef* c = constraintDefs_.GetConstraintDef(i);
    if (!IsForeignKeyKind(*c)) continue;
    TKestrinTableData* other = OtherEnd(*database_, *this, *c);
    if (other && other != this && other->ConstraintDefs().GetDefByName(c->SecondName.Name)) {
      other->DeleteConstraint(otherCursor, c->SecondName.Name, false, true);
      other->WriteMetadataChanges(sessionID);
    }
    constraintDefs_.Delete(i);
  }
}

// Points every foreign key and action that names `oldName` (matched by CompareAnsi) at `newName`,
// cut to kMaxNameLength characters.
void TKestrinTableData::RenameReferenceTableName(const std::string& oldName, const std::string& newName) {
  std::lock_guard guard(lock_);
  for (int32_t i = 0; i < constraintDefs_.GetCount(); ++i) {
    TKestrinConstraintDef* c = constraintDefs_.GetConstraintDef(i);
    if (IsForeignKeyKind(*c) && platform::CompareAnsi(c->FirstName.Name, oldName, true) == 0)
      c->FirstName.Name = newName.substr(0, kMaxNameLength);
  }
}

// Renames a field after three checks: it exists, no other field already has `newName` (renaming a
// field to its own name passes), and no index or foreign key of this table includes it. Index
// columns are matched by name, foreign key columns by the field's object id.
void TKestrinTableData::RenameField(TKestrinCursorState& cursor, const std::string& oldName,
                                    const std::string& newName) {
  std::lock_guard guard(lock_);
  TKestrinFieldDef* field = fieldDefs_.GetFieldDefByName(oldName);
  if (!field) throw EKestrinException(codes::kFieldNotFoundInRenameField, "Field '%s' not found", oldName);
  const TKestrinMetaObjectDef* taken = fieldDefs_.GetDefByName(newName);
  if (taken && taken != field)
    throw EKestrinException(codes::kCannotRenameFieldFieldAlready,
                            "Cannot rename field '%s'. Field '%s' already exists", oldName, newName);
  const TKestrinIndexDefs& indexes = IndexDefs();
  for (int32_t i = 0; i < indexes.GetCount(); ++i) {
    const TKestrinIndexDef* index = indexes.GetIndexDef(i);
    for (int32_t k = 0; k < index->GetColumnCount(); ++k)
      if (platform::CompareAnsi(index->GetIndexColumn(k)->Name, field->Name, true) == 0)
        throw EKestrinException(codes::kCannotRenameFieldTableIndex,
                                "Cannot rename field '%s' in table '%s' - index '%s' includes this field",
                                oldName, tableName_, index->Name);
  }
  for (int32_t i = 0; i < constraintDefs_.GetCount(); ++i) {
    const TKestrinConstraintDef* c = constraintDefs_.GetConstraintDef(i);
    if (!IsForeignKeyKind(*c)) continue;
    for (const TKestrinObjectName& column : static_cast<const TKestrinConstraintDefForeignKeyAction*>(c)->Columns)
      if (column.ObjectID == field->ObjectID)
        throw EKestrinException(
            codes::kCannotRenameFieldTableForeign,
            "Cannot rename field '%s' in table '%s' - foreign key '%s' includes this field", oldName,
            tableName_, c->Name);
  }
  field->Name = newName.substr(0, kMaxNameLength);
}

}  // namespace kestrin
