// Accumulating aggregates over the rows of a group.
#include "db/sql/KestrinExprAggregates.h"

#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

namespace {

int Order(const TKestrinVariant& a, const TKestrinVariant& b) {
  // Compares the raw data of the two values by their types and null flags; this orders the
  // DISTINCT set.
  return CompareValueBuffersForOrder(a.Data(), b.Data(), a.DataType(), b.DataType(), a.GetIsNull(),
                                     b.GetIsNull(), -1, false);
}

// Counts as integer every base type whose value lies between bftSignedInt8 and bftUnsignedInt32.
bool IsIntegerType(TKestrinBaseFieldType t) { return t >= bftSignedInt8 && t <= bftUnsignedInt32; }

}  // namespace

// With is_transparent, these overloads let seen_.find take a plain pointer to the current value
// without copying it first.
bool TKestrinExprNodeAggregated::ValueOrder::operator()(const std::unique_ptr<TKestrinVariant>& a,
                                                        const std::unique_ptr<TKestrinVariant>& b) const {
  return Order(*a, *b) < 0;
}
bool TKestrinExprNodeAggregated::ValueOrder::operator()(const std::unique_ptr<TKestrinVariant>& a,
                                                        const TKestrinVariant* b) const {
  return Order(*a, *b) < 0;
}
bool TKestrinExprNodeAggregated::ValueOrder::operator()(const TKestrinVariant* a,
                                                        const std::unique_ptr<TKestrinVariant>& b) const {
  return Order(*a, *b) < 0;
}

void TKestrinExprNodeAggregated::Init() {
  TKestrinExprNode::Init();
  // Every group starts over here: an empty count, result, sum and DISTINCT set, so DISTINCT
  // applies within one group only.
  if (Distinct && Children.empty())
    throw EKestrinException(codes::kNoChildrenExpressionNode, "Error - no children in expression node");
  count_ = 0;
  Value.Clear(bftUnknown);
  sum_.Clear(bftUnknown);
  seen_.clear();
}

bool TKestrinExprNodeAggregated::IsNewValue(const TKestrinVariant& value) {
  // Duplicates cannot change MIN or MAX, so DISTINCT is ignored for them.
  if (!Distinct || Operator == doMIN || Operator == doMAX) return true;
  if (seen_.find(&value) != seen_.end()) return false;
  // The set keeps its own copy because the child's value changes with the next row.
  auto copy = std::make_unique<TKestrinVariant>();
  copy->Assign(value, true);
  seen_.insert(std::move(copy));
  return true;
}

void TKestrinExprNodeAggregated::Accumulate() {
  // COUNT(*) counts every row, null or not, without reading any argument.
  if (Operator == doCOUNTALL) {
    ++count_;
    return;
  }
  const TKestrinVariant& value = Child(0)->GetDataValue();
  // Every other aggregate skips nulls; a group of nulls alone leaves count_ at 0.
  if (value.GetIsNull()) return;
  switch (Operator) {
    case doSUM:
    case doAVG:
      if (!value.IsNumericDataType())
        throw EKestrinException(
            Operator == doSUM ? codes::kNotNumericArgumentOfSum : codes::kNotNumericArgumentOfAvg,
            "Not numeric argument in numeric operator '%s'", GetOperatorName(Operator));
      // The numeric check comes first, so a value that is no number throws even when it repeats.
      if (!IsNewValue(value)) return;
      // Integer sums run in 64 bits, as their result type says.
      if (IsIntegerType(value.DataType())) {
        // e.g. two Int32 values of 2000000000 each add up to 4000000000 in 64 bits, a sum that 32
        // bits cannot hold.
        work_.Clear(bftSignedInt64);
        work_.SetDataAsSignedInt64(value.GetDataAsSignedInt64());
        sum_.Add(work_);
      } else {
        sum_.Add(value);
      }
      ++count_;
      break;
    case doMIN:
    case doMAX: {
      // The first non-null value is always taken; later ones replace it only when strictly lower
      // or greater, so a tie keeps the earlier value.
      bool take = count_ == 0;
      if (!take) {
        TKestrinCompareResult c = value.Compare(Value, true, true, false);
        take = Operator == doMIN ? c == cmprLower : c == cmprGreater;
      }
      if (take) Value.Assign(value, true);
      ++count_;
      break;
    }
    case doCOUNT:
      // Counts non-null values, and only new ones with DISTINCT.
      if (IsNewValue(value)) ++count_;
      break;
    default:
      throw EKestrinException(codes::kUnknownAggregate, "Unknown operator: '%s'", GetOperatorName(Operator));
  }
}

const TKestrinVariant& TKestrinExprNodeAggregated::GetDataValue() {
  switch (Operator) {
    case doSUM:
      Value.Assign(sum_, true);
      break;
    case doAVG:
      Value.Clear(bftDouble);
      // e.g. the values 1, 2 and 4 give 7 / 3 = 2.333...; with no value the double is left without
      // data.
      if (count_ > 0) Value.SetDataAsDouble(sum_.GetDataAsDouble() / static_cast<double>(count_));
      break;
    case doMIN:
    case doMAX:
      break;
    case doCOUNT:
    case doCOUNTALL:
      Value.Clear(bftSignedInt32);
      // The 64-bit count is narrowed to match the Integer type that GetDataType reports.
      Value.SetDataAsSignedInt32(static_cast<int32_t>(count_));
      break;
    default:
      throw EKestrinException(codes::kUnknownAggregate, "Unknown operator: '%s'", GetOperatorName(Operator));
  }
  return Value;
}

TKestrinAdvancedFieldType TKestrinExprNodeAggregated::GetDataType() {
  switch (Operator) {
    case doSUM: {
      TKestrinAdvancedFieldType t = Child(0)->GetDataType();
      // Floating and currency sums keep their type; any other type reports Largeint, which fits
      // the 64-bit integer accumulation.
      return t == aftSingle || t == aftDouble || t == aftExtended || t == aftCurrency ? t : aftLargeint;
    }
    case doAVG:
      return aftDouble;
    case doMIN:
    case doMAX:
      return Child(0)->GetDataType();
    case doCOUNT:
    case doCOUNTALL:
      return aftInteger;
    default:
      throw EKestrinException(codes::kUnknownAggregate, "Unknown operator: '%s'", GetOperatorName(Operator));
  }
}

// MIN and MAX hold one of their values, text as long as the longest the
// argument can give; the other aggregates are numbers.
int32_t TKestrinExprNodeAggregated::GetDataSize() {
  return Operator == doMIN || Operator == doMAX ? Child(0)->GetDataSize() : 0;
}

}  // namespace kestrin
