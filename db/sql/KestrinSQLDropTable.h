// DROP TABLE [MEMORY] table [CASCADE | RESTRICT]: deletes a table; with
// CASCADE also one that foreign keys reference.
#pragma once

#include "db/sql/KestrinSQLTableDefinition.h"

namespace kestrin {

class TKestrinDDLDropTable : public TKestrinDDLTableManipulation {
 public:
  using TKestrinDDLTableManipulation::TKestrinDDLTableManipulation;

  // From the token TABLE: 30251 "Blank SQL command" when nothing follows,
  // 30246 for a token after the table name and the optional word.
  void Parse() override;
  // A table that does not exist is no error; any failure is raised as
  // 30250 "Error dropping table: '%s'" with its message.
  void ExecSQL() override;

 private:
  bool cascade_ = false;
};

}  // namespace kestrin
