// A table's definition written as SQL statements that the engine's own
// CREATE TABLE and CREATE INDEX read back: the columns with their declared
// types and sizes, default values, NOT NULL, the primary key, and the
// other indexes.
#pragma once

#include <string>

#include "db/storage/KestrinDefinitions.h"

namespace kestrin {

// The SQL name of a declared type: the first name the type catalogue
// gives it ("VARCHAR" for aftString, "AUTOINC" for aftAutoInc).
std::string SQLTypeName(TKestrinAdvancedFieldType type);

// `name` as a bracketed SQL name ("[" name "]", a "]" inside doubled), so
// that any name, reserved words included, reads back as itself.
std::string BracketedSQLName(const std::string& name);

// The statements, each followed by ";" and a carriage return and line
// feed: CREATE TABLE `tableName` (columns, PRIMARY KEY), then CREATE
// [UNIQUE] INDEX for every index that is not the primary one, in the order
// of `indexes`.  Temporary indexes are left out.
std::string TableDefinitionToSQL(const std::string& tableName, const TKestrinFieldDefs& fields,
                                 const TKestrinIndexDefs& indexes, const TKestrinConstraintDefs& constraints);

}  // namespace kestrin
