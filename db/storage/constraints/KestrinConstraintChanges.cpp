// Definition changes that touch constraints: deleting a constraint (and the
// counterpart of a foreign key or action in the other table) and renaming
// a field.
#include "db/storage/pages/KestrinPage.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "platform/Collation.h"
#include "platform/TextCase.h"

namespace kestrin {

namespace {

// Names are cut to this many characters on rename, so a longer new name is stored shortened rather
// than refused.
constexpr size_t kMaxNameLength = 255;

}  // namespace

// Deleting a primary key also deletes each foreign-key action of the table and the key's index
// before the key itself; any other constraint is deleted alone, with its foreign-key counterpart
// unless `keepCounterpart`.
void TKestrinTableData::DeleteConstraint(TKestrinCursorState& cursor, const std::string& name, bool force,
                                         bool keepCounterpart) {
  std::lock_guard guard(lock_);
  const auto* c = static_cast<const TKestrinConstraintDef*>(constraints_.Defs().GetDefByName(name));
  if (!c)
    throw EKestrinException(codes::kConstraintDoesNotExistTable,
                            "Error - constraint '%s' does not exist in table '%s'", name, tableName_);
  if (c->ConstraintType == ctPK) {
    // With `force` a primary key is deleted even while foreign-key actions exist; the actions are
    // then deleted with it below.
    if (!force && constraints_.Defs().HasForeignKeyActions())
      throw EKestrinException(codes::kCannotDeleteConstraintPrimaryKey,
                              "Cannot delete constraint primary key '%s' in table '%s' - foreign key(s) "
                              "referencing this table exists",
                              c->Name, tableName_);
    // Name and index id are copied before the loop, because the loop deletes entries from the same
    // list that `c` points into.
    std::string keyName = c->Name;
    int32_t indexID = c->ThirdName.ObjectID;
    // The loop walks backwards, so deleting entry i does not shift the entries still to visit.
    for (int32_t i = constraints_.Defs().GetCount() - 1; i >= 0; --i) {
      // A recursive delete can remove more than one entry, which can leave i past the end of the
      // shortened list.
      if (i >= constraints_.Defs().GetCount()) continue;
      const TKestrinConstraintDef* action = constraints_.Defs().GetConstraintDef(i);
      if (action->ConstraintType == ctFKAction) DeleteConstraint(cursor, action->Name, true, false);
    }
    if (const TKestrinMetaObjectDef* index = IndexDefs().GetDefByObjectId(indexID))
      DeleteIndex(cursor, index->Name);
    // The key's position is looked up again by name, since the deletions above may have moved it;
    // a negative result means it is already gone.
    int32_t left = constraints_.Defs().GetDefNumberByName(keyName);
    if (left >= 0) constraints_.Defs().Delete(left);
  } else {
    // The recursive call from the primary-key branch passes false, so each deleted action also has
    // its counterpart deleted.
    if (IsForeignKeyKind(*c) && !keepCounterpart) foreignKeys_.DeleteCounterpart(cursor.SessionID, *c);
    int32_t at = constraints_.Defs().GetDefNumberByName(name);
    if (at >= 0) constraints_.Defs().Delete(at);
  }
  // Changes are applied once for the session, after the whole deletion, including any recursive
  // deletions.
  GetPageManager()->ApplyChanges(cursor.SessionID);
}

void TKestrinTableData::RenameField(TKestrinCursorState& cursor, const std::string& oldName,
                                    const std::string& newName) {
  std::lock_guard guard(lock_);
  TKestrinFieldDef* field = fieldDefs_.GetFieldDefByName(oldName);
  if (!field) throw EKestrinException(codes::kFieldNotFoundInRenameField, "Field '%s' not found", oldName);
  // Renaming a field to a name that only this same field already has is allowed.
  const TKestrinMetaObjectDef* taken = fieldDefs_.GetDefByName(newName);
  if (taken && taken != field)
    throw EKestrinException(codes::kCannotRenameFieldFieldAlready,
                            "Cannot rename field '%s'. Field '%s' already exists", oldName, newName);
  const TKestrinIndexDefs& indexes = IndexDefs();
  for (int32_t i = 0; i < indexes.GetCount(); ++i) {
    const TKestrinIndexDef* index = indexes.GetIndexDef(i);
    // Index columns are matched to the field by name; foreign-key columns below are matched by
    // object id.
    for (int32_t k = 0; k < index->GetColumnCount(); ++k)
      if (platform::CompareAnsi(index->GetIndexColumn(k)->Name, field->Name, true) == 0)
        throw EKestrinException(codes::kCannotRenameFieldTableIndex,
                                "Cannot rename field '%s' in table '%s' - index '%s' includes this field",
                                oldName, tableName_, index->Name);
  }
  for (int32_t i = 0; i < constraints_.Defs().GetCount(); ++i) {
    const TKestrinConstraintDef* c = constraints_.Defs().GetConstraintDef(i);
    if (!IsForeignKeyKind(*c)) continue;
    for (const TKestrinObjectName& column : static_cast<const TKestrinConstraintDefForeignKeyAction*>(c)->Columns)
      if (column.ObjectID == field->ObjectID)
        throw EKestrinException(
            codes::kCannotRenameFieldTableForeign,
            "Cannot rename field '%s' in table '%s' - foreign key '%s' includes this field", oldName,
            tableName_, c->Name);
  }
  // A new name longer than kMaxNameLength is stored truncated, with no error.
  field->Name = newName.substr(0, kMaxNameLength);
}

}  // namespace kestrin
