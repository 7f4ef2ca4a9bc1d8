// What the access layer and the shell need to know of SQL text without
// parsing it: where statements end, which parameters it names and whether
// a statement yields rows.  Each walks the text as the SQL lexer does:
// quoted text ('…', "…", with a doubled delimiter standing for itself),
// bracketed names ([…]) and comments (-- to the line's end, /* … */) are
// skipped whole, so a ";" or ":" inside them means nothing.
#pragma once

#include <string>
#include <vector>

namespace kestrin {

// The statements of `text`: every piece ended by a ";" outside strings,
// brackets and comments, without the ";" (blank pieces included, as
// written).  `rest` receives what follows the last ";" (an unfinished
// statement, or blanks).
std::vector<std::string> CutSQLStatements(const std::string& text, std::string& rest);

// The names of the ":name" parameters of `text` in order of first use,
// each once (compared ignoring letter case).
std::vector<std::string> SQLParameterNames(const std::string& text);

// True when `text` holds nothing but blanks and comments.
bool IsBlankSQL(const std::string& text);

// True when the statement `text` yields rows: after blanks and comments it
// starts with "(" or with the word SELECT in any letter case.
bool YieldsRows(const std::string& text);

}  // namespace kestrin
