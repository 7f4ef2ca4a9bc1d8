// CREATE SUBSTRING INDEX [IF NOT EXISTS] index ON [MEMORY] table ( column )
// and DROP SUBSTRING INDEX [IF EXISTS] [MEMORY] table . index: a substring
// index (KestrinSubstringIndex.h) over one 8-bit text column of an
// in-memory table, built from the table's records, or taken away.  Like the
// B-tree index statements, they address an in-memory table only when
// MEMORY is written.  The index is never saved with the table.
#pragma once

#include <string>

#include "db/sql/KestrinSQLCommand.h"

namespace kestrin {

class TKestrinDDLCreateSubstringIndex : public TKestrinSQLCommand {
 public:
  using TKestrinSQLCommand::TKestrinSQLCommand;

  // From the token SUBSTRING: 11610 "'INDEX' keyword expected", 11611
  // "'NOT' keyword expected" / 11612 "'EXISTS' keyword expected" after IF,
  // 11613 "Index name expected", 11614 "'ON' keyword expected", 11615
  // "Table name expected", 11616 "'(' symbol expected", 11617 "Field name
  // expected", 11618 "')' symbol expected" (one column only), 11619 for a
  // token after the statement; 30161 at an early end.
  void Parse() override;
  // Nothing with IF NOT EXISTS when the table has an index (of either kind)
  // of that name; 10028 for a missing table; the table's errors (11600
  // name taken, 11602 unknown column, 11603 column without 8-bit text,
  // 11604 table that is not in memory) pass through.
  void ExecSQL() override;

 private:
  bool inMemory_ = false;
  bool ifNotExists_ = false;
  std::string indexName_;
  std::string tableName_;
  std::string columnName_;
};

class TKestrinDDLDropSubstringIndex : public TKestrinSQLCommand {
 public:
  using TKestrinSQLCommand::TKestrinSQLCommand;

  // From the token SUBSTRING: 11610, 11612 after IF, 11615, 11620 "Token
  // '.' expected", 11613, 11619; 30161 at an early end.
  void Parse() override;
  // Nothing with IF EXISTS when the table has no substring index of that
  // name; 10028 for a missing table; 11601 for an unknown index.
  void ExecSQL() override;

 private:
  bool inMemory_ = false;
  bool ifExists_ = false;
  std::string tableName_;
  std::string indexName_;
};

}  // namespace kestrin
