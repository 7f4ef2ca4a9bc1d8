// The SQL lexer: cuts a script into commands at ";" and each command into
// tokens with their line and column.  Parameters (":name") are resolved
// while tokenising: the token carries a private copy of the parameter's
// value.  The statement and expression parsers walk one command's tokens
// forwards, look one ahead, and jump back to a saved token number when a
// trial parse fails.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/sql/KestrinSQLReservedWords.h"
#include "db/values/KestrinVariant.h"

namespace kestrin {

class TKestrinSQLParams;

enum TTokenType : uint8_t {
  tktNone,
  tktString,           // a bare word: identifier, keyword or operator
  tktQuotedString,     // text between single or double quotes
  tktBracketedString,  // text between square brackets
  tktInt,
  tktFloat,
  tktReservedWord,
  tktParameter,
  tktLeftParenthesis,
  tktRightParenthesis,
  tktComma,
  tktDot,
};

// A set of token types (bit i = TTokenType i), as the parsers state what
// they accept next.
using TTokenTypes = uint16_t;
constexpr TTokenTypes TokenTypes(std::initializer_list<TTokenType> types) {
  TTokenTypes set = 0;
  for (TTokenType t : types) set = static_cast<TTokenTypes>(set | (1u << t));
  return set;
}
constexpr bool HasTokenType(TTokenTypes set, TTokenType t) { return (set >> t) & 1u; }

struct TToken {
  TTokenType TokenType = tktNone;
  // rwNone unless the token is a reserved word.
  TReservedWord ReservedWord = rwNone;
  // The characters as written; for quoted and bracketed tokens the text
  // between the delimiters with doubled delimiters made single; for a
  // parameter its name without the colon.
  std::string Text;
  // For tktParameter the parameter's value, owned by the lexer and valid
  // until its next command; otherwise null.
  const TKestrinVariant* ParamValue = nullptr;
  // 1-based position of the token's first character.
  int32_t LineNo = 0;
  int32_t ColumnNo = 0;
};

// True when `token` is a reserved word and, unless `word` is rwNone, that
// word.
bool IsReservedWord(const TToken& token, TReservedWord word = rwNone);

// True when `token` is a bare word (an identifier or keyword), not one of
// the operators the lexer also gives as tktString: + - * / = | < > and the
// two-character ||, <=, <>, >=.
bool IsWord(const TToken& token);

class TKestrinLexer {
 public:
  // Reads `sql` with `params` (borrowed, may be null: then no parameter
  // resolves).
  TKestrinLexer(std::string sql, const TKestrinSQLParams* params);
  TKestrinLexer(const TKestrinLexer&) = delete;
  TKestrinLexer& operator=(const TKestrinLexer&) = delete;

  // Tokenises the next command (up to the next ";" or the end of the text)
  // and makes its first token current.  False when the rest of the text up
  // to there holds no token, which ends the script.  Errors, all raised
  // with the position of the offending character or token: 30059 "Missing
  // symbol ')'" (the last unclosed "("), 30060 "Unexpected symbol ')'
  // found" (the last ")" when more closed than opened), 30061
  // "Unterminated string" (its opening delimiter), 30062 "Invalid numeric
  // symbol" (a character that cannot continue a number), 30420 "Zero
  // character in string" (a zero byte inside quotes or brackets), 30358
  // "Value for parameter '%s' not found".
  bool GetNextCommand();

  // The current token; false (and a tktNone token) past the end.
  bool GetCurrentToken(TToken& token) const;
  // The token after the current one, without moving; false past the end.
  bool LookNextToken(TToken& token) const;
  // As LookNextToken, then moves to that token (also past the end).
  bool GetNextToken(TToken& token);
  int32_t GetCurrentTokenNo() const { return currentTokenNo_; }
  // Moves to token `n` and copies it as GetCurrentToken does.
  bool SetCurrentTokenNo(int32_t n, TToken& token);
  // Frees the current command's tokens and parameter values.
  void FreeCurrentCommand();
  // Replaces tokens [first, first + count) of the current command by
  // `replacement` and makes token `first` current, so that a statement can
  // hand the rest of its command to another parser under a head of its own
  // (UPDATE and DELETE read their condition as a SELECT).  The values of
  // parameters among the dropped tokens stay until the next command.
  void ReplaceTokens(int32_t first, int32_t count, const std::vector<TToken>& replacement);

  int32_t GetCommandNo() const { return commandNo_; }
  int32_t GetTokenCount() const { return static_cast<int32_t>(tokens_.size()); }
  // Line and column just past the end of the current command's text, for
  // errors about a command that ends too early.
  int32_t EndLineNo() const { return endLine_; }
  int32_t EndColumnNo() const { return endColumn_; }
  const TKestrinSQLParams* Params() const { return params_; }

 private:
  // Tokenises one command from the saved position; see GetNextCommand.
  void Parse();
  // Ends the pending token (type fix-ups, parameters, reserved words).
  void FinishToken();
  bool TokenAt(int32_t n, TToken& token) const;

  std::string sql_;
  const TKestrinSQLParams* params_;
  size_t position_ = 0;
  int32_t commandNo_ = -1;
  std::vector<TToken> tokens_;
  std::vector<std::unique_ptr<TKestrinVariant>> paramValues_;
  int32_t currentTokenNo_ = 0;
  bool pending_ = false;
  int32_t endLine_ = 1;
  int32_t endColumn_ = 1;
};

}  // namespace kestrin
