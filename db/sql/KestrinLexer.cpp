// Tokenising SQL text.  One pass over the characters of a command keeps the
// token being built ("pending": a word, a number or a dot) and decides for
// each character whether it continues that token or starts the next one.
// Quoted and bracketed strings are read whole when they start.  Comments
// and blanks separate tokens.
#include "db/sql/KestrinLexer.h"

#include <algorithm>
#include <cstring>

#include "db/sql/KestrinSQLParams.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "platform/AsciiDigits.h"

namespace kestrin {

namespace {

// The first characters of operator tokens; an operator is a token of its
// own.
constexpr const char* kOperatorStarts = "-+*/=|<>";

// Whether `c` is one of the characters of `set` (never the terminator).
bool OneOf(const char* set, char c) { return c != '\0' && std::strchr(set, c) != nullptr; }

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsNumber(TTokenType t) { return t == tktInt || t == tktFloat; }

// Whether `c` ends the pending token `pending` and starts a new one.
bool StartsNewToken(const TToken& pending, char c) {
  // The listed punctuation always ends the pending token, so 'a=b' and 'f(x)' split without
  // blanks. A pending dot continues only into a digit, and a dot continues only a number ('1.5').
  // '+' or '-' continues a number only right after an exponent letter, so '1e-5' stays one token
  // while '1-5' splits.
  if (OneOf("><=(),/*:|", c)) return true;
  if (pending.TokenType == tktDot) return !platform::IsAsciiDigit(c);
  if (c == '.') return !IsNumber(pending.TokenType);
  if (c == '+' || c == '-') {
    if (pending.TokenType == tktString) return true;
    char last = pending.Text.back();
    return last != 'E' && last != 'e';
  }
  return false;
}

// These are the characters a number may hold; any other character reaching a pending number
// throws, e.g. at 'a' in '12abc'.
bool IsNumberCharacter(char c) {
  return platform::IsAsciiDigit(c) || c == '.' || c == 'E' || c == 'e' || c == '+' || c == '-';
}

}  // namespace

// rwNone as the requested word matches any reserved word.
bool IsReservedWord(const TToken& token, TReservedWord word) {
  return token.TokenType == tktReservedWord && (word == rwNone || token.ReservedWord == word);
}

bool IsWord(const TToken& token) {
  // Operators are kept as tktString tokens too, so a word is a tktString whose first character
  // does not start an operator.
  return token.TokenType == tktString && !token.Text.empty() && !OneOf(kOperatorStarts, token.Text[0]);
}

TKestrinLexer::TKestrinLexer(std::string sql, const TKestrinSQLParams* params)
    : sql_(std::move(sql)), params_(params) {}

bool TKestrinLexer::GetNextCommand() {
  // Each call reads the next command from where the previous one stopped, just past its ';'. It
  // returns false when there are no tokens, as with blank or comment-only text.
  FreeCurrentCommand();
  ++commandNo_;
  Parse();
  currentTokenNo_ = 0;
  return !tokens_.empty();
}

void TKestrinLexer::FreeCurrentCommand() {
  // Tokens hold raw pointers into paramValues_, so both are cleared together.
  tokens_.clear();
  paramValues_.clear();
  pending_ = false;
}

void TKestrinLexer::ReplaceTokens(int32_t first, int32_t count, const std::vector<TToken>& replacement) {
  // Both arguments are clamped to the tokens present: with 5 tokens, first 3 and count 10 remove
  // tokens 3 and 4. The current token becomes the first replacement token.
  first = std::clamp(first, 0, GetTokenCount());
  count = std::clamp(count, 0, GetTokenCount() - first);
  auto at = tokens_.erase(tokens_.begin() + first, tokens_.begin() + first + count);
  tokens_.insert(at, replacement.begin(), replacement.end());
  currentTokenNo_ = first;
}

bool TKestrinLexer::TokenAt(int32_t n, TToken& token) const {
  if (n >= 0 && n < GetTokenCount()) {
    token = tokens_[static_cast<size_t>(n)];
    return true;
  }
  token = TToken();
  return false;
}

bool TKestrinLexer::GetCurrentToken(TToken& token) const { return TokenAt(currentTokenNo_, token); }

bool TKestrinLexer::LookNextToken(TToken& token) const { return TokenAt(currentTokenNo_ + 1, token); }

bool TKestrinLexer::GetNextToken(TToken& token) {
  bool found = LookNextToken(token);
  // The index moves even when there is no next token, so GetCurrentToken fails afterwards as well.
  ++currentTokenNo_;
  return found;
}

bool TKestrinLexer::SetCurrentTokenNo(int32_t n, TToken& token) {
  currentTokenNo_ = n;
  return GetCurrentToken(token);
}

void TKestrinLexer::FinishToken() {
  // Only the last token can be pending. Quoted, bracketed, parenthesis and comma tokens are never
  // pending, so they stay as read.
  if (!pending_) return;
  pending_ = false;
  TToken& token = tokens_.back();
  if (token.TokenType == tktInt) {
    // A number containing '.', 'e' or 'E' becomes a float: '12' stays an int, while '1.5' and
    // '1e5' become floats.
    if (token.Text.find_first_of(".eE") != std::string::npos) token.TokenType = tktFloat;
  } else if (token.TokenType == tktString) {
    // A word starting with ':' is a parameter: the colon is dropped and the named value is copied
    // into storage the lexer owns. An unknown name, or a lexer without parameters, throws.
    if (token.Text[0] == ':') {
      token.TokenType = tktParameter;
      token.Text.erase(0, 1);
      const TKestrinVariant* param = params_ ? params_->GetParamByName(token.Text) : nullptr;
      if (!param)
        throw EKestrinException(codes::kValueParameterNotFound, "Value for parameter '%s' not found",
                                token.Text);
      auto value = std::make_unique<TKestrinVariant>();
      value->Assign(*param, true);
      token.ParamValue = value.get();
      paramValues_.push_back(std::move(value));
    } else {
      // Other words are looked up as reserved words. Quoted text never is, so a quoted keyword
      // stays a string.
      token.ReservedWord = FindReservedWord(token.Text);
      if (token.ReservedWord != rwNone) token.TokenType = tktReservedWord;
    }
  }
}

void TKestrinLexer::Parse() {
  const size_t n = sql_.size();
  size_t i = position_;
  int32_t line = 1, column = 1;
  int32_t depth = 0;
  int32_t openLine = 0, openColumn = 0, closeLine = 0, closeColumn = 0;
  int32_t openStringToken = -1;

  // Moves past one character of the text, keeping line and column.
  auto step = [&] {
    char c = sql_[i++];
    // '\r' moves neither line nor column, so CRLF and LF text get the same positions.
    if (c == '\n') {
      ++line;
      column = 1;
    } else if (c != '\r') {
      ++column;
    }
  };
  auto next = [&] { return i + 1 < n ? sql_[i + 1] : '\0'; };
  auto start = [&](TTokenType type, std::string text) {
    tokens_.push_back(TToken{type, rwNone, std::move(text), nullptr, line, column});
  };

  while (i < n) {
    char c = sql_[i];
    // ';' ends the command; stepping past it lets the next call start after it.
    if (c == ';') {
      FinishToken();
      step();
      break;
    }
    // A '--' comment runs to the end of the line and consumes the newline. Like a block comment,
    // it first finishes any pending token.
    if (c == '-' && next() == '-') {
      FinishToken();
      while (i < n && sql_[i] != '\n') step();
      if (i < n) step();
      continue;
    }
    if (c == '/' && next() == '*') {
      FinishToken();
      step();
      step();
      while (i < n && !(sql_[i] == '*' && next() == '/')) step();
      if (i < n) {
        step();
        step();
      }
      continue;
    }
    if (IsSeparator(c)) {
      FinishToken();
      step();
      continue;
    }
    // A pending dot followed by a digit becomes an int, so '.5' is read as a number (a float once
    // finished).
    if (pending_ && !StartsNewToken(tokens_.back(), c)) {
      TToken& token = tokens_.back();
      if (token.TokenType == tktDot) {
        token.TokenType = tktInt;
      } else if (IsNumber(token.TokenType) && !IsNumberCharacter(c)) {
        throw EKestrinException(codes::kInvalidNumericSymbol,
                                "Invalid numeric symbol '%s' at line %d, column %d", std::string(1, c), line,
                                column);
      }
      token.Text += c;
      step();
      continue;
    }
    FinishToken();
    if (c == '\'' || c == '"' || c == '[') {
      const char close = c == '[' ? ']' : c;
      start(c == '[' ? tktBracketedString : tktQuotedString, std::string());
      int32_t index = GetTokenCount() - 1;
      step();
      bool closed = false;
      while (i < n) {
        char d = sql_[i];
        if (d == close) {
          step();
          // A doubled closing character stands for one: 'it''s' reads as it's, and [a]]b] as a]b.
          if (i < n && sql_[i] == close) {
            tokens_.back().Text += close;
            step();
            continue;
          }
          closed = true;
          break;
        }
        // Text ends at its first zero everywhere in the engine: a zero
        // inside a literal would cut the value short without a word.
        if (d == '\0')
          throw EKestrinException(codes::kZeroCharacterInString,
                                  "Zero character in string at line %d, column %d", line, column);
        tokens_.back().Text += d;
        step();
      }
      // An unclosed string runs to the end of the text. Its error is raised after the parenthesis
      // checks, so an unbalanced parenthesis is reported first.
      if (!closed) openStringToken = index;
      continue;
    }
    switch (c) {
      case '(':
        start(tktLeftParenthesis, "(");
        ++depth;
        openLine = line;
        openColumn = column;
        step();
        continue;
      case ')':
        start(tktRightParenthesis, ")");
        // Depth counts only the net balance. Its sign after the loop chooses the missing or
        // unexpected parenthesis error, reported at the last '(' or ')' seen.
        --depth;
        closeLine = line;
        closeColumn = column;
        step();
        continue;
      case ',':
        start(tktComma, ",");
        step();
        continue;
      default:
        break;
    }
    // Any other character starts a pending token: a dot, an int for a digit, otherwise a word or
    // an operator.
    start(c == '.' ? tktDot : platform::IsAsciiDigit(c) ? tktInt : tktString, std::string(1, c));
    pending_ = true;
    step();
    // Operators: single characters, or the two-character ||, <=, <>, >=.
    char follow = i < n ? sql_[i] : '\0';
    bool twoCharacters = (c == '|' && follow == '|') || (c == '<' && (follow == '=' || follow == '>')) ||
                         (c == '>' && follow == '=');
    if (twoCharacters) {
      tokens_.back().Text += follow;
      step();
    }
    // An operator is finished at once, so '-1' gives the tokens '-' and '1', and '+a' gives '+'
    // and 'a'.
    if (OneOf(kOperatorStarts, c)) FinishToken();
  }
  FinishToken();
  position_ = i;
  endLine_ = line;
  endColumn_ = column;

  if (depth > 0)
    throw EKestrinException(codes::kMissingSymbol, "Missing symbol ')' at line %d, column %d", openLine,
                            openColumn);
  if (depth < 0)
    throw EKestrinException(codes::kUnexpectedSymbol, "Unexpected symbol ')' found at line %d, column %d",
                            closeLine, closeColumn);
  if (openStringToken >= 0) {
    const TToken& open = tokens_[static_cast<size_t>(openStringToken)];
    throw EKestrinException(codes::kUnterminatedString, "Unterminated string at line %d, column %d",
                            open.LineNo, open.ColumnNo);
  }
}

}  // namespace kestrin
