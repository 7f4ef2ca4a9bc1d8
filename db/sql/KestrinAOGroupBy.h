// The grouping operator: its input is copied once into a result table
// indexed over the group columns, so equal groups arrive together and in
// ascending order; each run of equal group values gives one row, on which
// the aggregates of the select list and of HAVING (this operator's filter)
// have seen every row of the group and plain columns show the group's last
// row.  Without group columns the whole input is one group.
#pragma once

#include <memory>
#include <vector>

#include "db/sql/KestrinAO.h"

namespace kestrin {

class TKestrinAOGroupBy : public TKestrinAO {
 public:
  // `groupColumns` are column numbers of `child`.
  TKestrinAOGroupBy(TKestrinAOContext& context, std::unique_ptr<TKestrinAO> child, std::vector<int32_t> groupColumns);

  const std::vector<int32_t>& GroupColumns() const { return groupColumns_; }

  void InternalFirst() override;
  void InternalNext() override { NextGroup(); }
  bool InternalGetEof() override { return eof_; }
  void Execute(bool materialize) override;

  TKestrinExprOperator* GetLeftChild() override { return child_.get(); }

 protected:
  void GetSourceValue(TKestrinVariant& value, int32_t column) override;
  void ReleaseInputs() override {
    rows_.reset();
    child_.reset();
  }

 private:
  void NextGroup();

  std::unique_ptr<TKestrinAO> child_;
  std::vector<int32_t> groupColumns_;
  std::unique_ptr<TKestrinSQLTableCursor> rows_;
  // Field of rows_ that holds each input column (-1: not copied, as no
  // expression, group or result column uses it).
  std::vector<int32_t> fieldOf_;
  std::vector<uint8_t> lastRow_;
  const uint8_t* row_ = nullptr;
  bool haveRow_ = false;
  bool first_ = true;
  bool eof_ = true;
};

}  // namespace kestrin
