// The base of every SQL statement: the lexer it reads its tokens from, the
// current token, the shared parsing steps with their coded errors, and
// what every statement reports (rows affected, a result for statements
// that produce rows).  Also the context a statement runs in: the host
// (session and databases), the parameters and the defaults of table
// references.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/sql/KestrinLexer.h"

namespace kestrin {

class TKestrinExprSession;
class TKestrinExpression;
class TKestrinSQLHost;
class TKestrinSQLParams;
class TKestrinSQLTableCursor;
class TKestrinAO;

struct TKestrinSQLContext {
  TKestrinSQLHost* Host = nullptr;
  // The session expressions use (subqueries, LASTAUTOINC).
  TKestrinExprSession* Session = nullptr;
  const TKestrinSQLParams* Params = nullptr;
  std::string DatabaseName;
  bool InMemory = true;
  // The statement may return the base table itself as its result.
  bool RequestLive = false;
  // The text is a subquery of another statement: it may not create tables
  // (SELECT ... INTO).
  bool SubQuery = false;
  // Nesting of parenthesised queries and table references being parsed,
  // over every statement object of the text.
  int32_t Depth = 0;
};

class TKestrinSQLCommand {
 public:
  TKestrinSQLCommand(TKestrinLexer& lexer, TKestrinSQLContext& context);
  virtual ~TKestrinSQLCommand() = default;
  TKestrinSQLCommand(const TKestrinSQLCommand&) = delete;
  TKestrinSQLCommand& operator=(const TKestrinSQLCommand&) = delete;

  // Reads the statement from the lexer's current command.
  virtual void Parse() {}
  // Runs the statement.
  virtual void ExecSQL() = 0;
  int32_t RowsAffected() const { return rowsAffected_; }

  // The result of a statement that produces rows (null otherwise), its
  // fields in output order with their names, and whether it is the base
  // table itself (live, editable through the table's own cursor).
  virtual TKestrinAO* ResultOperator() const { return nullptr; }

 protected:
  // Moves to the next token; false (and a tktNone token) at the end.
  bool Advance() { return lexer_.GetNextToken(token_); }
  // Takes the lexer's current token again (after an expression parse).
  void Resync() { lexer_.GetCurrentToken(token_); }
  bool AtEnd() const { return token_.TokenType == tktNone; }
  bool Is(TReservedWord word) const { return IsReservedWord(token_, word); }
  bool IsOperator(const char* text) const { return token_.TokenType == tktString && token_.Text == text; }
  // A name: a word (not an operator), quoted or bracketed token.
  bool IsName() const {
    return IsWord(token_) || token_.TokenType == tktQuotedString || token_.TokenType == tktBracketedString;
  }
  // A name of a table or column in a changing or defining statement: a
  // word, bracketed or reserved-word token, and with `quoted` a quoted one.
  bool IsObjectName(bool quoted) const {
    return IsWord(token_) || token_.TokenType == tktBracketedString ||
           token_.TokenType == tktReservedWord || (quoted && token_.TokenType == tktQuotedString);
  }
  // Raises `code` with `format` ("... '%s' found at line %d, column %d")
  // for the current token, or 30161 "Unexpected end of SQL command found at
  // line %d, column %d" past the end.
  [[noreturn]] void Unexpected(int32_t code, const char* format) const;
  // Raises `code` "Unexpected end of SQL command found at line %d, column
  // %d" at the end of the command: for the reads a statement checks itself.
  [[noreturn]] void UnexpectedEnd(int32_t code) const;
  // As Unexpected with "Token '%s' expected, but '%s' found at line %d,
  // column %d" unless the current token is `word`; then moves past it.
  void Expect(TReservedWord word, int32_t code);
  // Names of kind word, quoted or bracketed separated by commas (10407
  // "Field name expected, ..." for a missing name).
  std::vector<std::string> ParseColumnList();
  // An integer token's value; `code` with `format` when it does not fit
  // 64 bits.
  int64_t IntegerValue(int32_t code, const char* format) const;

  // Gives a new expression the statement's parameters, session and
  // database, which its subqueries use.
  void Configure(TKestrinExpression& expression) const;
  // A value expression from the current token on; the statement then
  // stands on the token after it.  `nothingCode` "Error parsing parameter
  // '%s' at line %d, column %d" when the tokens start no value.
  std::unique_ptr<TKestrinExpression> ParseValue(int32_t nothingCode);

  // Counts one level of nesting while a parenthesised part is parsed;
  // 30400 "Expression is nested too deeply at line %d, column %d" past the
  // expression parser's limit, so that no input exhausts the stack.
  class TNesting {
   public:
    explicit TNesting(TKestrinSQLCommand& command);
    ~TNesting() { --depth_; }
    TNesting(const TNesting&) = delete;
    TNesting& operator=(const TNesting&) = delete;

   private:
    int32_t& depth_;
  };

  TKestrinLexer& lexer_;
  TKestrinSQLContext& context_;
  TToken token_;
  int32_t rowsAffected_ = 0;
};

}  // namespace kestrin
