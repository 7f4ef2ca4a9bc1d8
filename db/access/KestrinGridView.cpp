// The grid view: the row list is built by one walk of the dataset's cursor
// and a row is read by its record id, with its calculated fields computed
// by the dataset; the cursor's position and record buffer are put back
// after every use.
#include "kestrin/KestrinGridView.h"

#include "db/access/KestrinDatabaseError.h"
#include "db/access/KestrinErrorBoundary.h"
#include "db/access/KestrinLocalCursor.h"

namespace kestrin {

TKestrinGridView::TKestrinGridView(TKestrinDataSet& dataSet) : dataSet_(dataSet), source_(&dataSet) {
  link_.SetDataSource(&source_);
}

TKestrinGridView::~TKestrinGridView() = default;

void TKestrinGridView::Invalidate() {
  valid_ = false;
  bufferedRow_ = -1;
}

void TKestrinGridView::BuildRows() {
  rows_.clear();
  bufferedRow_ = -1;
  TKestrinLocalCursor* cursor = dataSet_.Cursor();
  if (!cursor) {
    valid_ = true;
    return;
  }
  buffer_.assign(static_cast<size_t>(dataSet_.RecordBufferSize()), 0);
  KestrinBoundary([&] {
    TKestrinCursorKeeper keep(*cursor, buffer_.data());
    cursor->InternalFirst();
    while (cursor->GetRecordBuffer(grmNext) == grrOK) rows_.push_back(cursor->RecordID);
  });
  valid_ = true;
}

int32_t TKestrinGridView::RowCount() {
  if (!valid_) BuildRows();
  return static_cast<int32_t>(rows_.size());
}

void TKestrinGridView::ReadRow(int32_t row) {
  if (row < 0 || row >= RowCount()) throw EKestrinDatabaseError(SRecordNotFound);
  if (row == bufferedRow_) return;
  TKestrinLocalCursor& cursor = *dataSet_.Cursor();
  KestrinBoundary([&] {
    TKestrinCursorKeeper keep(cursor, buffer_.data());
    cursor.SetPosition({rows_[static_cast<size_t>(row)], false, false});
    if (cursor.GetRecordBuffer(grmCurrent) != grrOK) throw EKestrinDatabaseError(SRecordNotFound);
  });
  dataSet_.CalculateFields(buffer_.data());
  bufferedRow_ = row;
}

bool TKestrinGridView::GetValue(int32_t row, int32_t column, TKestrinVariant& value) {
  ReadRow(row);
  return dataSet_.ReadFieldValue(dataSet_.Fields(column), buffer_.data(), value);
}

}  // namespace kestrin
