// The live SELECT under UPDATE and DELETE; see the header.
#include "db/sql/KestrinSQLLiveSelect.h"

#include "db/sql/KestrinSQLHost.h"
#include "db/sql/KestrinSQLSelect.h"
#include "db/values/KestrinException.h"

namespace kestrin {

// Reserved words take their canonical text, and plain words become string tokens. The position
// comes from `at`, so errors in the rewritten head point at the original command.
TToken MakeSQLToken(TReservedWord word, const std::string& text, const TToken& at) {
  TToken token;
  token.TokenType = word == rwNone ? tktString : tktReservedWord;
  token.ReservedWord = word;
  token.Text = word == rwNone ? text : std::string(GetReservedWord(word));
  token.LineNo = at.LineNo;
  token.ColumnNo = at.ColumnNo;
  return token;
}

TKestrinSQLLiveSelect::TKestrinSQLLiveSelect(TKestrinLexer& lexer, TKestrinSQLContext& context)
    : lexer_(lexer), context_(context) {}

TKestrinSQLLiveSelect::~TKestrinSQLLiveSelect() { Release(); }

void TKestrinSQLLiveSelect::Parse(int32_t count, const std::vector<TToken>& head) {
  // With count 1 and head {SELECT, *}, 'DELETE FROM t' becomes 'SELECT * FROM t', which the SELECT
  // then parses.
  lexer_.ReplaceTokens(0, count, head);
  select_ = std::make_unique<TKestrinSQLSelect>(lexer_, context_);
  select_->Parse();
}

TKestrinSQLTableCursor& TKestrinSQLLiveSelect::Execute(int32_t notLive, const char* verb) {
  // Any earlier tree is dropped before its context is replaced, so no tree outlives the context it
  // was built on.
  root_.reset();
  aoContext_ = std::make_unique<TKestrinAOContext>(
      TKestrinAOContext{*context_.Host, context_.Session, context_.Host->GetSessionID()});
  root_ = select_->BuildAOTree(*aoContext_, true);
  root_->Execute(true);
  // A copy, or no result at all, cannot be changed through, so both raise `notLive`.
  if (!root_->IsLive() || !root_->Result())
    throw EKestrinException(notLive, "Cannot %s record in temporary mode", std::string(verb));
  return *root_->Result();
}

void TKestrinSQLLiveSelect::Release() {
  // The operators read through the SELECT's expressions.
  root_.reset();
  // The destructor also calls Release, and resetting empty pointers again does nothing, so a
  // second call changes nothing.
  select_.reset();
  aoContext_.reset();
}

}  // namespace kestrin
