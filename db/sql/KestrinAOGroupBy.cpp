// The grouping operator; see the header.
#include "db/sql/KestrinAOGroupBy.h"

#include <algorithm>

#include "db/storage/KestrinTemporaryIndex.h"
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
  rows_ = child_->MaterializeAll();
  if (!groupColumns_.empty()) {
    std::vector<TKestrinIndexColumn> index(groupColumns_.size());
    for (size_t i = 0; i < groupColumns_.size(); ++i)
      index[i].Name = rows_->Table().FieldDefs().GetFieldDef(groupColumns_[i])->Name;
    rows_->SetIndex(CreateTemporaryIndex(rows_->Table(), rows_->State(), index));
  }
  TKestrinAO::Execute(materialize);
}

void TKestrinAOGroupBy::GetSourceValue(TKestrinVariant& value, int32_t column) {
  rows_->ReadField(Column(column).SourceFieldNo, value, row_);
}

void TKestrinAOGroupBy::InternalFirst() {
  first_ = true;
  haveRow_ = rows_->First();
  NextGroup();
}

void TKestrinAOGroupBy::NextGroup() {
  std::vector<TKestrinExpression*> aggregates = AggregatedExpressions();
  bool emptyInputRow = first_ && !haveRow_ && groupColumns_.empty() && !aggregates.empty();
  first_ = false;
  eof_ = !haveRow_ && !emptyInputRow;
  if (eof_) return;
  for (TKestrinExpression* aggregate : aggregates) aggregate->Init();
  if (emptyInputRow) {
    // Plain columns of the one row over no input read as null.
    rows_->ClearBuffer();
    lastRow_ = rows_->Buffer();
    row_ = lastRow_.data();
    return;
  }
  do {
    row_ = rows_->Buffer().data();
    for (TKestrinExpression* aggregate : aggregates) aggregate->Accumulate();
    lastRow_ = rows_->Buffer();
    haveRow_ = rows_->Next();
  } while (haveRow_ && (groupColumns_.empty() || rows_->KeyEquals(lastRow_.data(), 0)));
  row_ = lastRow_.data();
}

}  // namespace kestrin
