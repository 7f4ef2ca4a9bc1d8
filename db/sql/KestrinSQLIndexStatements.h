// CREATE [UNIQUE] INDEX [IF NOT EXISTS] index ON [MEMORY] table ( column
// [ASC | DESC | CASE | NOCASE]... {, ...} ) and DROP INDEX [IF EXISTS]
// [MEMORY] table . index: an index added to a table and built from its
// records, or taken away.  These address an in-memory table only when
// MEMORY is written.
#pragma once

#include <string>
#include <vector>

#include "db/sql/KestrinSQLCommand.h"
#include "db/sql/KestrinSQLTableDefinition.h"

namespace kestrin {

class TKestrinTableData;

// The table an index statement addresses (10028 "Table not found, table
// name = %s" when there is none).
TKestrinTableData& IndexStatementTable(const TKestrinSQLContext& context, const std::string& name, bool inMemory);

class TKestrinDDLCreateIndex : public TKestrinSQLCommand {
 public:
  using TKestrinSQLCommand::TKestrinSQLCommand;

  // From the token UNIQUE or INDEX; the errors 30267-30276 and 11236-11239
  // of each part.
  void Parse() override;
  // Nothing with IF NOT EXISTS when the table has an index of that name;
  // 10028 for a missing table; the table's errors (20022 for an existing
  // index, 10325 for an unknown column) pass through.
  void ExecSQL() override;

 private:
  bool inMemory_ = false;
  bool unique_ = false;
  bool ifNotExists_ = false;
  std::string indexName_;
  std::string tableName_;
  std::vector<TKestrinIndexField> columns_;
};

class TKestrinDDLDropIndex : public TKestrinSQLCommand {
 public:
  using TKestrinSQLCommand::TKestrinSQLCommand;

  // From the token INDEX; the errors 30278-30282 and 11241-11243, 11302.
  void Parse() override;
  // Nothing with IF EXISTS when the table has no index of that name; 10028
  // for a missing table; 20021 for an unknown index.
  void ExecSQL() override;

 private:
  bool inMemory_ = false;
  bool ifExists_ = false;
  std::string tableName_;
  std::string indexName_;
};

}  // namespace kestrin
