// CREATE TABLE [MEMORY] table ( element {, element} ): a new table whose
// columns, primary key, UNIQUE columns and foreign keys are those written.
#pragma once

#include "db/sql/KestrinSQLTableDefinition.h"

namespace kestrin {

class TKestrinDDLCreateTable : public TKestrinDDLTableManipulation {
 public:
  using TKestrinDDLTableManipulation::TKestrinDDLTableManipulation;

  // From the token TABLE: 30249 "Blank SQL command" when nothing follows,
  // the element errors, 30246 for a token after the closing parenthesis.
  void Parse() override;
  // 30247 "Cannot create table. Table '%s' already exists" for an existing
  // table; any other failure is raised as 30248 "Error creating table:
  // '%s'" with its message, and leaves no table behind.
  void ExecSQL() override;
};

}  // namespace kestrin
