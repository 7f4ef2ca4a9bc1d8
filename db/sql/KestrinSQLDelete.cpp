// DELETE; see the header.
#include "db/sql/KestrinSQLDelete.h"

#include "db/sql/KestrinSQLTableCursor.h"
#include "db/storage/tables/KestrinStatementUndo.h"
#include "db/values/KestrinErrorCodes.h"

namespace kestrin {

TKestrinSQLDelete::TKestrinSQLDelete(TKestrinLexer& lexer, TKestrinSQLContext& context)
    : TKestrinSQLCommand(lexer, context), select_(lexer, context) {}

void TKestrinSQLDelete::Parse() {
  // "DELETE FROM t ..." reads as "select * FROM t ...".
  select_.Parse(1, {MakeSQLToken(rwSELECT, "", token_), MakeSQLToken(rwNone, "*", token_)});
  Resync();
}

void TKestrinSQLDelete::ExecSQL() {
  // Zeroed first, so a statement that fails reports no rows.
  rowsAffected_ = 0;
  // Declared before the release guard, so the SELECT and its cursor are released before this
  // object is destroyed.
  TKestrinStatementUndo undo;
  struct TRelease {
    TKestrinSQLLiveSelect& select;
    ~TRelease() { select.Release(); }
  } release{select_};
  TKestrinSQLTableCursor& rows = select_.Execute(codes::kDeleteOnQueryResult, "delete");
  // Counted before the deletion, while the cursor still shows the rows the condition kept.
  rowsAffected_ = static_cast<int32_t>(rows.RecordCount());
  rows.Table().DeleteVisibleRecords(rows.State());
  // Reached only when the lookup and the deletion both returned without throwing.
  undo.Commit();
}

}  // namespace kestrin
