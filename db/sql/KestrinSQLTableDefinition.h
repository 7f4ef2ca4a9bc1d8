// The base of the table definition statements (CREATE TABLE, DROP TABLE,
// ALTER TABLE, RENAME TABLE): the table name, the column and constraint
// elements as written, their parsing, and how the written columns become
// the engine's field, index and constraint definitions.  Also the table
// and database a definition statement works on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/sql/KestrinSQLCommand.h"
#include "db/storage/schema/KestrinDefinitions.h"
#include "db/storage/tables/KestrinCursorState.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinVariant.h"

namespace kestrin {

class TKestrinDatabaseData;
class TKestrinTableData;

// A column definition as written.  Only the attributes written are copied
// into a field definition: each optional one is empty, and each value
// pointer null, when the column does not give it (a bound or default
// written as NULL is a null value).
struct TSQLFieldDef {
  std::string Name;
  TKestrinAdvancedFieldType Type = aftUnknown;
  int32_t Size = 0;
  std::optional<bool> Required;
  std::optional<int64_t> Increment;
  std::optional<int64_t> InitialValue;
  std::optional<int64_t> AutoincMinValue;
  std::optional<int64_t> AutoincMaxValue;
  std::optional<bool> Cycled;
  std::optional<int32_t> BLOBBlockSize;
  std::optional<TKestrinCompressionAlgorithm> BLOBCompressionAlgorithm;
  std::optional<uint8_t> BLOBCompressionMode;
  std::unique_ptr<TKestrinVariant> DefaultValue;
  std::unique_ptr<TKestrinVariant> MinValue;
  std::unique_ptr<TKestrinVariant> MaxValue;
};

// One column of an index as written.
struct TKestrinIndexField {
  std::string Name;
  bool Descending = false;
  bool CaseInsensitive = false;
};

class TKestrinDDLTableManipulation : public TKestrinSQLCommand {
 public:
  using TKestrinSQLCommand::TKestrinSQLCommand;

 protected:
  // "[MEMORY] table" from the current token; `blankCode` "Blank SQL
  // command" when the command ends first, 30230 / 30231 "Table name
  // expected, but '%s' found at line %d, column %d" for a token that is not
  // a name (quoted names only after MEMORY).
  void ParseTableName(int32_t blankCode);
  // "( element {, element} )" from the current token (30226 without the
  // opening parenthesis); leaves the token after the closing one.  Columns
  // go to Columns, PRIMARY KEY columns to PrimaryKey, UNIQUE columns to
  // UniqueColumns, foreign keys to ForeignKeys.
  void ParseElementList();
  // "PRIMARY [KEY] [name] ( column [ASC | DESC | CASE | NOCASE]... {, ...} )"
  // and "FOREIGN KEY [name] ( column {, column} ) REFERENCES table [MATCH
  // ...] [ON ... action [ON ... action]]" from the token PRIMARY /
  // FOREIGN; they leave the token after them.
  void ParsePrimaryKey();
  void ParseForeignKey();
  // 30246 "Unexpected token '%s' found at line %d, column %d" unless the
  // command has ended.
  void ExpectEnd() const;

  // The database the statement's table lives in (10028 when there is
  // none) and that table, or null.
  TKestrinDatabaseData& Database() const;
  TKestrinTableData* FindTable() const;
  // A cursor state for a structural operation on the table.
  TKestrinCursorState StructureCursor() const;

  // The written attributes of `column` applied to `field`: the type always,
  // the others when given.
  static void ApplyColumn(const TSQLFieldDef& column, TKestrinFieldDef& field);
  // The not-null and check constraints of `column` (when it gives them)
  // replace those `constraints` holds for its field.
  static void ApplyColumnConstraints(const TSQLFieldDef& column, TKestrinConstraintDefs& constraints);
  // A primary index over PrimaryKey (named PrimaryKeyName, else
  // "C_PK$<col>..." made unique) and its constraint; nothing without
  // primary-key columns.
  void AddPrimaryIndex(TKestrinIndexDefs& indexes, TKestrinConstraintDefs& constraints) const;
  // A unique index "C_Unique$<col>" (made unique) and its constraint for
  // every UNIQUE column.
  void AddUniqueIndexes(TKestrinIndexDefs& indexes, TKestrinConstraintDefs& constraints) const;

  bool InMemory = false;
  std::string TableName;
  std::vector<TSQLFieldDef> Columns;
  std::string PrimaryKeyName;
  std::vector<TKestrinIndexField> PrimaryKey;
  std::vector<std::string> UniqueColumns;
  // ctFK definitions as written: name, referenced table (FirstName),
  // columns, actions and match type.
  TKestrinConstraintDefs ForeignKeys;

 private:
  void ParseColumn(TSQLFieldDef& column);
  void ParseColumnType(TSQLFieldDef& column);
  void ParseAutoincOptions(TSQLFieldDef& column);
  void ParseColumnOptions(TSQLFieldDef& column);
  TKestrinConstraintForeignKeyAction ParseForeignKeyAction();
  // After an option that stands alone: `)`, `,` or a name must follow
  // (30229).
  void CheckOptionEnd() const;
  // The current token's integer value (30292 "Integer expected, ..." for a
  // token that is not an integer, 30291 when it does not fit `bits`-bit
  // signed; both `kindCode` with `format` when a format is given); moves
  // past it.
  int64_t ParseInteger(int bits, int32_t kindCode = codes::kIntegerExpected, const char* format = nullptr);
  // Raises `code` "Token '%s' expected, but '%s' found at line %d, column
  // %d" naming `expected`.
  [[noreturn]] void Missing(int32_t code, const std::string& expected) const;
};

}  // namespace kestrin
