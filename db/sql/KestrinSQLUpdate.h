// UPDATE [MEMORY] table [PASSWORD 'text'] SET column = expression
// {, column = expression} [WHERE condition]: the command from WHERE on is
// read as the WHERE clause of a SELECT over the table, and the rows of its
// live result are changed - all at once when every value is a constant,
// else row by row with the values computed on each row.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/sql/KestrinExpression.h"
#include "db/sql/KestrinSQLCommand.h"
#include "db/sql/KestrinSQLLiveSelect.h"

namespace kestrin {

class TKestrinSQLTableCursor;

class TKestrinSQLUpdate : public TKestrinSQLCommand {
 public:
  TKestrinSQLUpdate(TKestrinLexer& lexer, TKestrinSQLContext& context);
  ~TKestrinSQLUpdate() override;

  // 30217 / 30218 (after MEMORY) "Table name expected, but '%s' found at
  // line %d, column %d"; 30219 for a password that is not quoted; "Token
  // '%s' expected, but '%s' found at line %d, column %d" for a missing SET
  // (30220), "=" (30221) or "," (30222: anything but WHERE, a comma or the
  // end after a value); 30223 "Unexpected end of SQL command found at line
  // %d, column %d" after a trailing comma; 30357 where no value starts; the
  // SELECT parser's errors for the condition.
  void Parse() override;
  // Rows affected: the rows changed.  10677 / 10678 when the table cannot
  // be locked / unlocked for writing; 11447 "Cannot find field %s in table
  // %s" for an unknown column; 10030 "Cannot update record in temporary
  // mode" when the condition does not read the table live.  A failing row
  // stops the statement; the rows changed before it stay changed.
  void ExecSQL() override;

 private:
  // Sets the columns of every row of `rows` to the values computed on it.
  void UpdateRowByRow(TKestrinSQLTableCursor& rows, const std::vector<int32_t>& fieldNos);

  bool inMemory_ = false;
  std::string tableName_;
  std::string password_;
  std::vector<std::string> columns_;
  std::vector<std::unique_ptr<TKestrinExpression>> values_;
  TKestrinSQLLiveSelect select_;
};

}  // namespace kestrin
