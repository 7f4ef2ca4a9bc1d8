// The recursive-descent parser of SQL expressions: search conditions
// (WHERE, HAVING, ON, filters) and value expressions, from the tokens of
// one lexer command.  Alternatives are tried by saving the lexer's token
// number and going back to it when a rule yields nothing.  Nesting depth
// and the total work of a parse are bounded, so that deep or pathological
// text gives a coded error instead of exhausting the stack or the clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/sql/KestrinExprNode.h"
#include "db/sql/KestrinLexer.h"

namespace kestrin {

class TKestrinSQLParams;

// What the nodes a parser builds take from their expression.
struct TKestrinExprParseContext {
  bool IgnoreCase = false;
  bool PartialLength = false;
  bool KeepNullResults = true;
  bool InMemory = true;
  std::string DatabaseName;
  const TKestrinSQLParams* Params = nullptr;
  TKestrinExprSession* Session = nullptr;
};

// Deepest nesting of parenthesised expressions and function arguments
// (30400), and the work allowed per token of the command (30401).
inline constexpr int32_t KestrinMaxExpressionDepth = 200;
inline constexpr int64_t KestrinParseStepsPerToken = 400;

class TKestrinExprParser {
 public:
  // Parses from the lexer's current token.
  TKestrinExprParser(TKestrinLexer& lexer, const TKestrinExprParseContext& context);

  // A search condition, or null when the tokens start none (the lexer is
  // then back where it was).  Errors: 30066-30071 for a condition that is
  // broken after it started, the functions' own codes (see the function
  // table), 30063 "Unexpected end of SQL command found at line %d, column
  // %d" inside a function, 30400 / 30401 for text nested too deeply or too
  // costly to parse; 30065 "Invalid number '%s' at line %d, column %d" for
  // an integer literal outside 32 bits or a number that does not read.
  std::unique_ptr<TKestrinExprNode> ParseSearchCondition();
  // A value expression, or null; errors as above.
  std::unique_ptr<TKestrinExprNode> ParseValueExpression();

 private:
  using TNode = std::unique_ptr<TKestrinExprNode>;
  class TDepthGuard;

  TNode SearchCondition();
  TNode BooleanTerm();
  TNode BooleanFactor();
  TNode BooleanTest();
  TNode BooleanPrimary();
  TNode Predicate();
  TNode ComparisonRest(TNode left);
  TNode InRest(TNode left, bool negate);
  TNode ExistsPredicate();
  TNode RowValue();
  TNode ValueExpression();
  TNode NumericExpression();
  TNode NumericChain();
  TNode Term();
  TNode Factor();
  TNode NumericPrimary();
  TNode NumericFunction();
  TNode StringExpression();
  TNode CharacterFactor();
  TNode StringFunction();
  TNode ValuePrimary();
  TNode Literal();
  TNode ColumnReference();
  TNode Aggregate();
  TNode Cast();
  TNode BlobFunction();
  TNode DateFunction();
  TNode ScalarSubQuery();
  // The text of the subquery whose "(" is the current token, rejoined from
  // its tokens; the lexer then stands after its ")".
  std::string SubQueryText();
  bool AtSubQuery() const;

  // Tokens.
  void Advance() { lexer_.GetNextToken(token_); }
  // Advances inside a function's arguments: 30063 at the end of the command.
  void AdvanceChecked();
  int32_t Save() const { return lexer_.GetCurrentTokenNo(); }
  void Restore(int32_t n) { lexer_.SetCurrentTokenNo(n, token_); }
  bool AtEnd() const { return token_.TokenType == tktNone; }
  bool Is(TReservedWord word) const { return IsReservedWord(token_, word); }
  bool IsOperator(const char* text) const { return token_.TokenType == tktString && token_.Text == text; }
  bool Is(TTokenType type) const { return token_.TokenType == type; }
  bool NextIsComparison() const;
  // Raises `code` "Token '%s' expected, but '%s' found at line %d, column %d"
  // unless `ok` (30063 at the end of the command).
  void Expect(bool ok, int32_t code, const char* expected);
  // Raises `code` with `format` naming the current token and its position.
  [[noreturn]] void FailAtToken(int32_t code, const char* format);
  // Raises `code` "Argument expected for function '%s' at line %d, column
  // %d".
  [[noreturn]] void FailArgument(int32_t code, const char* function);

  TKestrinLexer& lexer_;
  const TKestrinExprParseContext& context_;
  TToken token_;
  int32_t depth_ = 0;
  int64_t steps_ = 0;
  int64_t maxSteps_;
  // Token numbers where a numeric expression was found not to start.  A
  // string operand such as (a || b) is otherwise parsed again as a number
  // at every level that encloses it, which doubles the work per level.
  std::vector<bool> notNumeric_;
};

}  // namespace kestrin
