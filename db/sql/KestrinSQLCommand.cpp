// The statement base; see the header.
#include "db/sql/KestrinSQLCommand.h"

#include <charconv>

#include "db/sql/KestrinExprParser.h"
#include "db/sql/KestrinExpression.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

TKestrinSQLCommand::TKestrinSQLCommand(TKestrinLexer& lexer, TKestrinSQLContext& context)
    : lexer_(lexer), context_(context) {
  // The statement starts on the token the lexer is on, e.g. TABLE for CREATE TABLE, which its
  // Parse then steps past.
  lexer_.GetCurrentToken(token_);
}

void TKestrinSQLCommand::Unexpected(int32_t code, const char* format) const {
  // At the end of the command, `code` and `format` are ignored and the fixed end error with the
  // lexer's end position is raised.
  if (AtEnd())
    throw EKestrinException(codes::kAlterTableUnexpectedEndSQLCommand,
                            "Unexpected end of SQL command found at line %d, column %d", lexer_.EndLineNo(),
                            lexer_.EndColumnNo());
  throw EKestrinException(code, format, token_.Text, token_.LineNo, token_.ColumnNo);
}

void TKestrinSQLCommand::UnexpectedEnd(int32_t code) const {
  throw EKestrinException(code, "Unexpected end of SQL command found at line %d, column %d", lexer_.EndLineNo(),
                          lexer_.EndColumnNo());
}

void TKestrinSQLCommand::Configure(TKestrinExpression& expression) const {
  // The parameter and session pointers are shared with the context, not owned by the expression.
  expression.Params = context_.Params;
  expression.Session = context_.Session;
  expression.DatabaseName = context_.DatabaseName;
  expression.InMemory = context_.InMemory;
}

std::unique_ptr<TKestrinExpression> TKestrinSQLCommand::ParseValue(int32_t nothingCode) {
  auto expression = std::make_unique<TKestrinExpression>();
  Configure(*expression);
  // The token number is saved so that a failure can be told apart from one that consumed tokens
  // first.
  const int32_t start = lexer_.GetCurrentTokenNo();
  try {
    expression->ParseForValueExpression(lexer_);
  } catch (const EKestrinException& error) {
    // The parser found no value at all where one must start.
    if (error.NativeError() != codes::kUnexpectedToken || lexer_.GetCurrentTokenNo() != start) throw;
    // Resync makes token_ the token where the parse stopped, so the message names it and its
    // position.
    Resync();
    throw EKestrinException(nothingCode, "Error parsing parameter '%s' at line %d, column %d", token_.Text,
                            token_.LineNo, token_.ColumnNo);
  }
  // The expression parser moved the lexer without updating token_, which would otherwise still
  // hold the value's first token.
  Resync();
  return expression;
}

void TKestrinSQLCommand::Expect(TReservedWord word, int32_t code) {
  if (!Is(word)) {
    if (AtEnd()) Unexpected(code, "");
    throw EKestrinException(code, "Token '%s' expected, but '%s' found at line %d, column %d",
                            std::string(GetReservedWord(word)), token_.Text, token_.LineNo, token_.ColumnNo);
  }
  Advance();
}

int64_t TKestrinSQLCommand::IntegerValue(int32_t code, const char* format) const {
  int64_t value = 0;
  const char* end = token_.Text.data() + token_.Text.size();
  // from_chars must consume the whole text. For example, "99999999999999999999" exceeds the 64-bit
  // maximum and gives an error, and "1.5" stops at "." so that at != end.
  auto [at, error] = std::from_chars(token_.Text.data(), end, value);
  if (error != std::errc() || at != end) Unexpected(code, format);
  return value;
}

TKestrinSQLCommand::TNesting::TNesting(TKestrinSQLCommand& command) : depth_(command.context_.Depth) {
  // The depth is a reference to the context's counter, so every statement object of the text
  // counts toward one limit.
  if (++depth_ > KestrinMaxExpressionDepth) {
    // The count is undone before throwing, because a constructor that throws never reaches the
    // destructor.
    --depth_;
    throw EKestrinException(codes::kExpressionNestedTooDeeply,
                            "Expression is nested too deeply at line %d, column %d", command.token_.LineNo,
                            command.token_.ColumnNo);
  }
}

std::vector<std::string> TKestrinSQLCommand::ParseColumnList() {
  std::vector<std::string> names;
  do {
    // The first pass does not advance; later passes step past the comma. For example, "a, b)"
    // gives {a, b} and leaves ")" current.
    if (!names.empty()) Advance();
    if (!IsName())
      Unexpected(codes::kColumnListFieldExpected,
                 "Field name expected, but '%s' found at line %d, column %d");
    names.push_back(token_.Text);
    Advance();
  } while (token_.TokenType == tktComma);
  return names;
}

}  // namespace kestrin
