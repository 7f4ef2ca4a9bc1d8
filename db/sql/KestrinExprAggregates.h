// Aggregate nodes: SUM, AVG, MIN, MAX, COUNT and COUNT(*), with DISTINCT.
// A group is fed row by row: Init, then Accumulate for each row, then
// GetDataValue for the group's result.
#pragma once

#include <memory>
#include <set>

#include "db/sql/KestrinExprNode.h"

namespace kestrin {

class TKestrinExprNodeAggregated : public TKestrinExprNode {
 public:
  TKestrinExprNodeAggregated(TKestrinDataOperator op, bool distinct)
      : TKestrinExprNode(op), Distinct(distinct) {}

  bool IsAggregated() const override { return true; }
  // Resets the count and the result to null.  11338 "Error - no children in
  // expression node" for DISTINCT without an argument.
  void Init() override;
  // Takes the current row's value: 30132 / 30133 "Not numeric argument in
  // numeric operator '%s'" for a value of SUM / AVG that is no number.
  void Accumulate() override;
  // 30134 "Unknown operator: '%s'".
  const TKestrinVariant& GetDataValue() override;
  TKestrinAdvancedFieldType GetDataType() override;
  // MIN and MAX: the argument's size; the others 0.
  int32_t GetDataSize() override;

  bool Distinct;

 private:
  // Whether `value` is met for the first time in this group (always true
  // without DISTINCT, and for MIN and MAX).
  bool IsNewValue(const TKestrinVariant& value);

  struct ValueOrder {
    using is_transparent = void;
    bool operator()(const std::unique_ptr<TKestrinVariant>& a,
                    const std::unique_ptr<TKestrinVariant>& b) const;
    bool operator()(const std::unique_ptr<TKestrinVariant>& a, const TKestrinVariant* b) const;
    bool operator()(const TKestrinVariant* a, const std::unique_ptr<TKestrinVariant>& b) const;
  };

  int64_t count_ = 0;
  TKestrinVariant sum_;
  TKestrinVariant work_;
  // The values seen in the group, for DISTINCT.
  std::set<std::unique_ptr<TKestrinVariant>, ValueOrder> seen_;
};

}  // namespace kestrin
