// UPDATE; see the header.
#include "db/sql/KestrinSQLUpdate.h"

#include <algorithm>
#include <exception>

#include "db/sql/KestrinSQLStoreValue.h"
#include "db/sql/KestrinSQLTableCursor.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/storage/tables/KestrinStatementUndo.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinVariant.h"

namespace kestrin {

namespace {

// Shared format for a missing token. Its arguments are, in order, the expected token text, the
// found token text, the line and the column.
constexpr char kExpected[] = "Token '%s' expected, but '%s' found at line %d, column %d";

// Holds the table's lock for writing while the statement changes rows.
class TWriteLock {
 public:
  // The lock is taken in the constructor and given back in the destructor, so it covers exactly
  // the lifetime of the object. A refused lock throws before the object exists, so no unlock is
  // then attempted.
  TWriteLock(TKestrinTableData& table, int32_t sessionID) : table_(table), sessionID_(sessionID) {
    if (!table_.TryToLockTableIRW(sessionID_))
      throw EKestrinException(codes::kCannotLockTableModeTable,
                              "Error - cannot lock table in '%s' mode, table name = '%s'",
                              std::string(TableLockModeName(tlmIRW)), table_.TableName());
  }
  // A refused unlock is reported unless an error is on its way already.
  ~TWriteLock() noexcept(false) {
    // Throwing while another exception unwinds would call std::terminate. A refused unlock is
    // therefore thrown only when std::uncaught_exceptions() is zero; otherwise it is dropped.
    if (!table_.TryToUnlockTableIRW(sessionID_) && std::uncaught_exceptions() == 0)
      throw EKestrinException(codes::kCannotUnlockTableModeTable,
                              "Error - cannot unlock table in '%s' mode, table name = '%s'",
                              std::string(TableLockModeName(tlmIRW)), table_.TableName());
  }
  // Copying is deleted so that one taken lock can never be given back twice.
  TWriteLock(const TWriteLock&) = delete;
  TWriteLock& operator=(const TWriteLock&) = delete;

 private:
  TKestrinTableData& table_;
  int32_t sessionID_;
};

}  // namespace

TKestrinSQLUpdate::TKestrinSQLUpdate(TKestrinLexer& lexer, TKestrinSQLContext& context)
    : TKestrinSQLCommand(lexer, context), select_(lexer, context) {}

TKestrinSQLUpdate::~TKestrinSQLUpdate() = default;

void TKestrinSQLUpdate::Parse() {
  // head is the UPDATE keyword token. The SELECT tokens built at the end of Parse are all made
  // from it.
  const TToken head = token_;
  Advance();
  if (Is(rwMEMORY)) {
    inMemory_ = true;
    Advance();
  }
  // A missing table name after MEMORY is reported under its own code.
  if (!IsObjectName(true))
    Unexpected(inMemory_ ? codes::kUpdateMemoryTableExpected : codes::kUpdateTableExpected,
               "Table name expected, but '%s' found at line %d, column %d");
  tableName_ = token_.Text;
  Advance();
  if (Is(rwPASSWORD)) {
    Advance();
    if (token_.TokenType != tktQuotedString)
      Unexpected(
          codes::kUpdateQuotedPasswordExpectedPassword,
          "Quoted password expected (for PASSWORD \"passwordData\"), but '%s' found at line %d, column %d");
    password_ = token_.Text;
    Advance();
  }
  Expect(rwSET, codes::kUpdateKeywordExpected);
  // Each pass reads one "column = expression" pair. columns_ and values_ grow together, so index k
  // of each belongs to the same assignment.
  for (;;) {
    if (AtEnd()) Unexpected(codes::kUpdateUnexpectedEnd, "");
    columns_.push_back(token_.Text);
    Advance();
    if (!IsOperator("=")) {
      if (AtEnd()) Unexpected(codes::kUpdateUnexpectedEnd, "");
      throw EKestrinException(codes::kUpdateUnexpectedEnd, kExpected, std::string("="), token_.Text,
                              token_.LineNo, token_.ColumnNo);
    }
    Advance();
    values_.push_back(ParseValue(codes::kParsingParameter));
    // The loop ends at the end of the command or at WHERE, which stays the current token for the
    // SELECT parser. Anything else after a value must be a comma; "SET a = 1 b = 2" stops at b
    // with the comma error.
    if (AtEnd() || Is(rwWHERE)) break;
    if (token_.TokenType != tktComma)
      throw EKestrinException(codes::kUpdateExpectedComma, kExpected, std::string(","), token_.Text,
                              token_.LineNo, token_.ColumnNo);
    Advance();
    // A comma followed by the end of the command, as in "SET a = 1,", is reported as an unexpected
    // end.
    if (AtEnd()) UnexpectedEnd(codes::kUpdateUnexpectedEndSQLCommand);
  }
  // The command up to WHERE becomes "select * from [MEMORY] table".
  std::vector<TToken> rewritten{MakeSQLToken(rwSELECT, "", head), MakeSQLToken(rwNone, "*", head),
                                MakeSQLToken(rwFROM, "", head)};
  if (inMemory_) rewritten.push_back(MakeSQLToken(rwMEMORY, "", head));
  rewritten.push_back(MakeSQLToken(rwNone, tableName_, head));
  // The select parser goes on from the lexer's current token, behind the made-up prefix. For
  // example, "UPDATE t SET a = 1 WHERE b > 2" is parsed as "select * from t WHERE b > 2".
  select_.Parse(lexer_.GetCurrentTokenNo(), rewritten);
  Resync();
}

void TKestrinSQLUpdate::ExecSQL() {
  // Reset so the count covers only this run.
  rowsAffected_ = 0;
  TKestrinStatementUndo undo;
  // TRelease empties the parsed columns and values and releases the select on every exit from
  // ExecSQL, normal or thrown, so nothing parsed outlives this run.
  struct TRelease {
    TKestrinSQLUpdate& update;
    ~TRelease() {
      update.values_.clear();
      update.columns_.clear();
      update.select_.Release();
    }
  } release{*this};
  // Runs the SELECT built by Parse; the cursor walks the table's rows that meet the WHERE
  // condition.
  TKestrinSQLTableCursor& rows = select_.Execute(codes::kUpdateOnQueryResult, "update");
  TKestrinTableData& table = rows.Table();
  // Declared after release, the lock is destroyed first, so the table is unlocked before the
  // select is released.
  TWriteLock lock(table, rows.State().SessionID);
  std::vector<int32_t> fieldNos;
  bool constant = true;
  for (size_t k = 0; k < columns_.size(); ++k) {
    int32_t fieldNo = table.FieldDefs().GetDefNumberByName(columns_[k]);
    if (fieldNo < 0)
      throw EKestrinException(codes::kCannotFindFieldTableInExecSQL, "Cannot find field %s in table %s",
                              columns_[k], table.TableName());
    fieldNos.push_back(fieldNo);
    // Binding each expression to the cursor lets it read the columns of the row the cursor stands
    // on.
    values_[k]->AssignCursor(&rows);
    // Large objects are written through their streams, row by row.
    constant = constant && values_[k]->IsConst() &&
               !IsBLOBFieldType(AdvancedFieldTypeToBaseFieldType(values_[k]->GetDataType())) &&
               !IsBLOBFieldType(table.FieldDefs().GetFieldDef(fieldNo)->BaseFieldType);
  }
  if (!constant) {
    UpdateRowByRow(rows, fieldNos);
    undo.Commit();
    return;
  }
  // Every value is constant here, so each is computed once and the same variants are handed to the
  // table for all rows.
  std::vector<TKestrinVariant> values(values_.size());
  std::vector<const TKestrinVariant*> pointers;
  for (size_t k = 0; k < values_.size(); ++k) {
    values[k].Assign(values_[k]->GetValue(true), true);
    pointers.push_back(&values[k]);
  }
  const int64_t count = rows.RecordCount();
  if (count == 0) return;
  // The count is the cursor's row count taken before the change, narrowed to 32 bits.
  rowsAffected_ = static_cast<int32_t>(count);
  table.UpdateVisibleRecords(rows.State(), columns_, pointers, false);
  undo.Commit();
}

void TKestrinSQLUpdate::UpdateRowByRow(TKestrinSQLTableCursor& rows, const std::vector<int32_t>& fieldNos) {
  // The rows are taken before any changes, so that each is changed once
  // even when the change moves it in the order of the walk.
  std::vector<TKestrinRecordID> ids;
  // All ids are gathered before any row is written.
  for (bool on = rows.First(); on; on = rows.Next()) ids.push_back(rows.State().RecordID);
  TKestrinTableData& table = rows.Table();
  // stored receives each row's bytes as they were before its fields are set, and that copy is
  // passed to Post.
  std::vector<uint8_t> stored(rows.Buffer().size());
  std::vector<TKestrinVariant> values(values_.size());
  for (const TKestrinRecordID& id : ids) {
    // A row that an earlier change removed or moved out of the condition
    // (through a referential action) is passed over.
    rows.State().SetPosition({id, false, false});
    if (table.GetRecordBuffer(rows.State(), grmCurrent) != grrOK) continue;
    std::copy(rows.Buffer().begin(), rows.Buffer().end(), stored.begin());
    // Every value is computed on the row as it was.
    for (size_t k = 0; k < values_.size(); ++k) values[k].Assign(values_[k]->GetValue(true), true);
    {
      // The guard holds rows.Cancel() for the block in which the fields are set and the row is
      // posted.
      TKestrinOnFailure cancel([&] { rows.Cancel(); });
      for (size_t k = 0; k < values_.size(); ++k) SetKestrinVariantIntoField(&values[k], rows, fieldNos[k]);
      rows.Post(stored.data());
    }
    // A row is counted only once Post has returned.
    ++rowsAffected_;
  }
}

}  // namespace kestrin
