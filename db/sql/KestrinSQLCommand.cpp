// The statement base; see the header.
#include "db/sql/KestrinSQLCommand.h"

#include "db/values/KestrinException.h"

namespace kestrin {

TKestrinSQLCommand::TKestrinSQLCommand(TKestrinLexer& lexer, TKestrinSQLContext& context)
    : lexer_(lexer), context_(context) {
  lexer_.GetCurrentToken(token_);
}

void TKestrinSQLCommand::Unexpected(int32_t code, const char* format) const {
  if (AtEnd())
    throw EKestrinException(30161, "Unexpected end of SQL command found at line %d, column %d", lexer_.EndLineNo(),
                            lexer_.EndColumnNo());
  throw EKestrinException(code, format, token_.Text, token_.LineNo, token_.ColumnNo);
}

void TKestrinSQLCommand::Expect(TReservedWord word, int32_t code) {
  if (!Is(word)) {
    if (AtEnd()) Unexpected(code, "");
    throw EKestrinException(code, "Token '%s' expected, but '%s' found at line %d, column %d",
                            std::string(GetReservedWord(word)), token_.Text, token_.LineNo, token_.ColumnNo);
  }
  Advance();
}

std::vector<std::string> TKestrinSQLCommand::ParseColumnList() {
  std::vector<std::string> names;
  do {
    if (!names.empty()) Advance();
    if (!IsName()) Unexpected(10407, "Field name expected, but '%s' found at line %d, column %d");
    names.push_back(token_.Text);
    Advance();
  } while (token_.TokenType == tktComma);
  return names;
}

}  // namespace kestrin
