// The grouping operator: its input is copied once into a result table and
// read in the order an index over the group columns would give (no index
// is kept), so equal groups arrive together and in ascending order; each run of equal group values gives one row, on which
// the aggregates of the select list and of HAVING (this operator's filter)
// have seen every row of the group and plain columns show the group's last
// row.  Without group columns the whole input is one group.
#pragma once

#include <memory>
#include <vector>

#include "db/sql/KestrinAO.h"
#include "db/storage/btree/KestrinTemporaryIndex.h"

namespace kestrin {

class TKestrinAOGroupBy : public TKestrinAO {
 public:
  // `groupColumns` are column numbers of `child`.
  TKestrinAOGroupBy(TKestrinAOContext& context, std::unique_ptr<TKestrinAO> child,
                    std::vector<int32_t> groupColumns);

  const std::vector<int32_t>& GroupColumns() const { return groupColumns_; }

  void InternalFirst() override;
  void InternalNext() override { NextGroup(); }
  bool InternalGetEof() override { return eof_; }
  void Execute(bool materialize) override;

  TKestrinExprOperator* GetLeftChild() override { return child_.get(); }

 protected:
  void GetSourceValue(TKestrinVariant& value, int32_t column) override;
  void ReleaseInputs() override {
    order_ = {};
    rows_.reset();
    child_.reset();
  }

 private:
  void NextGroup();
  // Read the first / next input row (in group order with group columns,
  // else in record order) into current_; false past the last.
  bool FirstRow();
  bool NextRow();
  // Reads input row number at_ in that order.
  bool LoadRow();

  std::unique_ptr<TKestrinAO> child_;
  std::vector<int32_t> groupColumns_;
  std::unique_ptr<TKestrinSQLTableCursor> rows_;
  // Field of rows_ that holds each input column (-1: not copied, as no
  // expression, group or result column uses it).
  std::vector<int32_t> fieldOf_;
  // With group columns: the rows of rows_ in group order; and the place of
  // the row read last in the order the rows are read.
  TKestrinIndexOrder order_;
  size_t at_ = 0;
  // The aggregates fed with each group's rows.
  std::vector<TKestrinExpression*> aggregates_;
  // The row read last (in place or in rows_' buffer), a copy of the last
  // row of a group read into the buffer, and the row column values are
  // read from.
  const uint8_t* current_ = nullptr;
  std::vector<uint8_t> lastRow_;
  const uint8_t* row_ = nullptr;
  bool haveRow_ = false;
  bool first_ = true;
  bool eof_ = true;
};

}  // namespace kestrin
