// The choice of definition statements; see the header.
#include "db/sql/KestrinSQLDefinitionCommand.h"

#include "db/sql/KestrinSQLAlterTable.h"
#include "db/sql/KestrinSQLCreateTable.h"
#include "db/sql/KestrinSQLDropTable.h"
#include "db/sql/KestrinSQLIndexStatements.h"
#include "db/sql/KestrinSQLProcessor.h"
#include "db/sql/KestrinSQLSubstringIndex.h"
#include "db/values/KestrinException.h"

namespace kestrin {

std::unique_ptr<TKestrinSQLCommand> CreateDefinitionCommand(TKestrinLexer& lexer, TKestrinSQLContext& context) {
  TToken first, second;
  lexer.GetCurrentToken(first);
  if (IsReservedWord(first, rwRENAME)) {
    lexer.GetNextToken(second);
    if (IsReservedWord(second, rwTABLE)) lexer.GetNextToken(second);
    return std::make_unique<TKestrinDDLRenameTable>(lexer, context);
  }
  if (!IsReservedWord(first, rwCREATE) && !IsReservedWord(first, rwDROP) && !IsReservedWord(first, rwALTER))
    return nullptr;
  lexer.GetNextToken(second);
  if (IsReservedWord(second, rwTABLE)) {
    if (IsReservedWord(first, rwCREATE)) return std::make_unique<TKestrinDDLCreateTable>(lexer, context);
    if (IsReservedWord(first, rwDROP)) return std::make_unique<TKestrinDDLDropTable>(lexer, context);
    return std::make_unique<TKestrinDDLAlterTable>(lexer, context);
  }
  if (IsReservedWord(first, rwCREATE) && (IsReservedWord(second, rwUNIQUE) || IsReservedWord(second, rwINDEX)))
    return std::make_unique<TKestrinDDLCreateIndex>(lexer, context);
  if (IsReservedWord(first, rwDROP) && IsReservedWord(second, rwINDEX))
    return std::make_unique<TKestrinDDLDropIndex>(lexer, context);
  if (IsReservedWord(second, rwSUBSTRING) && IsReservedWord(first, rwCREATE))
    return std::make_unique<TKestrinDDLCreateSubstringIndex>(lexer, context);
  if (IsReservedWord(second, rwSUBSTRING) && IsReservedWord(first, rwDROP))
    return std::make_unique<TKestrinDDLDropSubstringIndex>(lexer, context);
  throw EKestrinException(KestrinErrNotSupportedYet, "Statement '%s' is not supported yet", first.Text);
}

}  // namespace kestrin
