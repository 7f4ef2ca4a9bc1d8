// What an expression needs of the things it is bound to.  The SQL layer
// sits below the cursor and next to the relational operators, so it states
// here the little it asks of them; the access layer's cursor, the
// statement's session and SELECT's operators and subqueries implement
// these interfaces.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/values/KestrinTypes.h"

namespace kestrin {

class TKestrinFieldDefs;
class TKestrinSessionSequences;
class TKestrinSQLParams;
class TKestrinExpression;
class TKestrinTableData;
class TKestrinVariant;

// A query prepared on the text of a subquery: opened on demand, read
// through its first column.
class TKestrinExprSubQuery {
 public:
  virtual ~TKestrinExprSubQuery() = default;
  // Runs the query (again) and stands on its first row.
  virtual void Open() = 0;
  virtual int64_t GetRecordCount() = 0;
  // The first column of the current row into `value`, and its type.
  virtual void GetFirstColumnValue(TKestrinVariant& value) = 0;
  virtual TKestrinAdvancedFieldType GetFirstColumnType() = 0;
  // Whether a row's first column equals `key` (a null key finds a null).
  virtual bool LocateFirstColumn(const TKestrinVariant& key) = 0;
  // Whether `test` holds for the first column of some row.
  virtual bool AnyFirstColumn(const std::function<bool(const TKestrinVariant&)>& test) = 0;
};

// The session an expression runs in: tables by name (LASTAUTOINC) and
// queries for subqueries.
class TKestrinExprSession {
 public:
  virtual ~TKestrinExprSession() = default;
  // Session number for per-session values such as the last autoincrement.
  virtual int32_t GetSessionID() const = 0;
  // The session's own store of last sequence values (see TKestrinSQLHost).
  virtual TKestrinSessionSequences* SessionSequences() const { return nullptr; }
  // The table data named `tableName` in the database `databaseName` (the
  // in-memory database with `inMemory`), or null when there is none.
  virtual TKestrinTableData* FindTableData(const std::string& databaseName, const std::string& tableName,
                                           bool inMemory) = 0;
  // A query prepared on `sql`, whose parameters of the same names as
  // `outerParams` (may be null) take their values.
  virtual std::unique_ptr<TKestrinExprSubQuery> CreateSubQuery(const std::string& sql,
                                                               const TKestrinSQLParams* outerParams) = 0;
};

// What binding needs of a cursor: the table's fields (their types and
// offsets in a record buffer), its current record buffer, its blob values
// and its session.
class TKestrinExprCursor {
 public:
  virtual ~TKestrinExprCursor() = default;
  virtual const TKestrinFieldDefs& GetFieldDefs() const = 0;
  // The cursor's current record buffer (laid out by GetFieldDefs).
  virtual const uint8_t* GetRecordBuffer() const = 0;
  // The value of blob field `fieldNo` of `buffer` (a record buffer of the
  // cursor's table) into `value`.
  virtual void GetBlobFieldValue(int32_t fieldNo, const uint8_t* buffer, TKestrinVariant& value) = 0;
  // The session, or null when the cursor has none.
  virtual TKestrinExprSession* GetSession() = 0;
};

// What binding needs of a relational operator: its columns by name and
// table, and the values, types and sizes of its current row's columns; and
// what placing the parts of a condition over a tree of operators needs:
// its inputs, which of them may take parts of a WHERE condition, and its
// filter.
class TKestrinExprOperator {
 public:
  // Inputs that may receive parts of a WHERE condition: a LEFT OUTER join
  // only its left, a RIGHT OUTER join only its right, a FULL join neither,
  // every other operator both.
  enum TFilterPassing : uint8_t { fpBoth, fpLeftOnly, fpRightOnly, fpNone };

  virtual ~TKestrinExprOperator() = default;
  // Numbers of the columns named `fieldName` (ignoring case) of table or
  // alias `tableName` (any table when empty).
  virtual std::vector<int32_t> FieldExists(const std::string& fieldName, const std::string& tableName) = 0;
  virtual void GetFieldValue(TKestrinVariant& value, int32_t column) = 0;
  virtual TKestrinAdvancedFieldType GetFieldType(int32_t column) = 0;
  virtual int32_t GetFieldSize(int32_t column) = 0;
  virtual int32_t GetFieldPrecision(int32_t column) = 0;

  // The inputs (null when there are none) and which of them take parts.
  virtual TKestrinExprOperator* GetLeftChild() { return nullptr; }
  virtual TKestrinExprOperator* GetRightChild() { return nullptr; }
  virtual TFilterPassing GetFilterPassing() { return fpBoth; }
  // Installs the parts of a condition that need only this operator's
  // columns as its filter.
  virtual void SetFilter(std::unique_ptr<TKestrinExpression> filter) = 0;
};

}  // namespace kestrin
