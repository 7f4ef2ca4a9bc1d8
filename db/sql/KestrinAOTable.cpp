// The table operator; see the header.
#include "db/sql/KestrinAOTable.h"

#include "db/sql/KestrinSQLHost.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

// Builds one column per field of the table, in field order, each with its field number as
// SourceFieldNo, so a column reads its field directly from the cursor's record.
TKestrinAOTable::TKestrinAOTable(TKestrinAOContext& context, const std::string& databaseName,
                                 const std::string& tableName, const std::string& alias, bool inMemory,
                                 bool requestLive)
    : TKestrinAO(context), requestLive_(requestLive) {
  TKestrinTableData* table = context.Host.FindTableData(databaseName, tableName, inMemory);
  if (!table)
    throw EKestrinException(codes::kCannotOpenTableInMemory, "Cannot open table %s, InMemory = %d", tableName,
                            inMemory ? 1 : 0);
  // The cursor is owned by this operator alone and is opened with the context's session, so its
  // position and index never move any other reader of the table.
  base_ = std::make_unique<TKestrinSQLTableCursor>(*table, context.SessionID, context.Session);
  const TKestrinFieldDefs& fields = table->FieldDefs();
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    const TKestrinFieldDef* def = fields.GetFieldDef(i);
    TKestrinFieldLink link;
    link.Name = link.DisplayName = link.SourceName = def->Name;
    link.TableName = table->TableName();
    link.TableAlias = alias;
    link.Type = def->AdvancedFieldType;
    link.Size = def->Size;
    link.SourceFieldNo = i;
    columns_.push_back(std::move(link));
  }
}

// Reads from the base cursor's current record: the column's SourceFieldNo is the field number set
// in the constructor.
void TKestrinAOTable::GetSourceValue(TKestrinVariant& value, int32_t column) {
  base_->ReadField(Column(column).SourceFieldNo, value);
}

// Fills `fields` with the field number of each column, in the order of `columns`; a single
// computed column returns null and leaves `fields` holding only the numbers before it.
TKestrinSQLTableCursor* TKestrinAOTable::FieldSource(const std::vector<int32_t>& columns,
                                                     std::vector<int32_t>& fields) {
  fields.clear();
  for (int32_t column : columns) {
    const TKestrinFieldLink& link = Column(column);
    if (link.Expression) return nullptr;
    fields.push_back(link.SourceFieldNo);
  }
  return base_.get();
}

void TKestrinAOTable::BindFilter() {
  if (!filter_) return;
  // The filter is tied to the base cursor before it is installed, so it evaluates against that
  // cursor's current record while the cursor scans.
  filter_->AssignCursor(base_.get());
  base_->SetFilter(filter_.get());
}

// Builds three parallel lists, one entry per sort column; e.g. a string column sorted DESC without
// case gives "DESC" and "NO_CASE", while a non-text column gets an empty case word.
bool TKestrinAOTable::UseBaseIndexForSort() {
  std::vector<std::string> names, sortWords, caseWords;
  for (const TKestrinSortColumn& s : sort_) {
    const TKestrinFieldLink& link = Column(s.Column);
    if (link.Expression) return false;
    names.push_back(link.SourceName);
    sortWords.push_back(s.Descending ? "DESC" : "ASC");
    bool text = IsStringFieldType(AdvancedFieldTypeToBaseFieldType(link.Type)) ||
                IsWideStringFieldType(AdvancedFieldTypeToBaseFieldType(link.Type));
    caseWords.push_back(!text ? "" : s.NoCase ? "NO_CASE" : "CASE");
  }
  int32_t index = base_->Table().IndexDefs().FindIndex(names, sortWords, caseWords);
  // No fitting index leaves the cursor's current index as it was.
  if (index < 0) return false;
  base_->SetIndex(index);
  return true;
}

void TKestrinAOTable::Execute(bool materialize) {
  bool computed = false;
  for (int32_t column : projection_) computed = computed || Column(column).Expression != nullptr;
  // A negative topCount_ means there is no TOP, so TOP, DISTINCT and any computed projected column
  // each rule out a live result.
  bool canBeLive = materialize && requestLive_ && !computed && !distinct_ && topCount_ < 0;
  // A filtered copy is read in record order and sorted afterwards: walking
  // the whole table in index order only to keep a few rows costs more.
  // TOP counts rows in the order they are read, so it keeps the index.
  if (!baseIndexName_.empty()) {
    // A named index takes precedence over matching the sort columns, and marks the rows as sorted
    // even when there is no ORDER BY.
    const TKestrinIndexDef* index = base_->Table().IndexDefs().GetIndexDefByName(baseIndexName_);
    if (!index) throw EKestrinException(codes::kIndexNotFoundInExecute, "Index not found");
    base_->SetIndex(index->ObjectID);
    sortedByBase_ = true;
  } else {
    // With a filter, no TOP and no live result, the condition is false before UseBaseIndexForSort
    // runs, so no index is made current and the copy is sorted afterwards.
    sortedByBase_ = !sort_.empty() && (canBeLive || !filter_ || topCount_ >= 0) && UseBaseIndexForSort();
  }
  // A live result is the base table itself, so an ORDER BY is only kept when the base index
  // already gives that order.
  live_ = canBeLive && (sort_.empty() || sortedByBase_);
  if (!live_) {
    TKestrinAO::Execute(materialize);
    return;
  }
  // Live: the cursor itself filters, its result fields are the projected field numbers, and it
  // stands on the first row.
  BindFilter();
  liveFields_.clear();
  for (int32_t column : projection_) liveFields_.push_back(Column(column).SourceFieldNo);
  base_->First();
}

}  // namespace kestrin
