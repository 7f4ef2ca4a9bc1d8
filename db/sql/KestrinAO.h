// TKestrinAO: the base of the relational operators that evaluate a SELECT.
// An operator offers named, typed columns (its own computed ones and those
// of its source: a base table or its inputs), produces rows, filters them
// with the condition parts placed on it, and in the end writes its rows
// into a result table: with the select list's columns (a statement's or
// a set operand's result), or with all its columns (an input another
// operator looks rows up in or groups).  Ordering, grouping and duplicate
// removal rest on indexes of those result tables.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/sql/KestrinExprBinding.h"
#include "db/sql/KestrinExpression.h"
#include "db/sql/KestrinSQLTableCursor.h"
#include "db/storage/btree/KestrinTemporaryIndex.h"
#include "db/storage/schema/KestrinDefinitions.h"

namespace kestrin {

class TKestrinSQLHost;

// Operators stop with 30397 when an intermediate result would grow past
// this many rows (a cross product of large inputs).
inline constexpr int64_t KestrinMaxIntermediateRows = 20'000'000;

// What every operator of one statement shares: the host that resolves
// tables and holds result tables, and the session expressions use.
struct TKestrinAOContext {
  TKestrinSQLHost& Host;
  TKestrinExprSession* Session = nullptr;
  int32_t SessionID = 0;
};

// One item of a select list as the parser leaves it.
struct TKestrinSelectListItem {
  std::string TableName;          // qualifier as written, may be empty
  bool AllFieldsOfTable = false;  // T.*
  std::string FieldName;          // plain column; "*" for T.*
  bool IsExpression = false;
  std::shared_ptr<TKestrinExpression> Expression;
  std::string Pseudonym;
};

// One column an operator offers.
struct TKestrinFieldLink {
  std::string Name;         // unique within the operator
  std::string DisplayName;  // shown in the result
  std::string SourceName;
  std::string TableName;
  std::string TableAlias;
  TKestrinAdvancedFieldType Type = aftUnknown;
  int32_t Size = 0;
  int32_t Precision = 0;
  bool Hidden = true;
  int32_t SourceFieldNo = -1;
  bool IsAggregated = false;
  std::shared_ptr<TKestrinExpression> Expression;  // computed columns
};

// A permanent table that receives a statement's result (SELECT ... INTO):
// its name, its database (empty: the statement's) and whether it is the
// in-memory database.
struct TKestrinResultTarget {
  std::string DatabaseName;
  std::string TableName;
  bool InMemory = true;
};

// One column of the result index: a result column and its attributes.
struct TKestrinSortColumn {
  int32_t Column = -1;  // operator column
  bool Descending = false;
  bool NoCase = false;
};

class TKestrinAO : public TKestrinExprOperator {
 public:
  explicit TKestrinAO(TKestrinAOContext& context) : context_(context) {}
  ~TKestrinAO() override;
  TKestrinAO(const TKestrinAO&) = delete;
  TKestrinAO& operator=(const TKestrinAO&) = delete;

  // Row production of the subclass, before this operator's filter.
  virtual void InternalFirst() = 0;
  virtual void InternalNext() = 0;
  virtual bool InternalGetEof() = 0;
  // Rows that pass the filter.
  void First();
  void Next();
  bool GetEof() { return InternalGetEof(); }

  // Prepares the inputs and binds the filter and computed columns; then,
  // with `materialize`, writes the select list's rows into the result
  // table (Result()).  Subclasses prepare their inputs first.
  virtual void Execute(bool materialize);
  // Writes every column's rows (after the filter) into a new result table
  // whose field i is column i; the operator's inputs are not needed
  // afterwards.
  std::unique_ptr<TKestrinSQLTableCursor> MaterializeAll();
  // The same for the columns `columns` only: field i is column columns[i].
  std::unique_ptr<TKestrinSQLTableCursor> MaterializeColumns(const std::vector<int32_t>& columns);

  // Makes Execute(true) write the result into the new permanent table
  // `target` instead of a temporary table (see CreateResultTable).
  void SetResultTable(TKestrinResultTarget target) { target_ = std::move(target); }
  // After Execute(true): creates the new permanent table `target` with the
  // result's columns and copies the result rows into it.  A failure drops
  // the table again and raises 10403 "Error importing table. Cannot copy
  // data due to error: %s\r\n"; an existing table or unknown database
  // raises as CreateResultTable says.
  void CopyResultInto(const TKestrinResultTarget& target);

  // Sets the chosen columns from the select list (all columns for an empty
  // list); 10305 "Cannot find field %s" for an unknown column.
  virtual void SetResultFields(const std::vector<TKestrinSelectListItem>& items, bool distinct);
  // The result index (ORDER BY); 30398 for a large-object column.
  void SetIndex(std::vector<TKestrinSortColumn> sort);
  // 30398 "Large object column '%s' cannot be used to sort, group or join
  // rows" when `column` is a memo or blob, which no index orders.
  void CheckKeyColumn(int32_t column) const;
  // TOP: `count` rows (-1: all) from 1-based row `first` (below 1: 1).
  void SetTopRowCount(int64_t first, int64_t count) {
    topFirst_ = first < 1 ? 1 : first;
    topCount_ = count;
  }
  // Installs the filter, or ANDs it to the one already installed.
  void SetFilter(std::unique_ptr<TKestrinExpression> filter) override;
  TKestrinExpression* Filter() const { return filter_.get(); }

  int32_t ColumnCount() const { return static_cast<int32_t>(columns_.size()); }
  const TKestrinFieldLink& Column(int32_t n) const;
  // The chosen columns (operator column numbers) in output order.
  const std::vector<int32_t>& Projection() const { return projection_; }
  // The column numbers a select list's plain column or T.* names (T: the
  // table's alias when it has one, else its name).
  std::vector<int32_t> FindColumns(const std::string& fieldName, const std::string& tableName);

  // TKestrinExprOperator.
  std::vector<int32_t> FieldExists(const std::string& fieldName, const std::string& tableName) override;
  void GetFieldValue(TKestrinVariant& value, int32_t column) override;
  TKestrinAdvancedFieldType GetFieldType(int32_t column) override { return Column(column).Type; }
  int32_t GetFieldSize(int32_t column) override { return Column(column).Size; }
  int32_t GetFieldPrecision(int32_t column) override { return Column(column).Precision; }

  // After Execute(true): the result rows; field i of its table is output
  // column i.
  virtual TKestrinSQLTableCursor* Result() const { return result_.get(); }
  // Whether the result is the base table itself (a live result).
  virtual bool IsLive() const { return false; }
  // Field numbers of the result table in output order, and their names.
  virtual const std::vector<int32_t>& ResultFields() const { return resultFields_; }
  const std::vector<std::string>& ResultNames() const { return resultNames_; }

 protected:
  // The value of a column that is not computed.
  virtual void GetSourceValue(TKestrinVariant& value, int32_t column) = 0;
  // True when the rows come filtered already (a table scan's filter).
  virtual bool FilterAppliedByScan() const { return false; }
  // Frees the inputs once the result table holds the rows.
  virtual void ReleaseInputs() {}
  // When every column of `columns` is a plain field of one cursor's
  // current record: that cursor, with the field of each column put in
  // `fields`.  Null otherwise.
  virtual TKestrinSQLTableCursor* FieldSource(const std::vector<int32_t>& columns,
                                              std::vector<int32_t>& fields) {
    return nullptr;
  }
  // Binds the filter to what it is evaluated on (this operator's columns).
  virtual void BindFilter() {
    if (filter_) filter_->AssignAO(this);
  }
  // Whether this operator's rows already come in the order of the sort
  // columns (a table read through a fitting index).
  virtual bool RowsComeSorted() { return false; }
  // The expressions that aggregate over this operator's rows.
  std::vector<TKestrinExpression*> AggregatedExpressions();

  // Creates an empty result table with one field per column of `columns`
  // named by `names`: a temporary table, or with `target` that permanent
  // table (10028 "Table not found, table name = %s" when its database does
  // not exist, 30247 "Cannot create table. Table '%s' already exists").
  std::unique_ptr<TKestrinSQLTableCursor> CreateResultTable(const std::vector<int32_t>& columns,
                                                            const std::vector<std::string>& names,
                                                            const TKestrinResultTarget* target = nullptr);
  // Drops the row being written, closes `cursor` and deletes its
  // permanent table.
  void DropResultTable(std::unique_ptr<TKestrinSQLTableCursor>& cursor);
  // Writes the rows (within TOP) of `columns` into `cursor`, skipping
  // duplicates over the first `distinctCount` fields when it is above 0
  // (nulls equal, text case-sensitive, large objects byte for byte).
  void Fill(TKestrinSQLTableCursor& cursor, const std::vector<int32_t>& columns, int32_t distinctCount,
            bool applyTop);
  // Counts one more row of an intermediate result; 30397 past the limit.
  static void CountRow(int64_t& rows);
  // A new result table (the INTO target when there is one) holding the
  // rows of TOP's window, taken from the result in its index's order.
  std::unique_ptr<TKestrinSQLTableCursor> CopyTopRows(const std::vector<std::string>& names);
  void SkipFiltered();
  // A new temporary result table holding the records of `rows` (a result
  // table of this operator's select list, without large objects) in
  // `order`, byte for byte; read in record order.
  std::unique_ptr<TKestrinSQLTableCursor> CopyInOrder(TKestrinSQLTableCursor& rows, const TKestrinIndexOrder& order,
                                                      const std::vector<std::string>& names);

  TKestrinAOContext& context_;
  std::vector<TKestrinFieldLink> columns_;
  std::vector<int32_t> projection_;
  bool distinct_ = false;
  std::vector<TKestrinSortColumn> sort_;
  int64_t topFirst_ = 1;
  int64_t topCount_ = -1;
  std::unique_ptr<TKestrinExpression> filter_;
  std::unique_ptr<TKestrinSQLTableCursor> result_;
  std::optional<TKestrinResultTarget> target_;
  std::vector<int32_t> resultFields_;
  std::vector<std::string> resultNames_;
};

}  // namespace kestrin
