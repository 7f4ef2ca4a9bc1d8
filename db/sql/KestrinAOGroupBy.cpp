// The grouping operator; see the header.
#include "db/sql/KestrinAOGroupBy.h"

#include <algorithm>

#include "db/storage/btree/KestrinTemporaryIndex.h"
#include "db/values/KestrinVariant.h"

namespace kestrin {

TKestrinAOGroupBy::TKestrinAOGroupBy(TKestrinAOContext& context, std::unique_ptr<TKestrinAO> child,
                                     std::vector<int32_t> groupColumns)
    : TKestrinAO(context), child_(std::move(child)), groupColumns_(std::move(groupColumns)) {
  for (int32_t i = 0; i < child_->ColumnCount(); ++i) {
    TKestrinFieldLink link = child_->Column(i);
    link.Expression = nullptr;
    link.Hidden = true;
    link.SourceFieldNo = i;
    columns_.push_back(std::move(link));
  }
}

void TKestrinAOGroupBy::Execute(bool materialize) {
  child_->Execute(false);
  // Only the input columns that something reads are copied.
  BindFilter();
  std::vector<bool> used(static_cast<size_t>(child_->ColumnCount()), false);
  auto use = [&](int32_t column) {
    if (column >= 0 && column < child_->ColumnCount()) used[static_cast<size_t>(column)] = true;
  };
  for (int32_t column : groupColumns_) use(column);
  for (int32_t column : projection_) use(column);
  std::vector<TKestrinExpression*> expressions;
  for (TKestrinFieldLink& link : columns_)
    if (link.Expression) expressions.push_back(link.Expression.get());
  if (filter_) expressions.push_back(filter_.get());
  for (TKestrinExpression* expression : expressions)
    for (TKestrinExprNodeField* field : expression->FieldNodes())
      if (field->AO == this) use(field->FieldNo);
  // A result table needs a field even when only rows are counted.
  if (!used.empty() && std::find(used.begin(), used.end(), true) == used.end()) used[0] = true;
  std::vector<int32_t> copied;
  fieldOf_.assign(used.size(), -1);
  for (size_t i = 0; i < used.size(); ++i)
    if (used[i]) {
      fieldOf_[i] = static_cast<int32_t>(copied.size());
      copied.push_back(static_cast<int32_t>(i));
    }
  rows_ = child_->MaterializeColumns(copied);
  if (!groupColumns_.empty()) {
    std::vector<TKestrinIndexColumn> index(groupColumns_.size());
    for (size_t i = 0; i < groupColumns_.size(); ++i)
      index[i].Name =
          rows_->Table().FieldDefs().GetFieldDef(fieldOf_[static_cast<size_t>(groupColumns_[i])])->Name;
    // When nothing but the group columns is read, the rows of a group may
    // be interchangeable, and then their order within the group is free.
    const bool onlyGroupColumns = std::all_of(copied.begin(), copied.end(), [&](int32_t column) {
      return std::find(groupColumns_.begin(), groupColumns_.end(), column) != groupColumns_.end();
    });
    order_ = ReadInIndexOrder(
        rows_->Table(), rows_->State(), index,
        onlyGroupColumns ? TKestrinOrderUse::IndexedColumnsOnly : TKestrinOrderUse::WholeRecords);
  }
  aggregates_ = AggregatedExpressions();
  TKestrinAO::Execute(materialize);
}

void TKestrinAOGroupBy::GetSourceValue(TKestrinVariant& value, int32_t column) {
  const TKestrinFieldLink& link = Column(column);
  int32_t field = fieldOf_[static_cast<size_t>(link.SourceFieldNo)];
  if (field < 0)
    value.Clear(AdvancedFieldTypeToBaseFieldType(link.Type));
  else
    rows_->ReadField(field, value, row_);
}

void TKestrinAOGroupBy::InternalFirst() {
  first_ = true;
  haveRow_ = FirstRow();
  NextGroup();
}

void TKestrinAOGroupBy::NextGroup() {
  bool emptyInputRow = first_ && !haveRow_ && groupColumns_.empty() && !aggregates_.empty();
  first_ = false;
  eof_ = !haveRow_ && !emptyInputRow;
  if (eof_) return;
  for (TKestrinExpression* aggregate : aggregates_) aggregate->Init();
  if (emptyInputRow) {
    // Plain columns of the one row over no input read as null.
    rows_->ClearBuffer();
    lastRow_ = rows_->Buffer();
    row_ = lastRow_.data();
    return;
  }
  const uint8_t* last;
  do {
    row_ = current_;
    for (TKestrinExpression* aggregate : aggregates_) aggregate->Accumulate();
    // A row read into the cursor's buffer is overwritten by the next one.
    if (current_ == rows_->Buffer().data()) {
      lastRow_ = rows_->Buffer();
      last = lastRow_.data();
    } else {
      last = current_;
    }
    haveRow_ = NextRow();
    // Equal group values have equal ranks.
  } while (haveRow_ && (groupColumns_.empty() || order_.Ranks[at_] == order_.Ranks[at_ - 1]));
  row_ = last;
}

bool TKestrinAOGroupBy::FirstRow() {
  at_ = 0;
  return LoadRow();
}

bool TKestrinAOGroupBy::NextRow() {
  ++at_;
  return LoadRow();
}

bool TKestrinAOGroupBy::LoadRow() {
  // Without group columns the rows go in record order.
  if (groupColumns_.empty()) {
    const bool on = at_ == 0 ? rows_->First() : rows_->Next();
    current_ = on ? rows_->Buffer().data() : nullptr;
  } else {
    if (at_ >= order_.Count()) return false;
    current_ = rows_->ReadRecordInPlace(order_.Ids[at_]);
  }
  return current_ != nullptr;
}

}  // namespace kestrin
