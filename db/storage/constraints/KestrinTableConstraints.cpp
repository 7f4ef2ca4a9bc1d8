// The constraints of one table: linking, naming, the constraint of a
// primary or unique index, and the check of a record.
#include "db/storage/constraints/KestrinTableConstraints.h"

#include <set>

#include "db/storage/records/KestrinRecordBuffer.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinValueCompare.h"
#include "db/values/KestrinVariant.h"
#include "platform/Random.h"
#include "platform/TextCase.h"

namespace kestrin {

namespace {

// FreeName keeps every generated name within this length, shortening the stem to make room for the
// appended number.
constexpr size_t kMaxConstraintNameLength = 255;

}  // namespace

// Names are compared upper-cased, so "pk_a" and "PK_A" collide, and the message reports the
// upper-cased form; empty names are skipped, so any number of unnamed constraints pass.
void TKestrinTableConstraints::CheckNames(const std::string& tableName, const TKestrinConstraintDefs& defs) {
  std::set<std::string> names;
  for (int32_t i = 0; i < defs.GetCount(); ++i) {
    const std::string& name = defs.GetDef(i)->Name;
    if (name.empty()) continue;
    std::string upper = platform::AnsiUpperCase(name);
    if (!names.insert(upper).second)
      throw EKestrinException(codes::kCannotCreateTableDuplicateConstraint,
                              "Cannot create table '%s'. Duplicate constraint name '%s'", tableName, upper);
  }
}

void TKestrinTableConstraints::Install(const TKestrinConstraintDefs& defs, bool keepObjectIds) {
  defs_.Assign(defs);
  for (int32_t i = 0; i < defs_.GetCount(); ++i) {
    TKestrinConstraintDef* c = defs_.GetConstraintDef(i);
    // Without `keepObjectIds` every constraint gets a new id; with it, only those whose id is
    // negative do.
    if (!keepObjectIds || c->ObjectID < 0) c->ObjectID = table_.NewObjectId();
    // Constraints other than foreign keys and actions get this table's name in SecondName, which
    // the not-null and check auto names below are built from.
    if (c->ConstraintType != ctFK && c->ConstraintType != ctFKAction) c->SecondName.Name = table_.TableName();
  }
  // Linking must come before naming: FillAutoNames names primary-key and unique constraints after
  // ThirdName.Name, which Link sets to the index's own spelling.
  Link(true);
  FillAutoNames();
}

void TKestrinTableConstraints::Link(bool strict) {
  const TKestrinFieldDefs& fields = table_.FieldDefs();
  // Sets the field's object id when a field of that name exists; otherwise throws only when
  // strict, and leaves the id unchanged when not.
  auto fieldID = [&](TKestrinObjectName& name, int32_t errorCode) {
    const TKestrinMetaObjectDef* field = fields.GetDefByName(name.Name);
    if (field) name.ObjectID = field->ObjectID;
    else if (strict) throw EKestrinException(errorCode, "Field '%s' not found", name.Name);
  };
  for (int32_t i = 0; i < defs_.GetCount(); ++i) {
    TKestrinConstraintDef* c = defs_.GetConstraintDef(i);
    switch (c->ConstraintType) {
      case ctPK:
      case ctUnique: {
        auto* unique = static_cast<TKestrinConstraintDefUnique*>(c);
        // The index is found by ThirdName or, when that is empty, by the constraint's own name;
        // e.g. an unnamed-index constraint "PK_T" links to index "PK_T".
        const std::string& indexName = unique->ThirdName.Name.empty() ? unique->Name : unique->ThirdName.Name;
        const bool primary = c->ConstraintType == ctPK;
        if (const TKestrinMetaObjectDef* index = table_.IndexDefs().GetDefByName(indexName)) {
          unique->ThirdName.Name = index->Name;
          unique->ThirdName.ObjectID = index->ObjectID;
        } else if (strict) {
          throw EKestrinException(primary ? codes::kPrimaryKeyIndexNotFound : codes::kUniqueIndexNotFound,
                                  "Index '%s' not found", indexName);
        }
        for (TKestrinObjectName& column : unique->Columns)
          fieldID(column, primary ? codes::kPrimaryKeyFieldNotFound : codes::kUniqueKeyFieldNotFound);
        break;
      }
      case ctNotNull:
      case ctCheck:
        // Not-null and check constraints keep their field in ThirdName and share one error code.
        fieldID(c->ThirdName, codes::kCheckConstraintFieldNotFound);
        break;
      case ctFK:
        for (TKestrinObjectName& column : static_cast<TKestrinConstraintDefForeignKey*>(c)->Columns)
          fieldID(column, codes::kForeignKeyFieldNotFound);
        break;
      // Foreign-key actions are not linked here.
      default:
        break;
    }
  }
}

std::string TKestrinTableConstraints::FreeName(const std::string& first, const std::string& stem,
                                               int64_t bound) const {
  std::string name = first.substr(0, kMaxConstraintNameLength);
  // Loops until it finds a name no constraint has; e.g. with "IDX_A" taken and bound 65535 it
  // tries "IDX_A" plus a random number such as "IDX_A4711", cutting a 255-character stem to 251
  // for a four-digit number.
  while (defs_.GetDefByName(name)) {
    const std::string number = std::to_string(platform::RandomBelow(bound));
    name = stem.substr(0, kMaxConstraintNameLength - number.size()) + number;
  }
  return name;
}

void TKestrinTableConstraints::FillAutoNames() {
  for (int32_t i = 0; i < defs_.GetCount(); ++i) {
    TKestrinConstraintDef* c = defs_.GetConstraintDef(i);
    // Only constraints with an empty name are named; given names are kept even if they collide.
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
        // Foreign keys start from a random number; FreeName then appends another one while that
        // name is taken.
        base = "FOREIGN_KEY_" + std::to_string(platform::RandomBelow(2147483647));
        break;
      default:
        // An index-backed constraint is named after its index.
        base = c->ThirdName.Name;
        // Throws when an index-backed constraint names no index, and likewise for any other
        // unhandled type with an empty ThirdName.
        if (base.empty())
          throw EKestrinException(codes::kNotImplementedYetInFillConstraintAutoNames, "Not implemented yet");
        break;
    }
    c->Name = FreeName(base);
  }
}

void TKestrinTableConstraints::AddForIndex(int32_t indexID) {
  // Non-strict linking first gives constraints that name the new index its object id, so the check
  // below finds them.
  Link();
  const auto* added = static_cast<const TKestrinIndexDef*>(table_.IndexDefs().GetDefByObjectId(indexID));
  // A missing or temporary index gets no constraint.
  if (!added || added->Temporary) return;
  for (int32_t i = 0; i < defs_.GetCount(); ++i) {
    const TKestrinConstraintDef* c = defs_.GetConstraintDef(i);
    // The index already has its primary-key or unique constraint, so nothing is added.
    if ((c->ConstraintType == ctPK || c->ConstraintType == ctUnique) && c->ThirdName.ObjectID == indexID) return;
  }
  // The name is chosen before the new constraint joins defs_.
  std::string name = FreeName(added->Name);
  // When AddConstraintForIndex returns null nothing is named or linked.
  if (TKestrinConstraintDefUnique* constraint = AddConstraintForIndex(*added, defs_)) {
    constraint->Name = name;
    constraint->ObjectID = table_.NewObjectId();
    constraint->SecondName.Name = table_.TableName();
    // Links again so that the new constraint's index and columns get their object ids.
    Link();
  }
}

void TKestrinTableConstraints::DeleteForIndex(int32_t indexID) {
  for (int32_t i = 0; i < defs_.GetCount(); ++i) {
    const TKestrinConstraintDef* c = defs_.GetConstraintDef(i);
    if ((c->ConstraintType == ctPK || c->ConstraintType == ctUnique) && c->ThirdName.ObjectID == indexID) {
      // Only the first match is removed; the return also keeps the loop from running on after the
      // list has changed.
      defs_.Delete(i);
      return;
    }
  }
}

int32_t TKestrinTableConstraints::FieldNo(int32_t objectID, int32_t errorCode) const {
  int32_t fieldNo = table_.FieldDefs().GetDefNumberByObjectId(objectID);
  if (fieldNo < 0) throw EKestrinException(errorCode, "Field #%d not found", objectID);
  return fieldNo;
}

// Throws at the first violated constraint in definition order, so later constraints are not
// checked for that record.
void TKestrinTableConstraints::Check(int32_t sessionID, bool inserting, const uint8_t* oldBuffer,
                                     const uint8_t* newBuffer, bool skipForeignKeys) const {
  const TKestrinFieldDefs& fields = table_.FieldDefs();
  for (int32_t i = 0; i < defs_.GetCount(); ++i) {
    const TKestrinConstraintDef* c = defs_.GetConstraintDef(i);
    switch (c->ConstraintType) {
      case ctPK:
      case ctUnique: {
        auto* unique = static_cast<const TKestrinConstraintDefUnique*>(c);
        // A primary key also refuses null in any key column before the duplicate test; a unique
        // constraint allows null there.
        if (c->ConstraintType == ctPK) {
          for (const TKestrinObjectName& column : unique->Columns) {
            int32_t fieldNo = FieldNo(column.ObjectID, codes::kUniqueCheckFieldNotFound);
            if (CheckNullFlag(newBuffer, fieldNo))
              throw EKestrinException(codes::kCheckValueNotAllowed,
                                      "Constraint '%s' violated. Value in field '%s' cannot be null", c->Name,
                                      fields.GetDef(fieldNo)->Name);
          }
        }
        // When inserting, the old buffer is passed as null even if one was given.
        if (!table_.IsKeyFree(sessionID, unique->ThirdName.ObjectID, inserting ? nullptr : oldBuffer, newBuffer)) {
          if (c->ConstraintType == ctPK)
            throw EKestrinException(codes::kPrimaryKeyConstraintViolatedDuplicate,
                                    "Primary Key constraint '%s' violated. Duplicate found.", c->Name);
          throw EKestrinException(codes::kConstraintUniqueViolatedDuplicateFound,
                                  "Constraint unique '%s' violated. Duplicate found.", c->Name);
        }
        break;
      }
      case ctNotNull: {
        int32_t fieldNo = FieldNo(c->ThirdName.ObjectID, codes::kNotNullFieldNotFound);
        if (CheckNullFlag(newBuffer, fieldNo))
          throw EKestrinException(codes::kNotNullViolated,
                                  "Constraint '%s' violated. Value in field '%s' cannot be null", c->Name,
                                  fields.GetDef(fieldNo)->Name);
        break;
      }
      case ctCheck: {
        auto* check = static_cast<const TKestrinConstraintDefCheck*>(c);
        int32_t fieldNo = FieldNo(c->ThirdName.ObjectID, codes::kCheckFieldNotFound);
        // A null value passes a check constraint whatever its bounds.
        if (CheckNullFlag(newBuffer, fieldNo)) break;
        const TKestrinFieldDef* field = fields.GetFieldDef(fieldNo);
        const uint8_t* value = newBuffer + field->MemoryOffset;
        const TKestrinVariant* minimum = check->MinValue.get();
        const TKestrinVariant* maximum = check->MaxValue.get();
        // Throws when the minimum compares greater than the value: minimum 10, value 5 throws;
        // value 10 equals the minimum and passes; a null or absent minimum is not tested.
        if (minimum && !minimum->GetIsNull() &&
            CompareValueBuffers(minimum->Data(), value, minimum->DataType(), field->BaseFieldType, false, false, -1,
                                false) == cmprGreater)
          throw EKestrinException(codes::kConstraintViolatedValueLowerThen,
                                  "Constraint '%s' violated. Value in field '%s' cannot be lower then '%s'",
                                  c->Name, field->Name, minimum->GetDataAsString());
        // Throws when the maximum compares lower than the value: maximum 100, value 150 throws;
        // value 100 passes.
        if (maximum && !maximum->GetIsNull() &&
            CompareValueBuffers(maximum->Data(), value, maximum->DataType(), field->BaseFieldType, false, false, -1,
                                false) == cmprLower)
          throw EKestrinException(codes::kConstraintViolatedValueGreaterThen,
                                  "Constraint '%s' violated. Value in field '%s' cannot be greater then '%s'",
                                  c->Name, field->Name, maximum->GetDataAsString());
        break;
      }
      case ctFK:
        if (!skipForeignKeys &&
            table_.IsForeignKeyConstraintFailed(sessionID, *static_cast<const TKestrinConstraintDefForeignKey*>(c),
                                                newBuffer))
          throw EKestrinException(codes::kConstraintForeignKeyViolatedTable,
                                  "Constraint foreign key '%s' violated in table '%s'", c->Name,
                                  table_.TableName());
        break;
      // Foreign-key actions take no part in checking a record.
      case ctFKAction:
        break;
      default:
        // A constraint of any other type makes every check of a record fail.
        throw EKestrinException(codes::kNotImplementedYetInCheckConstraints, "Not implemented yet");
    }
  }
}

}  // namespace kestrin
