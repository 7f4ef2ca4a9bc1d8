// What planning asks of a condition before rows are read: the equalities
// that join two operators, whether it can hold at all, and which
// comparisons of an indexed column with a constant an index can answer.
// Such a comparison leaves the expression for one record search and comes
// back afterwards.
//
// An index condition must select exactly the records the comparison
// accepts.  So a comparison is taken only when comparing in the column's
// own type gives the same answer as the comparison does (the two operands
// meet in the column's type, or both are strings), and, for SQL comparisons
// (nulls never match), a bound that would reach the null keys at the low
// end of an ascending index (the high end of a descending one) gets a
// second condition that keeps the nulls out.
#include <cstring>

#include "db/sql/KestrinExpression.h"
#include "db/storage/records/KestrinRecordBuffer.h"
#include "db/storage/schema/KestrinDefinitions.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "platform/Collation.h"

namespace kestrin {

namespace {

// Turns a bound around, so that strict and non-strict "lower" and "greater" swap. It is used when
// the constant stands on the left ("5 < a" is read as "a > 5") and again for a descending index.
// Equality and every other condition come back unchanged.
TKestrinSearchCondition Mirrored(TKestrinSearchCondition c) {
  switch (c) {
    case scLower:
      return scGreater;
    case scGreater:
      return scLower;
    case scLowerEqual:
      return scGreaterEqual;
    case scGreaterEqual:
      return scLowerEqual;
    default:
      return c;
  }
}

// Only the five plain comparisons have a record-search form. Any other operator gives scNone, and
// CanUseIndex rejects scNone.
TKestrinSearchCondition ConditionOf(TKestrinDataOperator op) {
  switch (op) {
    case doEQ:
      return scEqual;
    case doGT:
      return scGreater;
    case doLT:
      return scLower;
    case doGE:
      return scGreaterEqual;
    case doLE:
      return scLowerEqual;
    default:
      return scNone;
  }
}

}  // namespace

// Collects either the root itself, when it is a comparison, or the direct children of an AND root
// that are comparisons. Only these can be taken out on their own while the rest of the condition
// still has to hold. Comparisons nested deeper, or under any other root, are not returned.
std::vector<TKestrinExprNodeComparison*> TKestrinExpression::TopLevelComparisons() const {
  std::vector<TKestrinExprNodeComparison*> found;
  if (auto* comparison = dynamic_cast<TKestrinExprNodeComparison*>(root_.get())) {
    found.push_back(comparison);
  } else if (root_ && root_->Operator == doAND) {
    for (auto& child : root_->Children)
      if (auto* comparison = dynamic_cast<TKestrinExprNodeComparison*>(child.get()))
        found.push_back(comparison);
  }
  return found;
}

// Finds whether the condition can never hold. That is the case when a top-level equality compares
// a bound string column with a string constant longer than the column's size. For example, a
// column of size 10 compared with a 12-character constant can match no stored value.
// Partial-length comparisons are not considered.
bool TKestrinExpression::IsIncompatible() const {
  for (TKestrinExprNodeComparison* comparison : TopLevelComparisons()) {
    TKestrinExprNodeField* field;
    TKestrinExprNodeConst* constant;
    bool constantLeft;
    if (comparison->Operator == doEQ && !comparison->PartialLength &&
        comparison->IsFieldWithConstant(field, constant, constantLeft) && field->IsBound() &&
        IsStringFieldType(field->AdvancedType) && constant->Value.IsStringDataType() &&
        constant->Value.StrLen() > field->Size)
      return true;
  }
  return false;
}

// Only the index's first column is matched, by a case-insensitive name comparison. The comparison
// must be a field against a constant on a bound field of the cursor.
bool TKestrinExpression::CanUseIndex(const TKestrinExprNodeComparison& comparison,
                                     const TKestrinIndexDef& index) const {
  TKestrinExprNodeField* field;
  TKestrinExprNodeConst* constant;
  bool constantLeft;
  if (!comparison.IsFieldWithConstant(field, constant, constantLeft) || !field->Cursor || !field->IsBound())
    return false;
  if (ConditionOf(comparison.Operator) == scNone || comparison.PartialLength || index.GetColumnCount() == 0 ||
      IsBLOBFieldType(field->BaseType))
    return false;
  const TKestrinIndexColumn& column = *index.GetIndexColumn(0);
  if (platform::CompareAnsi(column.Name, field->FieldName, true) != 0) return false;
  const TKestrinVariant& value = constant->Value;
  if (value.GetIsNull() && comparison.KeepNullResults) return false;  // never true: nothing to scan for
  const bool isString = IsStringFieldType(field->BaseType);
  // For strings, the index must fold case exactly as the comparison does. The constant must also
  // be a string (or null) that fits the column, or the records it selects would differ.
  if (isString) {
    if (column.CaseInsensitive != comparison.IgnoreCase) return false;
    if (!value.GetIsNull() && !value.IsStringDataType()) return false;
    if (value.StrLen() > field->Size) return false;
  } else if (!value.GetIsNull()) {
    TKestrinBaseFieldType left = constantLeft ? value.DataType() : field->BaseType;
    TKestrinBaseFieldType right = constantLeft ? field->BaseType : value.DataType();
    if (GetCommonDataType(left, right) != field->BaseType) return false;
  }
  return true;
}

bool TKestrinExpression::AddAsIndexScanCondition(const TKestrinExprNodeComparison& comparison,
                                                 const TKestrinIndexDef& index,
                                                 TKestrinScanSearchConditionArray& conditions) {
  TKestrinExprNodeField* field;
  TKestrinExprNodeConst* constant;
  bool constantLeft;
  // The result is not checked; this relies on CanUseIndex having already accepted the comparison.
  comparison.IsFieldWithConstant(field, constant, constantLeft);
  const TKestrinFieldDefs& defs = cursor_->GetFieldDefs();
  const int32_t size = defs.GetMemoryRecordBufferSize();
  // Builds a key record in which every field is flagged null and all data bytes are zero.
  auto nullRecord = [&] {
    auto buffer = std::make_unique<uint8_t[]>(static_cast<size_t>(size));
    std::memset(buffer.get(), 0, static_cast<size_t>(size));
    std::memset(buffer.get(), 0xFF, static_cast<size_t>(NullFlagsSize(defs.GetCount())));
    return buffer;
  };

  auto buffer = nullRecord();
  if (!constant->Value.GetIsNull()) {
    TKestrinVariant key;
    key.Assign(constant->Value, true);
    // The constant is converted to the column's type. If that yields null, the comparison is not
    // extracted and stays in the tree.
    key.Cast(field->BaseType);
    if (key.GetIsNull()) return false;
    SetFieldData(field->FieldNo, defs, key.Data(), buffer.get());
  }
  TKestrinSearchCondition type = ConditionOf(comparison.Operator);
  // Traced example: "5 < a" gives scLower, which is mirrored to scGreater. On a descending index
  // it is mirrored again to scLower.
  if (constantLeft) type = Mirrored(type);
  const bool descending = index.GetIndexColumn(0)->Descending;
  if (descending) type = Mirrored(type);
  conditions.Items.push_back({type, buffer.get(), 1, index.ObjectID, nullptr});
  // The scan condition holds a raw pointer to the key buffer. Moving the buffer into valueBuffers_
  // keeps that pointer valid until ReturnIndexScanConditions clears the buffers.
  valueBuffers_.push_back(std::move(buffer));

  // Null keys come first in ascending order and last in descending order.
  const bool reachesNulls =
      descending ? (type == scGreater || type == scGreaterEqual) : (type == scLower || type == scLowerEqual);
  if (comparison.KeepNullResults && reachesNulls) {
    auto nulls = nullRecord();
    // The all-null record is the lowest key in ascending order and the highest in descending
    // order. "Greater" (or "lower") than it therefore excludes exactly the null keys. Example: "a
    // < 5" on an ascending index gets a second condition, greater than null.
    conditions.Items.push_back({descending ? scLower : scGreater, nulls.get(), 1, index.ObjectID, nullptr});
    valueBuffers_.push_back(std::move(nulls));
  }
  return true;
}

// The node must be the root or a direct child of the root. The returned position is -1 for the
// root, or else the child's index, so the node can be put back in the same place. Any other node
// raises an error.
std::unique_ptr<TKestrinExprNode> TKestrinExpression::DetachTopLevel(TKestrinExprNode* node,
                                                                     int32_t& position) {
  TreeChanged();
  if (root_.get() == node) {
    position = -1;
    return std::move(root_);
  }
  auto& children = root_->Children;
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i].get() == node) {
      std::unique_ptr<TKestrinExprNode> detached = std::move(children[i]);
      children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
      position = static_cast<int32_t>(i);
      return detached;
    }
  throw EKestrinException(codes::kPointerNilInDetachTopLevel, "Invalid index No (IndexOf)");
}

void TKestrinExpression::RemoveExtractedNode(TKestrinExprNode* node) {
  int32_t position;
  std::unique_ptr<TKestrinExprNode> detached = DetachTopLevel(node, position);
  extracted_.push_back({std::move(detached), position});
}

// Unless this is a HAVING filter, the child operators that the filter passing allows are served
// first, recursively, so deeper operators take the conjuncts they can evaluate. Then the remaining
// AND children (or the whole root) that this operator can evaluate become its own filter. The new
// filter copies this expression's settings.
void TKestrinExpression::ApplyFilterParts(TKestrinExprOperator* op, bool having) {
  if (!having) {
    const TKestrinExprOperator::TFilterPassing passing = op->GetFilterPassing();
    TKestrinExprOperator* left = op->GetLeftChild();
    TKestrinExprOperator* right = op->GetRightChild();
    if (left && (passing == TKestrinExprOperator::fpBoth || passing == TKestrinExprOperator::fpLeftOnly))
      ApplyFilterParts(left, false);
    if (right && (passing == TKestrinExprOperator::fpBoth || passing == TKestrinExprOperator::fpRightOnly))
      ApplyFilterParts(right, false);
  }
  if (!root_) return;
  TreeChanged();
  std::unique_ptr<TKestrinExprNode> taken;
  if (root_->Operator == doAND && dynamic_cast<TKestrinExprNodeBoolean*>(root_.get())) {
    auto parts = std::make_unique<TKestrinExprNodeBoolean>(doAND);
    auto& children = root_->Children;
    // The index advances only when nothing was erased, because an erase shifts the next child into
    // slot i.
    for (size_t i = 0; i < children.size();) {
      if (children[i]->CanBeAssigned(op)) {
        parts->AddChild(std::move(children[i]));
        children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    if (!parts->Children.empty()) taken = std::move(parts);
    // The root is dropped when every conjunct was handed on.
    if (children.empty()) root_.reset();
  } else if (root_->CanBeAssigned(op)) {
    taken = std::move(root_);
  }
  if (!taken) return;
  auto filter = std::make_unique<TKestrinExpression>(std::move(taken));
  filter->IgnoreCase = IgnoreCase;
  filter->PartialLength = PartialLength;
  filter->KeepNullResults = KeepNullResults;
  filter->InMemory = InMemory;
  filter->DatabaseName = DatabaseName;
  filter->SessionName = SessionName;
  filter->Params = Params;
  filter->Session = Session;
  op->SetFilter(std::move(filter));
}

// Joins the two conditions under one flat AND. The children of an AND root are spliced in rather
// than nested. The other expression is left with no tree.
void TKestrinExpression::AndWith(TKestrinExpression& other) {
  if (!other.root_) return;
  TreeChanged();
  if (!root_) {
    root_ = std::move(other.root_);
    return;
  }
  auto both = std::make_unique<TKestrinExprNodeBoolean>(doAND);
  for (std::unique_ptr<TKestrinExprNode>* part : {&root_, &other.root_}) {
    if ((*part)->Operator == doAND && dynamic_cast<TKestrinExprNodeBoolean*>(part->get())) {
      for (auto& child : (*part)->Children) both->AddChild(std::move(child));
      part->reset();
    } else {
      both->AddChild(std::move(*part));
    }
  }
  root_ = std::move(both);
}

// Each top-level equality joining the two operators is removed and its column numbers are
// appended. The two vectors stay parallel, one pair per comparison. The detached nodes are
// destroyed. Iterating a copied list of pointers keeps the loop valid while nodes are detached.
void TKestrinExpression::ExtractJoinConditions(TKestrinExprOperator* left, TKestrinExprOperator* right,
                                               std::vector<int32_t>& leftColumns,
                                               std::vector<int32_t>& rightColumns) {
  for (TKestrinExprNodeComparison* comparison : TopLevelComparisons()) {
    int32_t leftColumn, rightColumn, position;
    if (!comparison->IsJoinCondition(left, right, leftColumn, rightColumn)) continue;
    leftColumns.push_back(leftColumn);
    rightColumns.push_back(rightColumn);
    DetachTopLevel(comparison, position);
  }
  // An AND root whose children were all taken as join columns would otherwise remain as an empty
  // node.
  if (root_ && root_->Operator == doAND && root_->Children.empty()) root_.reset();
}

void TKestrinExpression::ExtractIndexScanConditions(const TKestrinIndexDefs& indexes,
                                                    TKestrinScanSearchConditionArray& conditions) {
  if (!cursor_) return;
  // Each top-level comparison uses at most the first index that accepts it. The loop stops at that
  // index even when no key could be built, in which case the comparison stays in the condition.
  for (TKestrinExprNodeComparison* comparison : TopLevelComparisons()) {
    for (int32_t i = 0; i < indexes.GetCount(); ++i) {
      const TKestrinIndexDef* index = indexes.GetIndexDef(i);
      if (!index) throw EKestrinException(codes::kInvalidIndexSearch, "Invalid index for search");
      if (!CanUseIndex(*comparison, *index)) continue;
      if (AddAsIndexScanCondition(*comparison, *index, conditions)) RemoveExtractedNode(comparison);
      break;
    }
  }
}

void TKestrinExpression::ReturnIndexScanConditions() {
  TreeChanged();
  // Nodes are reinserted in reverse order, so each stored position refers to the child list as it
  // was when that node left. Traced example: [A,B,C,D] loses B at 1, then D at 2. Reinserting D at
  // 2 and then B at 1 restores [A,B,C,D].
  for (auto it = extracted_.rbegin(); it != extracted_.rend(); ++it) {
    if (it->Position < 0)
      root_ = std::move(it->Node);
    else
      root_->Children.insert(root_->Children.begin() + it->Position, std::move(it->Node));
  }
  extracted_.clear();
  // The key buffers that the scan conditions point to are freed here. Those conditions can no
  // longer be used after this call.
  valueBuffers_.clear();
}

}  // namespace kestrin
