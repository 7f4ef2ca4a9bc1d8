// The constraints of one table: its constraint definitions (primary key,
// unique, not null, check, foreign keys and the actions paired with them)
// and the logic that keeps them whole: linking them to the object ids of
// the table's fields and indexes, naming those without a name, the
// constraint that a primary or unique index brings, and checking a record
// against them.  Foreign-key logic proper lives in KestrinTableForeignKeys.h;
// here a foreign key is only asked whether a record breaks it.
#pragma once

#include <cstdint>
#include <string>

#include "db/storage/schema/KestrinDefinitions.h"

namespace kestrin {

// What the constraints need of their table.
class TKestrinConstraintTable {
 public:
  virtual const std::string& TableName() const = 0;
  virtual const TKestrinFieldDefs& FieldDefs() const = 0;
  virtual const TKestrinIndexDefs& IndexDefs() const = 0;
  // A new object id of the table's database.
  virtual int32_t NewObjectId() = 0;
  // False when the unique index `indexID` already holds the key of
  // `newBuffer` for another record; `oldBuffer` is the stored record when
  // updating, null when inserting.
  virtual bool IsKeyFree(int32_t sessionID, int32_t indexID, const uint8_t* oldBuffer,
                         const uint8_t* newBuffer) = 0;
  // True when the record in `buffer` breaks the foreign key.
  virtual bool IsForeignKeyConstraintFailed(int32_t sessionID,
                                            const TKestrinConstraintDefForeignKeyAction& foreignKey,
                                            const uint8_t* buffer) = 0;

 protected:
  ~TKestrinConstraintTable() = default;
};

class TKestrinTableConstraints {
 public:
  explicit TKestrinTableConstraints(TKestrinConstraintTable& table) : table_(table) {}
  TKestrinTableConstraints(const TKestrinTableConstraints&) = delete;
  TKestrinTableConstraints& operator=(const TKestrinTableConstraints&) = delete;

  TKestrinConstraintDefs& Defs() { return defs_; }
  const TKestrinConstraintDefs& Defs() const { return defs_; }

  // Raises 11434 "Cannot create table '%s'. Duplicate constraint name '%s'"
  // when two of `defs` share a name (ignoring case); unnamed ones are
  // named later.
  static void CheckNames(const std::string& tableName, const TKestrinConstraintDefs& defs);
  // Copies of `defs` as the table's constraints, with new object ids (but
  // those they have with `keepObjectIds`), linked strictly and named.
  void Install(const TKestrinConstraintDefs& defs, bool keepObjectIds);
  // Links primary-key, unique and not-null constraints to the object ids of
  // their indexes and fields.  With `strict` (a new table), a missing
  // index of a primary-key (30325) or unique constraint (30326), a key
  // column (30331, 30332), a foreign-key column (11419) or a not-null or
  // check field (30027) that is not a field of the table is an error.
  void Link(bool strict = false);
  // Names every constraint whose name is empty: "$C_NotNull$<table>$<field>",
  // "$C_Check$<table>$<field>", "FOREIGN_KEY_<n>" for foreign keys and
  // actions, the index's name for primary-key and unique constraints; a
  // random number is appended while the name is taken.
  void FillAutoNames();
  // A name no constraint of the table has (ignoring case): `first` cut to
  // 255 characters, else `stem` followed by a random number below `bound`,
  // the stem cut so that the number always fits within the 255.
  std::string FreeName(const std::string& first, const std::string& stem, int64_t bound) const;
  // FreeName(base, base, 65535).
  std::string FreeName(const std::string& base) const { return FreeName(base, base, 65535); }
  // After index `indexID` was added: links the constraints that name it,
  // and gives a primary or unique index that none names its constraint,
  // named like the index, unless the index is temporary.
  void AddForIndex(int32_t indexID);
  // Removes the first primary-key or unique constraint enforced by index
  // `indexID`.
  void DeleteForIndex(int32_t indexID);
  // Checks a record in definition order: primary key (not null 30330, then
  // unique 30319), unique (30320), not null (30026), check (30029 below the
  // minimum, 30030 above the maximum), foreign key (11420 when the
  // referenced table holds no matching key; skipped with
  // `skipForeignKeys`).  `oldBuffer` is the stored record when updating
  // (null when inserting).
  void Check(int32_t sessionID, bool inserting, const uint8_t* oldBuffer, const uint8_t* newBuffer,
             bool skipForeignKeys) const;

 private:
  // The number of the field with object id `objectID`, raising `errorCode`
  // "Field #%d not found" when there is none.
  int32_t FieldNo(int32_t objectID, int32_t errorCode) const;

  TKestrinConstraintTable& table_;
  TKestrinConstraintDefs defs_;
};

}  // namespace kestrin
