// CREATE SUBSTRING INDEX and DROP SUBSTRING INDEX; see the header.
#include "db/sql/KestrinSQLSubstringIndex.h"

#include <mutex>

#include "db/sql/KestrinSQLIndexStatements.h"
#include "db/storage/search/KestrinSubstringIndex.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

namespace {

// The shared tail of the keyword-expected messages; it follows the quoted keyword and ends with
// the placeholders for the token found and its position.
constexpr const char* kFound = "' expected, but '%s' found at line %d, column %d";

// Whether the table has a substring index named `name`.
bool HasSubstringIndex(const TKestrinTableData& table, const std::string& name) {
  // A table that has never had a substring index has no collection, so the null test must come
  // before Find.
  return table.SubstringIndexesIfAny() && table.SubstringIndexesIfAny()->Find(name);
}

}  // namespace

void TKestrinDDLCreateSubstringIndex::Parse() {
  // Requires the current word and then steps past it; Unexpected raises, so Advance runs only on a
  // match.
  auto keyword = [&](TReservedWord word, int32_t code, const std::string& text) {
    if (!Is(word)) Unexpected(code, ("'" + text + "' keyword" + kFound).c_str());
    Advance();
  };
  // The token's text is copied before Advance replaces token_.
  auto name = [&](int32_t code, const char* what) {
    if (!IsObjectName(true))
      Unexpected(code, (std::string(what) + " name expected, but '%s' found at line %d, column %d").c_str());
    std::string text = token_.Text;
    Advance();
    return text;
  };
  // Steps past SUBSTRING, the token that chose this statement.
  Advance();
  keyword(rwINDEX, codes::kSubstringIndexKeywordExpected, "INDEX");
  // IF is accepted only as the start of IF NOT EXISTS.
  if (Is(rwIF)) {
    Advance();
    keyword(rwNOT, codes::kSubstringIndexNotExpected, "NOT");
    keyword(rwEXISTS, codes::kSubstringIndexExistsExpected, "EXISTS");
    ifNotExists_ = true;
  }
  indexName_ = name(codes::kSubstringIndexNameExpected, "Index");
  keyword(rwON, codes::kSubstringIndexOnExpected, "ON");
  // MEMORY must stand between ON and the table name; without it the statement does not address an
  // in-memory table.
  if (Is(rwMEMORY)) {
    inMemory_ = true;
    Advance();
  }
  tableName_ = name(codes::kSubstringIndexTableExpected, "Table");
  if (token_.TokenType != tktLeftParenthesis)
    Unexpected(codes::kSubstringIndexOpenParenthesisExpected,
               "'(' symbol expected, but '%s' found at line %d, column %d");
  Advance();
  columnName_ = name(codes::kSubstringIndexFieldExpected, "Field");
  // Exactly one column is taken: a comma after the column name fails here.
  if (token_.TokenType != tktRightParenthesis)
    Unexpected(codes::kSubstringIndexCloseParenthesisExpected,
               "')' symbol expected, but '%s' found at line %d, column %d");
  Advance();
  if (!AtEnd())
    Unexpected(codes::kSubstringIndexEndExpected,
               "End of statement expected, but '%s' found at line %d, column %d");
}

void TKestrinDDLCreateSubstringIndex::ExecSQL() {
  // Raises 10028 when the table is missing, before anything is locked.
  TKestrinTableData& table = IndexStatementTable(context_, tableName_, inMemory_);
  // The lock covers both the existence check and the add, so both see the same set of indexes.
  std::lock_guard guard(table.Lock());
  // With IF NOT EXISTS, a B-tree index of the same name also counts as existing. Without it,
  // AddSubstringIndex reports a taken name itself.
  if (ifNotExists_ && (HasSubstringIndex(table, indexName_) || table.IndexDefs().IsIndexExists(indexName_)))
    return;
  table.AddSubstringIndex(indexName_, columnName_);
}

void TKestrinDDLDropSubstringIndex::Parse() {
  Advance();
  if (!Is(rwINDEX))
    Unexpected(codes::kSubstringIndexKeywordExpected, (std::string("'INDEX' keyword") + kFound).c_str());
  Advance();
  if (Is(rwIF)) {
    Advance();
    if (!Is(rwEXISTS))
      Unexpected(codes::kSubstringIndexExistsExpected, (std::string("'EXISTS' keyword") + kFound).c_str());
    Advance();
    ifExists_ = true;
  }
  if (Is(rwMEMORY)) {
    inMemory_ = true;
    Advance();
  }
  if (!IsObjectName(true))
    Unexpected(codes::kSubstringIndexTableExpected,
               "Table name expected, but '%s' found at line %d, column %d");
  tableName_ = token_.Text;
  Advance();
  // DROP names the index as table.index, so the dot is required.
  if (token_.TokenType != tktDot)
    Unexpected(codes::kSubstringIndexDotExpected, "Token '.' expected, but '%s' found at line %d, column %d");
  Advance();
  if (!IsObjectName(true))
    Unexpected(codes::kSubstringIndexNameExpected,
               "Index name expected, but '%s' found at line %d, column %d");
  indexName_ = token_.Text;
  Advance();
  if (!AtEnd())
    Unexpected(codes::kSubstringIndexEndExpected,
               "End of statement expected, but '%s' found at line %d, column %d");
}

void TKestrinDDLDropSubstringIndex::ExecSQL() {
  TKestrinTableData& table = IndexStatementTable(context_, tableName_, inMemory_);
  std::lock_guard guard(table.Lock());
  // IF EXISTS looks at substring indexes only: a B-tree index of that name gives a silent return,
  // and that B-tree index is left in place.
  if (ifExists_ && !HasSubstringIndex(table, indexName_)) return;
  table.DeleteSubstringIndex(indexName_);
}

}  // namespace kestrin
