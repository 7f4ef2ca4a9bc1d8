// CREATE INDEX and DROP INDEX; see the header.
#include "db/sql/KestrinSQLIndexStatements.h"

#include <mutex>

#include "db/sql/KestrinSQLHost.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

namespace {

// Used by DROP INDEX when the tokens run out, with the lexer's end position rather than a token's.
constexpr const char* kEnd = "Unexpected end of SQL command found at line %d, column %d";

}  // namespace

// The database is the context's DatabaseName, and only the statement's own MEMORY word chooses the
// in-memory database.
TKestrinTableData& IndexStatementTable(const TKestrinSQLContext& context, const std::string& name, bool inMemory) {
  TKestrinTableData* table = context.Host->FindTableData(context.DatabaseName, name, inMemory);
  if (!table)
    throw EKestrinException(codes::kTableNotFoundTableInOpenTableByFieldDefs,
                            "Table not found, table name = %s", name);
  return *table;
}

// Starts on UNIQUE or INDEX. Each clause is checked in order, and the first mismatch throws, so
// later clauses are never read.
void TKestrinDDLCreateIndex::Parse() {
  // `code` for a token that is not a reserved word, `reservedCode` for
  // another reserved word, unless the token is `word`; then moves past it.
  auto keyword = [&](TReservedWord word, int32_t code, int32_t reservedCode, const char* format) {
    if (Is(word)) {
      Advance();
      return;
    }
    // Two codes per keyword tell a misplaced reserved word apart from a plain token.
    Unexpected(IsReservedWord(token_) ? reservedCode : code, format);
  };
  if (Is(rwUNIQUE)) {
    unique_ = true;
    Advance();
  }
  keyword(rwINDEX, codes::kCreateIndexIndexExpected, codes::kCreateIndexIndexExpectedReserved,
          "'INDEX' keyword expected, but '%s' found at line %d, column %d");
  if (Is(rwIF)) {
    Advance();
    keyword(rwNOT, codes::kCreateIndexNotExpected, codes::kCreateIndexNotExpectedReserved,
            "'NOT' keyword expected, but '%s' found at line %d, column %d");
    keyword(rwEXISTS, codes::kCreateIndexExistsExpected, codes::kCreateIndexExistsExpectedReserved,
            "'EXISTS' keyword expected, but '%s' found at line %d, column %d");
    ifNotExists_ = true;
  }
  // Index and table names may be reserved words as well as plain names.
  if (!IsName() && !IsReservedWord(token_))
    Unexpected(codes::kCreateIndexNameExpected, "index name expected, but '%s' found at line %d, column %d");
  indexName_ = token_.Text;
  Advance();
  keyword(rwON, codes::kCreateIndexOnExpected, codes::kCreateIndexOnExpectedReserved,
          "'ON' keyword expected, but '%s' found at line %d, column %d");
  constexpr const char* kTable = "Table name expected, but '%s' found at line %d, column %d";
  // After MEMORY, a missing table name is reported under its own code.
  if (Is(rwMEMORY)) {
    inMemory_ = true;
    Advance();
    if (!IsName() && !IsReservedWord(token_))
      Unexpected(codes::kTemporaryDeleteAllOrMemoryIndexTable, kTable);
  } else if (!IsName() && !IsReservedWord(token_)) {
    Unexpected(codes::kCreateIndexTableExpected, kTable);
  }
  tableName_ = token_.Text;
  Advance();
  if (token_.TokenType != tktLeftParenthesis)
    Unexpected(codes::kCreateIndexOpenExpected, "'(' symbol expected, but '%s' found at line %d, column %d");
  // Each pass moves past the '(' or ',' before it, so the loop ends on the ')' that closes the
  // list, which is not consumed.
  do {
    Advance();
    // PASSWORD and the token after it make an entry that adds no column. Continue goes to the loop
    // test, so a ',' reads on and a ')' ends the list.
    if (Is(rwPASSWORD)) {
      Advance();
      if (AtEnd()) Unexpected(codes::kCreateIndexPasswordExpected, "");
      Advance();
      if (token_.TokenType != tktComma && token_.TokenType != tktRightParenthesis)
        Unexpected(codes::kCreateIndexSeparatorExpected,
                   "')' or ',' symbol expected, but '%s' found at line %d, column %d");
      continue;
    }
    if (!IsName() && !IsReservedWord(token_))
      Unexpected(codes::kCreateIndexFieldExpected,
                 "Field name expected, but '%s' found at line %d, column %d");
    TKestrinIndexField column{token_.Text};
    // Modifiers are scanned up to the next ',' or ')'. Any other token is passed over, and a later
    // word overrides an earlier one, so 'a ASC DESC' is descending.
    for (Advance(); !AtEnd() && token_.TokenType != tktComma && token_.TokenType != tktRightParenthesis; Advance()) {
      if (Is(rwASC) || Is(rwDESC)) column.Descending = Is(rwDESC);
      else if (Is(rwCASE) || Is(rwNOCASE)) column.CaseInsensitive = Is(rwNOCASE);
    }
    // Running out of tokens inside the list means no ')' was found.
    if (AtEnd()) Unexpected(codes::kAlterTableUnexpectedEndSQLCommand, "");
    columns_.push_back(column);
  } while (token_.TokenType == tktComma);
}

// The table's lock spans the IF NOT EXISTS test and AddIndex, so code taking the same lock cannot
// add that name between them.
void TKestrinDDLCreateIndex::ExecSQL() {
  TKestrinTableData& table = IndexStatementTable(context_, tableName_, inMemory_);
  std::lock_guard guard(table.Lock());
  if (ifNotExists_ && table.IndexDefs().IsIndexExists(indexName_)) return;
  TKestrinIndexDef index;
  index.Name = indexName_;
  index.Unique = unique_;
  // The column count is set first, since GetIndexColumn is then asked for each position from zero.
  index.SetColumnCount(static_cast<int32_t>(columns_.size()));
  for (size_t i = 0; i < columns_.size(); ++i) {
    TKestrinIndexColumn* column = index.GetIndexColumn(static_cast<int32_t>(i));
    column->Name = columns_[i].Name;
    column->Descending = columns_[i].Descending;
    column->CaseInsensitive = columns_[i].CaseInsensitive;
  }
  // AddIndex receives the session and the table through a cursor state made just for this call.
  TKestrinCursorState cursor;
  cursor.SessionID = context_.Host->GetSessionID();
  cursor.TableName = table.TableName();
  table.AddIndex(cursor, index);
}

// Starts on INDEX. more() raises kEnd with the code for the place where the text stopped.
void TKestrinDDLDropIndex::Parse() {
  auto more = [&](int32_t code) {
    if (AtEnd()) throw EKestrinException(code, kEnd, lexer_.EndLineNo(), lexer_.EndColumnNo());
  };
  Advance();
  more(codes::kDropIndexEndAfterIndex);
  if (Is(rwIF)) {
    Advance();
    // After IF only EXISTS is accepted; IF NOT EXISTS belongs to CREATE INDEX.
    if (!Is(rwEXISTS))
      Unexpected(
          IsReservedWord(token_) ? codes::kDropIndexExistsExpectedReserved : codes::kDropIndexExistsExpected,
          "'EXISTS' keyword expected, but '%s' found at line %d, column %d");
    Advance();
    more(codes::kDropIndexEndAfterIfExists);
    ifExists_ = true;
  }
  if (Is(rwMEMORY)) {
    inMemory_ = true;
    Advance();
    if (!IsName() && !IsReservedWord(token_))
      Unexpected(codes::kDropIndexMemoryTableExpected,
                 "Table name expected, but '%s' found at line %d, column %d");
  }
  tableName_ = token_.Text;
  Advance();
  more(codes::kDropIndexEndAfterTable);
  // The table and the index are written as one dotted name, for example 'DROP INDEX t.i'.
  if (token_.TokenType != tktDot)
    throw EKestrinException(codes::kDropIndexDotExpected,
                            "Token '%s' expected, but '%s' found at line %d, column %d", std::string("."),
                            token_.Text, token_.LineNo, token_.ColumnNo);
  Advance();
  more(codes::kDropIndexEndAfterDot);
  indexName_ = token_.Text;
  Advance();
  // PASSWORD only needs a token after it; the value is neither checked nor kept.
  if (Is(rwPASSWORD)) {
    Advance();
    more(codes::kDropIndexEndAfterPassword);
  }
}

// Same order as creation: the table lookup, then its lock, then the IF EXISTS test and the
// deletion under that lock.
void TKestrinDDLDropIndex::ExecSQL() {
  TKestrinTableData& table = IndexStatementTable(context_, tableName_, inMemory_);
  std::lock_guard guard(table.Lock());
  if (ifExists_ && !table.IndexDefs().IsIndexExists(indexName_)) return;
  TKestrinCursorState cursor;
  cursor.SessionID = context_.Host->GetSessionID();
  cursor.TableName = table.TableName();
  table.DeleteIndex(cursor, indexName_);
}

}  // namespace kestrin
