// The rows an UPDATE or a DELETE changes.  Both statements hand their
// condition to the SELECT grammar: their command is rewritten to read
// "select * from table ..." and parsed as a single SELECT block, which
// then runs so that its result is the table itself restricted by the
// condition (a live result), read through the table operator's cursor.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "db/sql/KestrinAO.h"
#include "db/sql/KestrinSQLCommand.h"

namespace kestrin {

class TKestrinSQLSelect;
class TKestrinSQLTableCursor;

// A token the rewritten head of a command is made of: reserved word
// `word`, or a plain word `text` when `word` is rwNone, placed where
// `at` stands in the text.
TToken MakeSQLToken(TReservedWord word, const std::string& text, const TToken& at);

class TKestrinSQLLiveSelect {
 public:
  TKestrinSQLLiveSelect(TKestrinLexer& lexer, TKestrinSQLContext& context);
  ~TKestrinSQLLiveSelect();
  TKestrinSQLLiveSelect(const TKestrinSQLLiveSelect&) = delete;
  TKestrinSQLLiveSelect& operator=(const TKestrinSQLLiveSelect&) = delete;

  // Replaces tokens [0, count) of the current command by `head` and parses
  // a SELECT from there; the SELECT parser's errors pass through.
  void Parse(int32_t count, const std::vector<TToken>& head);
  // Runs the SELECT and gives the cursor on the rows it keeps.  `notLive`
  // "Cannot %s record in temporary mode" when the result is a copy (the
  // SELECT joins, groups or sorts by a column no index of the table has),
  // with `verb` for %s: changing a copy would change nothing.
  TKestrinSQLTableCursor& Execute(int32_t notLive, const char* verb);
  // Frees the SELECT and its result; the table's cursor closes.
  void Release();

 private:
  TKestrinLexer& lexer_;
  TKestrinSQLContext& context_;
  std::unique_ptr<TKestrinSQLSelect> select_;
  std::unique_ptr<TKestrinAOContext> aoContext_;
  std::unique_ptr<TKestrinAO> root_;
};

}  // namespace kestrin
