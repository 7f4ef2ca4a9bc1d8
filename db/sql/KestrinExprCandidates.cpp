// What a search condition tells record search about the records it can hold
// on, so that a substring index (and, inside an OR, a B-tree index) names
// them before any record is read.  Each part of the plan names a superset
// of the records its node accepts; record search still checks every record
// against the whole condition.
//
// - `text LIKE pattern` and `UPPER(text) LIKE pattern`: the matcher takes
//   "%" and "_" as wildcards and every other pattern byte as a literal, so
//   a matching text holds each run of literals between them.
// - `text = constant` and `UPPER(text) = constant`: the text equals the
//   constant as a whole, so it holds it.
// - `column = constant` where an index leads with the column: the index's
//   records of that key.  An integer column compared with a string constant
//   is compared as text; only a constant spelled exactly as the integer's
//   decimal text can equal it, and that one names the key of its value.
// - AND: every part holds; OR: one part holds, known only when every part
//   is known.  Anything else (NOT, NOT LIKE, other comparisons) is unknown.
#include <charconv>
#include <cstring>
#include <limits>

#include "db/sql/KestrinExpression.h"
#include "db/storage/schema/KestrinDefinitions.h"
#include "db/values/KestrinValueCompare.h"
#include "platform/Collation.h"

namespace kestrin {

namespace {

bool IsAnsiTextType(TKestrinBaseFieldType type) { return type == bftChar || type == bftVarchar; }

// The 8-bit text column `node` reads, directly or through UPPER, when it is
// bound to the searched cursor.
TKestrinExprNodeField* TextColumn(TKestrinExprNode* node, TKestrinExprCursor* cursor) {
  if (node->Operator == doUPPER && node->Children.size() == 1) node = node->Child(0);
  auto* field = dynamic_cast<TKestrinExprNodeField*>(node);
  if (!field || !field->IsBound() || field->Cursor != cursor || field->AO || !IsAnsiTextType(field->BaseType))
    return nullptr;
  return field;
}

// The 8-bit text a constant holds, or null.
const char* ConstantText(TKestrinExprNode* node) {
  auto* constant = dynamic_cast<TKestrinExprNodeConst*>(node);
  if (!constant || constant->Value.GetIsNull() || !IsAnsiTextType(constant->Value.DataType())) return nullptr;
  return constant->Value.Data();
}

// The literal runs of a LIKE pattern.
std::vector<std::string> LiteralRuns(const char* pattern) {
  std::vector<std::string> runs(1);
  for (const char* p = pattern; *p; ++p) {
    if (*p == '%' || *p == '_') {
      if (!runs.back().empty()) runs.emplace_back();
    } else {
      runs.back().push_back(*p);
    }
  }
  if (runs.back().empty()) runs.pop_back();
  return runs;
}

TKestrinCandidatePlan Substrings(int32_t fieldNo, std::vector<std::string> runs) {
  TKestrinCandidatePlan plan;
  plan.Kind = TKestrinCandidatePlan::cpSubstrings;
  plan.FieldNo = fieldNo;
  plan.Runs = std::move(runs);
  return plan;
}

bool IsIntegerType(TKestrinBaseFieldType type) { return type >= bftSignedInt8 && type <= bftUnsignedInt32; }

// True when `text` is exactly the decimal text of an integer the column's
// type can hold.
bool IsIntegerText(const char* text, TKestrinBaseFieldType type) {
  const char* end = text + std::strlen(text);
  int64_t value;
  auto [stop, error] = std::from_chars(text, end, value);
  if (error != std::errc() || stop != end) return false;
  char spelled[24];
  auto written = std::to_chars(spelled, spelled + sizeof spelled, value);
  if (std::string_view(spelled, static_cast<size_t>(written.ptr - spelled)) != std::string_view(text))
    return false;
  switch (type) {
    case bftSignedInt8:
      return value >= std::numeric_limits<int8_t>::min() && value <= std::numeric_limits<int8_t>::max();
    case bftSignedInt16:
      return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
    case bftSignedInt32:
      return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
    case bftUnsignedInt8:
      return value >= 0 && value <= std::numeric_limits<uint8_t>::max();
    case bftUnsignedInt16:
      return value >= 0 && value <= std::numeric_limits<uint16_t>::max();
    case bftUnsignedInt32:
      return value >= 0 && value <= std::numeric_limits<uint32_t>::max();
    default:
      return true;
  }
}

}  // namespace

TKestrinCandidatePlan TKestrinExpression::CandidatePlan(const TKestrinIndexDefs& indexes) {
  candidateBuffers_.clear();
  if (!cursor_ || !root_) return {};
  return NodePlan(*root_, indexes);
}

TKestrinCandidatePlan TKestrinExpression::NodePlan(TKestrinExprNode& node, const TKestrinIndexDefs& indexes) {
  switch (node.Operator) {
    case doAND:
    case doOR: {
      if (!dynamic_cast<TKestrinExprNodeBoolean*>(&node)) return {};
      TKestrinCandidatePlan plan;
      plan.Kind = node.Operator == doAND ? TKestrinCandidatePlan::cpAnd : TKestrinCandidatePlan::cpOr;
      for (auto& child : node.Children) {
        plan.Parts.push_back(NodePlan(*child, indexes));
        if (node.Operator == doOR && plan.Parts.back().Kind == TKestrinCandidatePlan::cpAny) return {};
      }
      return plan;
    }
    case doLIKE: {
      if (node.Children.size() != 2 || !dynamic_cast<TKestrinExprNodeBoolean*>(&node)) return {};
      TKestrinExprNodeField* field = TextColumn(node.Child(0), cursor_);
      const char* pattern = ConstantText(node.Child(1));
      if (!field || !pattern) return {};
      return Substrings(field->FieldNo, LiteralRuns(pattern));
    }
    case doEQ: {
      auto* comparison = dynamic_cast<TKestrinExprNodeComparison*>(&node);
      if (!comparison || comparison->Children.size() != 2 || comparison->PartialLength) return {};
      TKestrinCandidatePlan key = KeyPlan(*comparison, indexes);
      if (key.Kind != TKestrinCandidatePlan::cpAny) return key;
      for (int left = 0; left < 2; ++left) {
        TKestrinExprNodeField* field = TextColumn(comparison->Child(left), cursor_);
        const char* text = ConstantText(comparison->Child(1 - left));
        if (field && text) return Substrings(field->FieldNo, {text});
      }
      return {};
    }
    default:
      return {};
  }
}

TKestrinCandidatePlan TKestrinExpression::KeyPlan(TKestrinExprNodeComparison& comparison,
                                                  const TKestrinIndexDefs& indexes) {
  TKestrinExprNodeField* field;
  TKestrinExprNodeConst* constant;
  bool constantLeft;
  if (!comparison.IsFieldWithConstant(field, constant, constantLeft) || field->Cursor != cursor_ ||
      !field->IsBound() || constant->Value.GetIsNull())
    return {};
  const bool integerText = IsIntegerType(field->BaseType) && IsAnsiTextType(constant->Value.DataType()) &&
                           IsIntegerText(constant->Value.Data(), field->BaseType);
  for (int32_t i = 0; i < indexes.GetCount(); ++i) {
    const TKestrinIndexDef* index = indexes.GetIndexDef(i);
    if (!index || index->GetColumnCount() == 0 ||
        platform::CompareAnsi(index->GetIndexColumn(0)->Name, field->FieldName, true) != 0)
      continue;
    if (!integerText && !CanUseIndex(comparison, *index)) continue;
    TKestrinScanSearchConditionArray scratch;
    const size_t buffers = valueBuffers_.size();
    if (!AddAsIndexScanCondition(comparison, *index, scratch) || scratch.Count() != 1) {
      valueBuffers_.resize(buffers);
      return {};
    }
    // The buffer is the plan's, not a taken comparison's.
    candidateBuffers_.push_back(std::move(valueBuffers_.back()));
    valueBuffers_.pop_back();
    TKestrinCandidatePlan plan;
    plan.Kind = TKestrinCandidatePlan::cpKey;
    plan.Key = scratch[0];
    return plan;
  }
  return {};
}

}  // namespace kestrin
