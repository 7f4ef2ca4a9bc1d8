// Chooses the definition statement (CREATE / DROP / ALTER / RENAME of
// tables and indexes) that a command starts with.
#pragma once

#include <memory>

#include "db/sql/KestrinSQLCommand.h"

namespace kestrin {

// The statement object for the command at the lexer's current token, or
// null when the command is no definition statement.  The lexer is left on
// the token each statement's parser starts from: TABLE for CREATE, DROP
// and ALTER TABLE; UNIQUE or INDEX for CREATE INDEX; INDEX for DROP
// INDEX; the first token after RENAME [TABLE].  A CREATE, DROP or ALTER of
// anything else raises "Object type keyword expected, but '%s' found at
// line %d, column %d" (30147 CREATE, 30149 DROP, 30151 ALTER), and one
// with nothing after it "Unexpected end of SQL command found at line %d,
// column %d" (30148, 30150, 30152; 30353 for RENAME).
std::unique_ptr<TKestrinSQLCommand> CreateDefinitionCommand(TKestrinLexer& lexer, TKestrinSQLContext& context);

}  // namespace kestrin
