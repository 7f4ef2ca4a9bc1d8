// A random-access view of an open engine dataset for grids: the number of
// rows and the values of row N, in the dataset's order and under its
// filters and range, read without moving the dataset's current record.
// The view listens to the dataset through a data source and rebuilds its
// list of rows after any insert, post, delete, refresh or reopen, so it
// stays right while rows change through the dataset.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrin/KestrinDataSet.h"
#include "kestrin/KestrinDataSource.h"

namespace kestrin {

class TKestrinGridView {
 public:
  explicit TKestrinGridView(TKestrinDataSet& dataSet);
  ~TKestrinGridView();
  TKestrinGridView(const TKestrinGridView&) = delete;
  TKestrinGridView& operator=(const TKestrinGridView&) = delete;

  // Rows of the dataset (0 when it is closed).
  int32_t RowCount();
  // The value of column `column` (a 0-based index into the dataset's
  // fields, calculated and lookup ones included) of row `row` (0-based)
  // into `value`: false for a null value.  "Field index out of
  // range" / "Record not found" outside the rows and fields.
  bool GetValue(int32_t row, int32_t column, TKestrinVariant& value);

 private:
  // Forgets the rows when the dataset's content or state changes.
  class TLink : public TKestrinDataLink {
   public:
    explicit TLink(TKestrinGridView& view) : view_(view) {}

   protected:
    void ActiveChanged() override { view_.Invalidate(); }
    void DataSetChanged() override { view_.Invalidate(); }
    void RecordChanged(TKestrinField* field) override {
      if (!field) view_.Invalidate();
    }
    // Moving the current record changes no row.
    void DataSetScrolled(int32_t) override {}

   private:
    TKestrinGridView& view_;
  };

  void Invalidate();
  // Lists the record ids of every row, in the dataset's order.
  void BuildRows();
  // Reads row `row` into the scratch buffer unless it is there already.
  void ReadRow(int32_t row);

  TKestrinDataSet& dataSet_;
  TKestrinDataSource source_;
  TLink link_{*this};
  bool valid_ = false;
  std::vector<TKestrinRecordID> rows_;
  std::vector<uint8_t> buffer_;
  int32_t bufferedRow_ = -1;
};

}  // namespace kestrin
