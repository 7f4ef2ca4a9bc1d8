// The choice of definition statements; see the header.
#include "db/sql/KestrinSQLDefinitionCommand.h"

#include "db/sql/KestrinSQLAlterTable.h"
#include "db/sql/KestrinSQLCreateTable.h"
#include "db/sql/KestrinSQLDropTable.h"
#include "db/sql/KestrinSQLIndexStatements.h"
#include "db/sql/KestrinSQLProcessor.h"
#include "db/sql/KestrinSQLSubstringIndex.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

std::unique_ptr<TKestrinSQLCommand> CreateDefinitionCommand(TKestrinLexer& lexer, TKestrinSQLContext& context) {
  TToken first, second;
  lexer.GetCurrentToken(first);
  // The lambda returns the exception for the caller to throw, with the position just past the end
  // of the command.
  auto endError = [&](int32_t code) {
    return EKestrinException(code, "Unexpected end of SQL command found at line %d, column %d", lexer.EndLineNo(),
                             lexer.EndColumnNo());
  };
  if (IsReservedWord(first, rwRENAME)) {
    // A bare "RENAME" raises 30353.
    if (!lexer.GetNextToken(second)) throw endError(codes::kRenameUnexpectedEnd);
    // After TABLE the lexer moves on to the old name. If TABLE was the last token, the lexer
    // passes the end and the rename parser raises its blank-command error.
    if (IsReservedWord(second, rwTABLE)) lexer.GetNextToken(second);
    return std::make_unique<TKestrinDDLRenameTable>(lexer, context);
  }
  // A null result leaves the command to the caller's other kinds of statement.
  if (!IsReservedWord(first, rwCREATE) && !IsReservedWord(first, rwDROP) && !IsReservedWord(first, rwALTER))
    return nullptr;
  // The codes for another word, and for none, after CREATE, DROP, ALTER.
  const bool create = IsReservedWord(first, rwCREATE), drop = IsReservedWord(first, rwDROP);
  // ALTER is the only word left after CREATE and DROP, so it takes the third code.
  const int32_t wordCode = create ? codes::kCreateObjectTypeExpected
                           : drop ? codes::kDropObjectTypeExpected
                                  : codes::kAlterObjectTypeExpected;
  const int32_t endCode = create ? codes::kCreateUnexpectedEnd
                          : drop ? codes::kDropUnexpectedEnd
                                 : codes::kAlterUnexpectedEnd;
  if (!lexer.GetNextToken(second)) throw endError(endCode);
  // The lexer stays on TABLE, which each table statement's Parse steps past.
  if (IsReservedWord(second, rwTABLE)) {
    if (IsReservedWord(first, rwCREATE)) return std::make_unique<TKestrinDDLCreateTable>(lexer, context);
    if (IsReservedWord(first, rwDROP)) return std::make_unique<TKestrinDDLDropTable>(lexer, context);
    return std::make_unique<TKestrinDDLAlterTable>(lexer, context);
  }
  // The lexer stays on UNIQUE or INDEX for the index parser.
  if (IsReservedWord(first, rwCREATE) && (IsReservedWord(second, rwUNIQUE) || IsReservedWord(second, rwINDEX)))
    return std::make_unique<TKestrinDDLCreateIndex>(lexer, context);
  if (IsReservedWord(first, rwDROP) && IsReservedWord(second, rwINDEX))
    return std::make_unique<TKestrinDDLDropIndex>(lexer, context);
  if (IsReservedWord(second, rwSUBSTRING) && IsReservedWord(first, rwCREATE))
    return std::make_unique<TKestrinDDLCreateSubstringIndex>(lexer, context);
  if (IsReservedWord(second, rwSUBSTRING) && IsReservedWord(first, rwDROP))
    return std::make_unique<TKestrinDDLDropSubstringIndex>(lexer, context);
  // Any other pairing ends here. For example, "ALTER INDEX" raises 30151 with INDEX's text, since
  // only TABLE is accepted after ALTER.
  throw EKestrinException(wordCode, "Object type keyword expected, but '%s' found at line %d, column %d", second.Text,
                          second.LineNo, second.ColumnNo);
}

}  // namespace kestrin
