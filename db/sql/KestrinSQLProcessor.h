// TKestrinLocalSQLProcessor: runs the SQL text of a query.  It cuts the
// text into commands, chooses the statement class by the first token,
// lets the statement parse itself and run at once, and keeps the last
// statement, whose result is the query's open result.  It is also the
// session its expressions use: subqueries run through processors of their
// own on the same host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "db/sql/KestrinExprBinding.h"
#include "db/sql/KestrinLexer.h"
#include "db/sql/KestrinSQLCommand.h"

namespace kestrin {

class TKestrinAO;
class TKestrinSQLHost;
class TKestrinSQLParams;

class TKestrinLocalSQLProcessor : public TKestrinExprSession {
 public:
  // `host` and `params` (may be null) are borrowed for the processor's life.
  TKestrinLocalSQLProcessor(TKestrinSQLHost& host, std::string sql, const TKestrinSQLParams* params);
  ~TKestrinLocalSQLProcessor() override;

  // Settings taken from the query component.
  std::string DatabaseName;
  bool InMemory = true;
  bool RequestLive = false;
  // The text is a subquery of another statement (set by the processor that
  // runs it).
  bool IsSubQuery = false;

  // Runs every statement of the text in order and returns the result of
  // the last one (null when it produces no rows); it stays valid until the
  // next OpenQuery or the processor's end.  30146 "Blank SQL command" for a
  // command without tokens; 30153 / 30154 "SQL token expected, but '%s'
  // found at line %d, column %d" for a command that starts no statement;
  // 30147-30152 for a CREATE, DROP or ALTER of anything but a table or an
  // index (see KestrinSQLDefinitionCommand.h).  What the platform's conversions and
  // checks raise passes through as it is (the access layer's boundary makes
  // engine errors of them).  Earlier statements of a failing script have
  // run.
  TKestrinAO* OpenQuery();
  int64_t RowsAffected() const { return rowsAffected_; }
  // False only for a live result of a request-live query.
  bool ReadOnly() const { return readOnly_; }

  // TKestrinExprSession.
  int32_t GetSessionID() const override;
  TKestrinSessionSequences* SessionSequences() const override;
  TKestrinTableData* FindTableData(const std::string& databaseName, const std::string& tableName,
                                   bool inMemory) override;
  std::unique_ptr<TKestrinExprSubQuery> CreateSubQuery(const std::string& sql,
                                                       const TKestrinSQLParams* outerParams) override;

 private:
  TKestrinSQLHost& host_;
  std::string sql_;
  const TKestrinSQLParams* params_;
  TKestrinSQLContext context_;
  std::unique_ptr<TKestrinLexer> lexer_;
  std::unique_ptr<TKestrinSQLCommand> statement_;
  int64_t rowsAffected_ = 0;
  bool readOnly_ = true;
};

}  // namespace kestrin
