// The SQL processor's dispatch of statements and its subqueries; see the
// header.
#include "db/sql/KestrinSQLProcessor.h"

#include <algorithm>
#include <memory>

#include "db/sql/KestrinAO.h"
#include "db/sql/KestrinSQLDefinitionCommand.h"
#include "db/sql/KestrinSQLDelete.h"
#include "db/sql/KestrinSQLHost.h"
#include "db/sql/KestrinSQLInsert.h"
#include "db/sql/KestrinSQLTransaction.h"
#include "db/sql/KestrinSQLUnion.h"
#include "db/sql/KestrinSQLUpdate.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinVariant.h"

namespace kestrin {

namespace {

// A subquery: its own processor over the subquery's text, read through
// the first column of its result.
class TProcessorSubQuery : public TKestrinExprSubQuery {
 public:
  // Each subquery gets a processor of its own on the outer host and parameters, so it parses and
  // runs its text separately from the statement that contains it.
  TProcessorSubQuery(TKestrinSQLHost& host, const std::string& sql, const TKestrinSQLParams* params)
      : processor_(host, sql, params) {
    // OpenQuery copies IsSubQuery into the context it builds, so the flag has to be set before
    // Open calls OpenQuery.
    processor_.IsSubQuery = true;
  }

  void Open() override {
    // Runs the whole subquery text. A null result (the last statement gives no rows) and a result
    // with no result fields both raise the same error, because every method below reads
    // ResultFields()[0].
    result_ = processor_.OpenQuery();
    if (!result_ || result_->ResultFields().empty())
      throw EKestrinException(codes::kParsingSubqueryNoArgumnetPassed,
                              "Error parsing subquery with IN - no argumnet passed");
    // Puts the cursor on the first row so that GetFirstColumnValue reads the first row's value
    // straight after Open.
    result_->Result()->First();
    // A new run can return other rows, so the sorted copy from an earlier Open is dropped and
    // rebuilt on the next LocateFirstColumn.
    sorted_.clear();
    sortedMade_ = false;
  }
  int64_t GetRecordCount() override {
    // Counts by walking every row, so each call costs one full scan, then moves back to the first
    // row so the cursor ends where Open left it.
    int64_t count = 0;
    TKestrinSQLTableCursor& rows = *result_->Result();
    for (bool on = rows.First(); on; on = rows.Next()) ++count;
    rows.First();
    return count;
  }
  void GetFirstColumnValue(TKestrinVariant& value) override {
    TKestrinVariant field;
    // Reads the first result field of the current row, then copies it with its data into the
    // caller's variant.
    result_->Result()->ReadField(result_->ResultFields()[0], field);
    value.Assign(field, true);
  }
  TKestrinAdvancedFieldType GetFirstColumnType() override {
    return result_->Column(result_->Projection()[0]).Type;
  }
  bool AnyFirstColumn(const std::function<bool(const TKestrinVariant&)>& test) override {
    TKestrinSQLTableCursor& rows = *result_->Result();
    TKestrinVariant value;
    // Scans from the first row and stops at the first value the test accepts; the cursor stays on
    // that row, or wherever the scan ended when no value matched.
    for (bool on = rows.First(); on; on = rows.Next()) {
      rows.ReadField(result_->ResultFields()[0], value);
      if (test(value)) return true;
    }
    return false;
  }
  // The first column's values are copied and sorted once (nulls first,
  // text case-sensitive), then each key is found by binary search.
  bool LocateFirstColumn(const TKestrinVariant& key) override {
    auto lower = [](const std::unique_ptr<TKestrinVariant>& a, const std::unique_ptr<TKestrinVariant>& b) {
      return a->Compare(*b, false, false, false) == cmprLower;
    };
    // The sorted copy is built on the first call only and reused until the next Open.
    if (!sortedMade_) {
      TKestrinSQLTableCursor& rows = *result_->Result();
      TKestrinVariant value;
      for (bool on = rows.First(); on; on = rows.Next()) {
        rows.ReadField(result_->ResultFields()[0], value);
        sorted_.push_back(std::make_unique<TKestrinVariant>());
        sorted_.back()->Assign(value, true);
      }
      std::sort(sorted_.begin(), sorted_.end(), lower);
      sortedMade_ = true;
    }
    // partition_point gives the first value not lower than the key, and a match needs that value
    // to compare equal. Example: sorted [1, 3, 5] with key 3 points at 3 and returns true; key 4
    // points at 5 and returns false; key 6 reaches the end and returns false.
    auto at = std::partition_point(sorted_.begin(), sorted_.end(), [&](const std::unique_ptr<TKestrinVariant>& v) {
      return v->Compare(key, false, false, false) == cmprLower;
    });
    return at != sorted_.end() && (*at)->Compare(key, false, false, false) == cmprEqual;
  }

 private:
  TKestrinLocalSQLProcessor processor_;
  // Borrowed from processor_, which owns the statement behind it; it stays null until Open.
  TKestrinAO* result_ = nullptr;
  std::vector<std::unique_ptr<TKestrinVariant>> sorted_;
  bool sortedMade_ = false;
};

}  // namespace

// Only stores its arguments; nothing is lexed or parsed until OpenQuery.
TKestrinLocalSQLProcessor::TKestrinLocalSQLProcessor(TKestrinSQLHost& host, std::string sql,
                                                     const TKestrinSQLParams* params)
    : host_(host), sql_(std::move(sql)), params_(params) {}

TKestrinLocalSQLProcessor::~TKestrinLocalSQLProcessor() {
  // The statement's operators read through the lexer's tokens and values.
  statement_.reset();
}

int32_t TKestrinLocalSQLProcessor::GetSessionID() const { return host_.GetSessionID(); }

TKestrinSessionSequences* TKestrinLocalSQLProcessor::SessionSequences() const { return host_.SessionSequences(); }

TKestrinTableData* TKestrinLocalSQLProcessor::FindTableData(const std::string& databaseName,
                                                            const std::string& tableName, bool inMemory) {
  return host_.FindTableData(databaseName, tableName, inMemory);
}

std::unique_ptr<TKestrinExprSubQuery> TKestrinLocalSQLProcessor::CreateSubQuery(
    const std::string& sql, const TKestrinSQLParams* outerParams) {
  // Parameters passed in by the caller win; without them the subquery sees this processor's own
  // parameters.
  return std::make_unique<TProcessorSubQuery>(host_, sql, outerParams ? outerParams : params_);
}

TKestrinAO* TKestrinLocalSQLProcessor::OpenQuery() {
  // Freeing the previous statement here makes any result returned by an earlier OpenQuery invalid.
  statement_.reset();
  rowsAffected_ = 0;
  readOnly_ = true;
  // The context is rebuilt on every run from the current settings, and an empty DatabaseName falls
  // back to the host's default database.
  context_ = TKestrinSQLContext{&host_,   this,
                                params_,  DatabaseName.empty() ? host_.DefaultDatabaseName() : DatabaseName,
                                InMemory, RequestLive};
  context_.SubQuery = IsSubQuery;
  // Statements keep references to *lexer_ and context_, which is why both are members and last
  // until statement_ is freed.
  lexer_ = std::make_unique<TKestrinLexer>(sql_, params_);
  while (lexer_->GetNextCommand()) {
    // Each command frees the statement before it, so only the last command's statement, and with
    // it its result, survives the loop.
    statement_.reset();
    TToken first;
    if (!lexer_->GetCurrentToken(first)) throw EKestrinException(codes::kBlankCommand, "Blank SQL command");
    // A command that opens with '(' is taken as a parenthesised SELECT and goes to the union
    // class.
    if (first.TokenType == tktLeftParenthesis || IsReservedWord(first, rwSELECT)) {
      statement_ = std::make_unique<TKestrinSQLUnion>(*lexer_, context_);
    } else if (IsReservedWord(first, rwINSERT)) {
      statement_ = std::make_unique<TKestrinSQLInsert>(*lexer_, context_);
    } else if (IsReservedWord(first, rwUPDATE)) {
      statement_ = std::make_unique<TKestrinSQLUpdate>(*lexer_, context_);
    } else if (IsReservedWord(first, rwDELETE)) {
      statement_ = std::make_unique<TKestrinSQLDelete>(*lexer_, context_);
    } else if (IsReservedWord(first, rwSTART)) {
      statement_ = std::make_unique<TKestrinStartTransaction>(*lexer_, context_);
    } else if (IsReservedWord(first, rwCOMMIT)) {
      statement_ = std::make_unique<TKestrinCommit>(*lexer_, context_);
    } else if (IsReservedWord(first, rwROLLBACK)) {
      statement_ = std::make_unique<TKestrinRollback>(*lexer_, context_);
    } else if ((statement_ = CreateDefinitionCommand(*lexer_, context_))) {
      // A table or index definition.
    } else {
      throw EKestrinException(
          first.TokenType == tktReservedWord ? codes::kStatementWordUnknown : codes::kStatementTokenExpected,
          "SQL token expected, but '%s' found at line %d, column %d", first.Text, first.LineNo,
          first.ColumnNo);
    }
    // Each command parses and runs before the next is read, so an error in a later command leaves
    // the earlier ones executed.
    statement_->Parse();
    statement_->ExecSQL();
    rowsAffected_ += statement_->RowsAffected();
  }
  // statement_ is null when the text held no command, and then no result is returned.
  TKestrinAO* result = statement_ ? statement_->ResultOperator() : nullptr;
  // Example: with RequestLive set but a result that is not live, readOnly_ stays true.
  readOnly_ = !(result && RequestLive && result->IsLive());
  if (result && result->Result()) result->Result()->First();
  return result;
}

}  // namespace kestrin
