// ALTER TABLE [MEMORY] table alteration, and RENAME [TABLE] old TO new,
// which runs as ALTER TABLE old RENAME TO new.  Adding, dropping and
// changing columns and adding keys restructure the table: its records are
// kept, converted to the new column types, and must pass its constraints;
// a failure leaves the table as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/sql/KestrinSQLTableDefinition.h"

namespace kestrin {

enum TAlterType : uint8_t {
  atAdd,
  atDrop,
  atModify,
  atRenameColumn,
  atRenameTable,
  atDropConstraint,
  atAddConstraintPrimaryKey,
  atAddConstraintForeignKey,
};

class TKestrinDDLAlterTable : public TKestrinDDLTableManipulation {
 public:
  using TKestrinDDLTableManipulation::TKestrinDDLTableManipulation;

  // From the token TABLE: 30261 "Blank SQL command" when nothing follows;
  // 30253 / 30252 "ADD, DROP or ALTER keyword expected, but '%s' found at
  // line %d, column %d" for an alteration that starts with another token
  // (not a reserved word / another reserved word); the errors of each form.
  void Parse() override;
  // Any failure (10028 for a missing table, 30351 for an added column that
  // exists, 30349 / 30259 for a dropped / changed column that does not,
  // 30347 "Restructure table error: '%s'" when the table cannot be rebuilt)
  // is raised as 30265 "Error altering teble: '%s'" with its message.
  void ExecSQL() override;

 protected:
  // The alteration after the table name.
  void ParseAlteration();

  TAlterType AlterType = atAdd;
  std::vector<std::string> DropColumns;
  std::string OldColumnName;
  std::string NewColumnName;
  std::string NewTableName;
  std::string ConstraintName;
  bool Cascade = false;

 private:
  void ParseDropColumns();
  // The new definitions of the forms that rebuild the table, from the
  // table's own.
  void ApplyToDefinitions(const TKestrinTableData& table, TKestrinFieldDefs& fields, TKestrinIndexDefs& indexes,
                          TKestrinConstraintDefs& constraints) const;
};

class TKestrinDDLRenameTable : public TKestrinDDLAlterTable {
 public:
  using TKestrinDDLAlterTable::TKestrinDDLAlterTable;

  // From the first token after RENAME [TABLE]: 30354 "Blank SQL command"
  // when there is none, the table name, TO (30355), the new name.
  void Parse() override;
};

}  // namespace kestrin
