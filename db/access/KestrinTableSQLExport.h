// A table written as SQL statements that the engine's own CREATE TABLE,
// CREATE INDEX and INSERT read back: the columns with their declared
// types and sizes, default values, NOT NULL, the primary key, the other
// indexes, and every record with its values.
#pragma once

#include <string>
#include <vector>

#include "db/storage/schema/KestrinDefinitions.h"
#include "db/values/KestrinVariant.h"
#include "kestrin/KestrinTableOptions.h"

namespace kestrin {

// The SQL name of a declared type: the first name the type catalogue
// gives it ("VARCHAR" for aftString, "AUTOINC" for aftAutoInc).
std::string SQLTypeName(TKestrinAdvancedFieldType type);

// `name` as a bracketed SQL name ("[" name "]", a "]" inside doubled), so
// that any name, reserved words included, reads back as itself.
std::string BracketedSQLName(const std::string& name);

// `value` of `field` as an SQL literal that INSERT stores back unchanged:
// NULL; numbers in decimal (floating-point ones with every digit needed to
// read back the same number); TRUE or FALSE; text, dates and times in
// single quotes with quotes doubled; BLOB values as TOBLOB('hex digits',
// HEX).
std::string SQLValueLiteral(const TKestrinFieldDef& field, const TKestrinVariant& value);

// The statements that build a table, each followed by ";" and a carriage
// return and line feed.
class TKestrinTableScript {
 public:
  TKestrinTableScript(const std::string& tableName, const TKestrinFieldDefs& fields,
                      const TKestrinIndexDefs& indexes, const TKestrinConstraintDefs& constraints,
                      const TKestrinSQLExportOptions& options);

  // CREATE TABLE `tableName` (columns, PRIMARY KEY) when asked for.
  std::string CreateTable() const;
  // CREATE [UNIQUE] INDEX for every index that is neither primary nor
  // temporary, in definition order, when asked for.
  std::string CreateIndexes() const;
  // INSERT of one record whose values are `values`, one per field.
  std::string Insert(const std::vector<TKestrinVariant>& values) const;

 private:
  std::string table_;
  const TKestrinFieldDefs& fields_;
  const TKestrinIndexDefs& indexes_;
  const TKestrinConstraintDefs& constraints_;
  TKestrinSQLExportOptions options_;
};

}  // namespace kestrin
