// INSERT; see the header.
#include "db/sql/KestrinSQLInsert.h"

#include <exception>

#include "db/sql/KestrinSQLHost.h"
#include "db/sql/KestrinSQLNames.h"
#include "db/sql/KestrinSQLStoreValue.h"
#include "db/sql/KestrinSQLTableCursor.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/storage/tables/KestrinStatementUndo.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinVariant.h"

namespace kestrin {

namespace {

// Shared by the plain and MEMORY table-name errors, which differ only in code.
constexpr char kTableExpected[] = "Table name expected, but '%s' found at line %d, column %d";
constexpr char kPasswordExpected[] =
    "Quoted password expected (for PASSWORD \"passwordData\"), but '%s' found at line %d, column %d";

}  // namespace

TKestrinSQLInsert::TKestrinSQLInsert(TKestrinLexer& lexer, TKestrinSQLContext& context)
    : TKestrinSQLCommand(lexer, context) {}

TKestrinSQLInsert::~TKestrinSQLInsert() = default;

// Starts on INSERT. Each check fails at the first token out of place, and running out after
// INSERT, the table, the password or the column list gets its own code.
void TKestrinSQLInsert::Parse() {
  Advance();
  if (AtEnd()) UnexpectedEnd(codes::kInsertEndAfterInsert);
  Expect(rwINTO, codes::kInsertKeywordExpected);
  if (Is(rwMEMORY)) {
    inMemory_ = true;
    Advance();
  }
  if (!IsObjectName(true))
    Unexpected(inMemory_ ? codes::kInsertMemoryTableExpected : codes::kInsertTableExpected, kTableExpected);
  tableName_ = token_.Text;
  Advance();
  if (AtEnd()) UnexpectedEnd(codes::kInsertEndAfterTable);
  if (Is(rwPASSWORD)) {
    Advance();
    // Only a quoted string counts as a password; it is kept in password_.
    if (token_.TokenType != tktQuotedString) Unexpected(codes::kInsertPasswordExpected, kPasswordExpected);
    password_ = token_.Text;
    Advance();
    if (AtEnd()) UnexpectedEnd(codes::kInsertEndAfterPassword);
  }
  if (token_.TokenType == tktLeftParenthesis) {
    // Each pass moves past '(' or ','. The list ends on the ')' after a name, which the Advance
    // below skips.
    do {
      Advance();
      if (!IsObjectName(true)) Unexpected(2156, "Field name expected, but '%s' found at line %d, column %d");
      columns_.push_back(token_.Text);
      Advance();
      if (token_.TokenType != tktRightParenthesis && token_.TokenType != tktComma)
        Unexpected(codes::kInsertColumnSeparatorExpected,
                   "')' or ',' symbol expected, but '%s' found at line %d, column %d");
    } while (token_.TokenType == tktComma);
    Advance();
    if (AtEnd()) UnexpectedEnd(codes::kInsertEndAfterColumns);
  }
  // From SELECT on, the rest is a query with set operations, parsed by the union parser starting
  // at this token.
  if (Is(rwSELECT)) {
    select_ = std::make_unique<TKestrinSQLUnion>(lexer_, context_, false, false);
    select_->Parse();
    Resync();
    return;
  }
  // Anything but VALUES or SELECT here would store a record without values.
  if (!Is(rwVALUES))
    throw EKestrinException(codes::kInsertKeywordExpected,
                            "Token '%s' expected, but '%s' found at line %d, column %d",
                            std::string("VALUES"), token_.Text, token_.LineNo, token_.ColumnNo);
  Advance();
  if (token_.TokenType != tktLeftParenthesis)
    Unexpected(codes::kInsertValuesOpenExpected, "'(' symbol expected, but '%s' found at line %d, column %d");
  Advance();
  // ParseValue leaves the token after each expression. A ')' ends the list, and any other token,
  // normally a comma, is skipped once.
  for (;;) {
    if (AtEnd()) UnexpectedEnd(codes::kInsertValueExpected);
    values_.push_back(ParseValue(codes::kParsingParameter));
    if (token_.TokenType == tktRightParenthesis) break;
    if (AtEnd()) UnexpectedEnd(codes::kInsertValueExpected);
    // Whatever follows a value separates it from the next.
    Advance();
  }
  Advance();
}

void TKestrinSQLInsert::ExecSQL() {
  rowsAffected_ = 0;
  TKestrinSQLHost& host = *context_.Host;
  // The in-memory database is searched when either the statement wrote MEMORY or the context is in
  // memory.
  TKestrinTableData* table =
      host.FindTableData(context_.DatabaseName, tableName_, inMemory_ || context_.InMemory);
  if (!table)
    throw EKestrinException(codes::kTableNotFoundTableInOpenTableByFieldDefs,
                            "Table not found, table name = %s", tableName_);
  // The undo is declared before the cursor, so the cursor is destroyed first. Commit is reached
  // only when the insert returned.
  TKestrinStatementUndo undo;
  TKestrinSQLTableCursor cursor(*table, host.GetSessionID(), context_.Session);
  if (select_)
    InsertRows(cursor);
  else
    InsertValues(cursor);
  undo.Commit();
}

void TKestrinSQLInsert::InsertValues(TKestrinSQLTableCursor& cursor) {
  TKestrinTableData& table = cursor.Table();
  // Names are used only when there are exactly as many as values. INSERT INTO t (b, a) VALUES (1,
  // 2) stores 1 in b and 2 in a, while (a) VALUES (1, 2) ignores the list and fills fields 0 and
  // 1.
  const bool byName = columns_.size() == values_.size();
  // Every target is resolved before the buffer is touched, so a bad name or position stores
  // nothing.
  std::vector<int32_t> fieldNos;
  for (size_t i = 0; i < values_.size(); ++i) {
    int32_t fieldNo = static_cast<int32_t>(i);
    if (byName) {
      fieldNo = table.FieldDefs().GetDefNumberByName(columns_[i]);
      if (fieldNo < 0)
        throw EKestrinException(codes::kCannotFindFieldInSetResultFields, "Cannot find field %s",
                                columns_[i]);
    } else if (fieldNo >= cursor.FieldCount()) {
      throw EKestrinException(codes::kInvalidFieldNumberFieldNoInInsertValues,
                              "Invalid field number - FieldNo = %d, FieldCount = %d", fieldNo,
                              cursor.FieldCount());
    }
    fieldNos.push_back(fieldNo);
  }
  cursor.ClearBuffer();
  {
    // Anything thrown in this block cancels the pending record, so a failed value or constraint
    // stores nothing.
    TKestrinOnFailure cancel([&] { cursor.Cancel(); });
    // Defaults and autoincrement values go in first, so the explicit values written next override
    // them.
    table.ApplyDefaultValuesToRecordBuffer(cursor.State().SessionID, cursor.Buffer().data(), true,
                                           context_.Host->SessionSequences());
    for (size_t i = 0; i < values_.size(); ++i)
      SetKestrinVariantIntoField(&values_[i]->GetValue(true), cursor, fieldNos[i]);
    cursor.Post(nullptr);
  }
  rowsAffected_ = 1;
}

// Each result column goes to the table field of the same name. A computed column with no such
// field falls back to the column list at its position, else to the table field at that position;
// any other unmatched column is dropped. For SELECT x + 1 with list (c), the column goes to c.
std::vector<std::pair<int32_t, int32_t>> TKestrinSQLInsert::MapResultColumns(const TKestrinAO& root,
                                                                            const TKestrinTableData& table) const {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  const TKestrinFieldDefs& fields = table.FieldDefs();
  for (size_t i = 0; i < root.ResultFields().size(); ++i) {
    int32_t fieldNo = fields.GetDefNumberByName(root.ResultNames()[i]);
    // A column counts as computed when its projection entry has an expression; past the
    // projection's end, none does.
    const bool computed = i < root.Projection().size() && root.Column(root.Projection()[i]).Expression;
    if (fieldNo < 0 && computed) {
      if (i < columns_.size()) {
        fieldNo = fields.GetDefNumberByName(columns_[i]);
        if (fieldNo < 0)
          throw EKestrinException(codes::kCannotFindFieldInSetResultFields, "Cannot find field %s",
                                  columns_[i]);
      } else if (static_cast<int32_t>(i) < fields.GetCount()) {
        fieldNo = static_cast<int32_t>(i);
      }
    }
    // Pairs are the result field index and the table field number.
    if (fieldNo >= 0) pairs.emplace_back(root.ResultFields()[i], fieldNo);
  }
  return pairs;
}

void TKestrinSQLInsert::InsertRows(TKestrinSQLTableCursor& cursor) {
  TKestrinTableData& table = cursor.Table();
  TKestrinSQLHost& host = *context_.Host;
  TKestrinAOContext aoContext{host, context_.Session, host.GetSessionID()};
  std::unique_ptr<TKestrinAO> root = select_->BuildAOTree(aoContext, false);
  root->Execute(true);
  TKestrinSQLTableCursor& source = *root->Result();
  const std::vector<std::pair<int32_t, int32_t>> pairs = MapResultColumns(*root, table);
  // Counting before and after gives the rows posted, since a cancelled row adds nothing.
  const int64_t before = cursor.RecordCount();
  std::string log;
  TKestrinVariant value;
  int64_t recordNo = 0;
  for (bool on = source.First(); on; on = source.Next()) {
    ++recordNo;
    cursor.ClearBuffer();
    try {
      table.ApplyDefaultValuesToRecordBuffer(cursor.State().SessionID, cursor.Buffer().data(), true,
                                           context_.Host->SessionSequences());
      for (auto [column, fieldNo] : pairs) {
        source.ReadField(column, value);
        // A null value is skipped, so the field keeps its default.
        if (value.GetIsNull()) continue;
        try {
          SetKestrinVariantIntoField(&value, cursor, fieldNo);
        } catch (const std::exception& error) {
          cursor.ClearField(fieldNo);
          log += FormatOrFallback(
                     "Error copying table. Record #%d, field '%s' was copied with Null value due to error: %s",
                     {recordNo, table.FieldDefs().GetFieldDef(fieldNo)->Name, std::string(error.what())}) +
                 "\n";
        }
      }
      cursor.Post(nullptr);
    } catch (const std::exception& error) {
      cursor.Cancel();
      log += FormatOrFallback("Error copying table. Record #%d was not imported due to error: %s",
                              {recordNo, std::string(error.what())}) +
             "\n";
    }
  }
  // With five source rows and one cancelled, the count rises by four.
  rowsAffected_ = static_cast<int32_t>(cursor.RecordCount() - before);
  // Raised only after every row was tried, with one log line per failure.
  if (!log.empty())
    throw EKestrinException(codes::kInsertFromSelectFailedTable,
                            "Error - INSERT from SELECT failed, table name = %s, error log: %s", tableName_,
                            log);
}

}  // namespace kestrin
