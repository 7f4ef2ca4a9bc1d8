// INSERT INTO [MEMORY] table [PASSWORD 'text'] [(column {, column})]
// (VALUES (expression {, expression}) | SELECT ...): one new record from
// values, or a copy of a query's rows matched to the table's columns by
// name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/sql/KestrinExpression.h"
#include "db/sql/KestrinSQLCommand.h"
#include "db/sql/KestrinSQLUnion.h"

namespace kestrin {

class TKestrinSQLTableCursor;

class TKestrinSQLInsert : public TKestrinSQLCommand {
 public:
  TKestrinSQLInsert(TKestrinLexer& lexer, TKestrinSQLContext& context);
  ~TKestrinSQLInsert() override;

  // Errors at the end of the command: 30205 after INSERT, 30209 after the
  // table, 30211 after the password, 30213 after the column list, 30203
  // inside the values.  Otherwise "Token '%s' expected, but '%s' found at
  // line %d, column %d" (30206 for INTO; and for VALUES or SELECT after
  // the table and columns), 30207 / 30208 (after MEMORY) "Table name
  // expected, ...", 30210 for a password that is not quoted, 2156 "Field
  // name expected, ...", 30212 "')' or ',' symbol expected, ...", 30214
  // "'(' symbol expected, ..." after VALUES, 30357 "Error parsing parameter
  // '%s' at line %d, column %d" where no value starts.
  void Parse() override;
  // VALUES: the i-th value goes to the column named i-th when there are as
  // many names as values, else to the table's i-th column; the record gets
  // the table's default values and the next values of its autoincrement
  // fields first, its constraints are checked, and a
  // failure stores nothing.  SELECT (set operations included): every
  // result row becomes a record whose columns named like result columns
  // take their non-null values; a computed result column that names no
  // column goes by its position, to the column named there in the
  // column list, else to the table's column at that position;
  // rows and values that fail are logged and the log raises 11350 after
  // the copy (the rows stored stay).  10028 "Table not found, table name =
  // %s"; 10305 "Cannot find field %s" for an unknown column name; 10000
  // "Invalid field number ..." for a value past the last column.
  void ExecSQL() override;

 private:
  void InsertValues(TKestrinSQLTableCursor& cursor);
  void InsertRows(TKestrinSQLTableCursor& cursor);

  bool inMemory_ = false;
  std::string tableName_;
  std::string password_;
  std::vector<std::string> columns_;
  std::vector<std::unique_ptr<TKestrinExpression>> values_;
  // The columns the query's result columns go to: pairs of result field
  // and table field.
  std::vector<std::pair<int32_t, int32_t>> MapResultColumns(const TKestrinAO& root,
                                                           const TKestrinTableData& table) const;

  std::unique_ptr<TKestrinSQLUnion> select_;
};

}  // namespace kestrin
