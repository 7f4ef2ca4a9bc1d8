// DELETE FROM [MEMORY] table [WHERE condition]: the command is read as
// "select * FROM ..." and every row of that SELECT's live result - the
// table restricted by the condition - is deleted at once.
#pragma once

#include "db/sql/KestrinSQLCommand.h"
#include "db/sql/KestrinSQLLiveSelect.h"

namespace kestrin {

class TKestrinSQLDelete : public TKestrinSQLCommand {
 public:
  TKestrinSQLDelete(TKestrinLexer& lexer, TKestrinSQLContext& context);

  // The SELECT parser's errors (30184 "Token 'FROM' expected, ..." when
  // FROM is missing).
  void Parse() override;
  // Rows affected: the rows the condition kept.  10029 "Cannot delete
  // record in temporary mode" when the condition does not read the table
  // live; the referential actions' errors of the rows deleted.
  void ExecSQL() override;

 private:
  TKestrinSQLLiveSelect select_;
};

}  // namespace kestrin
