// Evaluation, binding and typing of the basic expression nodes.
#include "db/sql/KestrinExprNode.h"

#include "db/storage/records/KestrinRecordBuffer.h"
#include "db/storage/schema/KestrinDefinitions.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinLike.h"

namespace kestrin {

// Only comparison, logical, arithmetic, case, trim and aggregate operators have names here. Any
// other operator, SUBSTRING or IN for example, is printed as "unknown" in the error messages that
// use this function.
std::string GetOperatorName(TKestrinDataOperator op) {
  switch (op) {
    case doEQ:
      return "=";
    case doNE:
      return "<>";
    case doGT:
      return ">";
    case doLT:
      return "<";
    case doGE:
      return ">=";
    case doLE:
      return "<=";
    case doNOT:
      return "NOT";
    case doAND:
      return "AND";
    case doOR:
      return "OR";
    case doLIKE:
      return "LIKE";
    case doNOTLIKE:
      return "NOT LIKE";
    case doISNULL:
      return "IS NULL";
    case doISNOTNULL:
      return "IS NOT NULL";
    case doADD:
      return "+";
    case doSUB:
      return "-";
    case doMUL:
      return "*";
    case doDIV:
      return "/";
    case doCONCAT:
      return "||";
    case doUPPER:
      return "UPPER";
    case doLOWER:
      return "LOWER";
    case doTRIM:
      return "TRIM";
    case doLTRIM:
      return "LTRIM";
    case doRTRIM:
      return "RTRIM";
    case doSUM:
      return "SUM";
    case doAVG:
      return "AVG";
    case doMIN:
      return "MIN";
    case doMAX:
      return "MAX";
    case doCOUNT:
      return "COUNT";
    case doCOUNTALL:
      return "COUNT(*)";
    default:
      return "unknown";
  }
}

// Three-valued truth: -1 for null, 1 for true and 0 for false. Negated and Combine take their
// input in this form.
int TruthOf(const TKestrinVariant& value) {
  if (value.GetIsNull()) return -1;
  return value.GetDataAsBoolean() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// TKestrinExprNode

void TKestrinExprNode::PatchWideStrings() {
  // The base node only passes the call to each child. Comparisons do their own patch after this
  // recursion.
  for (auto& child : Children) child->PatchWideStrings();
}

// Any aggregated descendant makes the whole subtree aggregated. A node without children gives
// false here.
bool TKestrinExprNode::IsAggregated() const {
  for (const auto& child : Children)
    if (child->IsAggregated()) return true;
  return false;
}

// Init and Accumulate only walk the children in order. The base node keeps no state of its own to
// reset or add to.
void TKestrinExprNode::Init() {
  for (auto& child : Children) child->Init();
}

void TKestrinExprNode::Accumulate() {
  for (auto& child : Children) child->Accumulate();
}

void TKestrinExprNode::AssignAO(TKestrinExprOperator* op) {
  for (auto& child : Children) child->AssignAO(op);
}

// Binding walks the whole tree so that every field below is bound. Boolean nodes redo their UPPER
// LIKE detection after this walk.
void TKestrinExprNode::AssignCursor(TKestrinExprCursor* cursor) {
  for (auto& child : Children) child->AssignCursor(cursor);
}

void TKestrinExprNode::AssignCursorBuffer(const uint8_t* buffer) {
  for (auto& child : Children) child->AssignCursorBuffer(buffer);
}

TKestrinAdvancedFieldType TKestrinExprNode::GetDataType() {
  TKestrinAdvancedFieldType type = aftUnknown;
  for (size_t i = 0; i < Children.size(); ++i) {
    TKestrinAdvancedFieldType next = Child(i)->GetDataType();
    // Types are folded left to right. For example, integer then float is combined as
    // GetCommonDataType(integer, float), and the first aftUnknown stops the loop.
    type = i == 0 ? next : GetCommonDataType(type, next);
    if (type == aftUnknown) break;
  }
  // A node without children also ends with aftUnknown and throws here.
  if (type == aftUnknown)
    throw EKestrinException(codes::kExpressionTypeUnknown, "Cannot determine expression type");
  return type;
}

// 0 means "size not known". CONCAT, CAST and + count it as 255.
int32_t TKestrinExprNode::GetDataSize() { return 0; }

int32_t TKestrinExprNode::StringResultSize(int32_t size) {
  // A size is reported only when the node's result is a string, and 0 otherwise. This calls
  // GetDataType, which can throw for untyped children.
  return IsStringFieldType(GetDataType()) ? size : 0;
}

// One child that cannot be bound to the operator makes the whole subtree unbindable.
bool TKestrinExprNode::CanBeAssigned(TKestrinExprOperator* op) {
  for (auto& child : Children)
    if (!child->CanBeAssigned(op)) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Constants and fields

TKestrinAdvancedFieldType TKestrinExprNodeConst::GetDataType() {
  return BaseFieldTypeToAdvancedFieldType(Value.DataType());
}

int32_t TKestrinExprNodeConst::GetDataSize() {
  // Only string constants report their length, with a negative StrLen reported as 0. Other
  // constants report 0, which the summing nodes count as 255.
  return Value.IsStringDataType() ? std::max(Value.StrLen(), 0) : 0;
}

const TKestrinVariant& TKestrinExprNodeField::GetDataValue() {
  // A field bound to an operator reads by column number from it and ignores any cursor or buffer.
  if (AO) {
    AO->GetFieldValue(Value, FieldNo);
    return Value;
  }
  // An explicitly assigned Buffer wins over the cursor's current record buffer.
  const uint8_t* buffer = Buffer ? Buffer : Cursor ? Cursor->GetRecordBuffer() : nullptr;
  // A cursor is needed even when a buffer is set, because blob fields are read through it.
  if (!Cursor || !buffer)
    throw EKestrinException(codes::kDatasetAONotAssigned, "Dataset and AO not assigned");
  // The null flag is checked first, so a null field gives a null of its own base type and the data
  // bytes are never read.
  if (CheckNullFlag(buffer, FieldNo)) {
    Value.Clear(BaseType);
  } else if (IsBLOBFieldType(BaseType)) {
    Cursor->GetBlobFieldValue(FieldNo, buffer, Value);
  } else {
    // Other fields are read from MemoryOffset for MemorySize bytes of the record.
    Value.SetData(buffer + MemoryOffset, MemorySize, BaseType, false);
  }
  return Value;
}

void TKestrinExprNodeField::AssignAO(TKestrinExprOperator* op) {
  std::vector<int32_t> columns = op->FieldExists(FieldName, TableName);
  // The name must match exactly one column. No match and an ambiguous match both throw, naming
  // table.field when a table is given.
  if (columns.size() != 1)
    throw EKestrinException(codes::kFieldNotFoundInAssignAO, "Field '%s' not found",
                            TableName.empty() ? FieldName : TableName + "." + FieldName);
  AO = op;
  // The two bindings exclude each other: binding to an operator clears Cursor, and AssignCursor
  // clears AO.
  Cursor = nullptr;
  FieldNo = columns[0];
  AdvancedType = op->GetFieldType(FieldNo);
  BaseType = AdvancedFieldTypeToBaseFieldType(AdvancedType);
  Size = op->GetFieldSize(FieldNo);
  Precision = op->GetFieldPrecision(FieldNo);
  Value.Clear(BaseType);
}

void TKestrinExprNodeField::AssignCursor(TKestrinExprCursor* cursor) {
  // A null cursor is rejected before any lookup.
  if (!cursor) throw EKestrinException(codes::kValueNullInAssignCursor, "Value is Null");
  const TKestrinFieldDefs& defs = cursor->GetFieldDefs();
  // The field is looked up by its name alone. TableName plays no part in cursor binding.
  int32_t fieldNo = defs.GetDefNumberByName(FieldName);
  if (fieldNo < 0)
    throw EKestrinException(codes::kFieldNotFoundInAssignCursor, "Field '%s' not found", FieldName);
  const TKestrinFieldDef* def = defs.GetFieldDef(fieldNo);
  Cursor = cursor;
  AO = nullptr;
  FieldNo = fieldNo;
  MemoryOffset = def->MemoryOffset;
  MemorySize = def->MemoryDataSize;
  AdvancedType = def->AdvancedFieldType;
  BaseType = def->BaseFieldType;
  Size = def->Size;
  Precision = 0;
  Value.Clear(BaseType);
}

TKestrinAdvancedFieldType TKestrinExprNodeField::GetDataType() {
  // An unbound field has no type yet, so asking for one throws rather than guessing.
  if (!IsBound())
    throw EKestrinException(codes::kUnboundFieldTypeUnknown, "Cannot determine expression type");
  return AdvancedType;
}

bool TKestrinExprNodeField::CanBeAssigned(TKestrinExprOperator* op) {
  // Any match counts here, an ambiguous one included, although AssignAO later requires exactly
  // one.
  return !op->FieldExists(FieldName, TableName).empty();
}

// ---------------------------------------------------------------------------
// Comparisons

bool TKestrinExprNodeComparison::IsFieldWithConstant(TKestrinExprNodeField*& field,
                                                     TKestrinExprNodeConst*& constant,
                                                     bool& constantLeft) const {
  if (Children.size() != 2) return false;
  // Field on the left with a constant on the right is tried first. For 5 = a, the second pass
  // finds it with constantLeft true. On false, field and constant may still hold the last casts,
  // so callers read them only after true.
  for (int left = 0; left < 2; ++left) {
    field = dynamic_cast<TKestrinExprNodeField*>(Child(left));
    constant = dynamic_cast<TKestrinExprNodeConst*>(Child(1 - left));
    if (field && constant) {
      constantLeft = left == 1;
      return true;
    }
  }
  return false;
}

void TKestrinExprNodeComparison::PatchWideStrings() {
  TKestrinExprNode::PatchWideStrings();
  TKestrinExprNodeField* field;
  TKestrinExprNodeConst* constant;
  bool constantLeft;
  // The children are patched first. A wide constant compared with an 8-bit text field is then cast
  // to bftVarchar, so both sides compare as 8-bit text.
  if (IsFieldWithConstant(field, constant, constantLeft) && HoldsAnsiText(field->BaseType) &&
      IsStringFieldType(field->BaseType) && constant->Value.IsWideStringDataType())
    constant->Value.Cast(bftVarchar);
}

bool TKestrinExprNodeComparison::IsJoinCondition(TKestrinExprOperator* left, TKestrinExprOperator* right,
                                                 int32_t& leftColumn, int32_t& rightColumn) {
  // Only equalities with exactly two sides can be join conditions.
  if (Operator != doEQ || Children.size() != 2) return false;
  // The side (0 left, 1 right, -1 neither) and column of one field.
  auto sideOf = [&](TKestrinExprNode* node, int32_t code, int32_t& column) {
    auto* field = dynamic_cast<TKestrinExprNodeField*>(node);
    if (!field) return -1;
    std::vector<int32_t> inLeft = left->FieldExists(field->FieldName, field->TableName);
    std::vector<int32_t> inRight = right->FieldExists(field->FieldName, field->TableName);
    // A name found in both inputs, or twice in one input, throws with a code that tells the first
    // column from the second.
    if ((!inLeft.empty() && !inRight.empty()) || inLeft.size() > 1 || inRight.size() > 1)
      throw EKestrinException(
          code, "Ambiguous field reference to '%s'",
          field->TableName.empty() ? field->FieldName : field->TableName + "." + field->FieldName);
    if (inLeft.size() == 1 || inRight.size() == 1) {
      column = inLeft.empty() ? inRight[0] : inLeft[0];
      return inLeft.empty() ? 1 : 0;
    }
    return -1;
  };
  int32_t first = -1, second = -1;
  int firstSide = sideOf(Child(0), codes::kAmbiguousFirstJoinColumn, first);
  int secondSide = sideOf(Child(1), codes::kAmbiguousSecondJoinColumn, second);
  // Both sides must be fields, and they must belong to different inputs. l.a = l.b or l.a = 5
  // returns false.
  if (firstSide < 0 || secondSide < 0 || firstSide == secondSide) return false;
  // Large objects stay in the condition, which compares their values: no
  // index orders them for a lookup.
  if (IsBLOBFieldType((firstSide == 0 ? left : right)->GetFieldType(first)) ||
      IsBLOBFieldType((secondSide == 0 ? left : right)->GetFieldType(second)))
    return false;
  // The outputs are ordered by input, not by written order. For r.id = l.id, leftColumn is l.id's
  // column.
  leftColumn = firstSide == 0 ? first : second;
  rightColumn = firstSide == 0 ? second : first;
  return true;
}

const TKestrinVariant& TKestrinExprNodeComparison::GetDataValue() {
  const TKestrinVariant& left = Child(0)->GetDataValue();
  const TKestrinVariant& right = Child(1)->GetDataValue();
  TKestrinCompareResult c = left.Compare(right, KeepNullResults, IgnoreCase, PartialLength);
  bool result;
  // Any null makes the comparison two-valued: only <> is true. NULL = 1 is false and NULL <> 1 is
  // true, never null.
  if (c == cmprLeftNull || c == cmprRightNull || c == cmprBothNull) {
    result = Operator == doNE;
  } else {
    switch (Operator) {
      case doEQ:
        result = c == cmprEqual;
        break;
      case doNE:
        result = c != cmprEqual;
        break;
      case doGT:
        result = c == cmprGreater;
        break;
      case doLT:
        result = c == cmprLower;
        break;
      case doGE:
        // >= is "not lower" and <= is "not greater", which is the same thing once nulls are
        // excluded above.
        result = c != cmprLower;
        break;
      case doLE:
        result = c != cmprGreater;
        break;
      default:
        throw EKestrinException(codes::kUnknownCompareOperator, "Unknown operator: '%s'",
                                GetOperatorName(Operator));
    }
  }
  Value.SetDataAsBoolean(result);
  return Value;
}

// ---------------------------------------------------------------------------
// Logical predicates

namespace {

// 1 / 0 for true / false, -1 stays unknown; `negate` flips a known value.
int Negated(int truth, bool negate) { return truth < 0 || !negate ? truth : 1 - truth; }

// AND (`absorbing` 0) or OR (`absorbing` 1) of the children, left to
// right: the absorbing value decides at once; otherwise an unknown child
// makes the result unknown.
int Combine(const std::vector<std::unique_ptr<TKestrinExprNode>>& children, int absorbing) {
  // AND starts from true and OR from false. AND(true, null, false) becomes -1 at the null and then
  // returns 0 at the false. OR(null, false) ends as -1.
  int result = 1 - absorbing;
  for (const auto& child : children) {
    int t = TruthOf(child->GetDataValue());
    // Evaluation stops at the first absorbing child, so the children after it are not evaluated.
    if (t == absorbing) return absorbing;
    if (t < 0) result = -1;
  }
  return result;
}

bool IsEqualOrGreater(TKestrinCompareResult c) { return c == cmprEqual || c == cmprGreater; }
bool IsEqualOrLower(TKestrinCompareResult c) { return c == cmprEqual || c == cmprLower; }

}  // namespace

void TKestrinExprNodeBoolean::AssignAO(TKestrinExprOperator* op) {
  TKestrinExprNode::AssignAO(op);
  // Detection is redone after every rebinding, because the field's base type comes from the new
  // binding.
  DetectUpperLike();
}

void TKestrinExprNodeBoolean::AssignCursor(TKestrinExprCursor* cursor) {
  TKestrinExprNode::AssignCursor(cursor);
  DetectUpperLike();
}

void TKestrinExprNodeBoolean::DetectUpperLike() {
  upperLikeField_ = nullptr;
  if ((Operator != doLIKE && Operator != doNOTLIKE) || Children.size() != 2) return;
  TKestrinExprNode* upper = Child(0);
  auto* pattern = dynamic_cast<TKestrinExprNodeConst*>(Child(1));
  // The shortcut needs UPPER with one child on the left and a constant pattern on the right.
  if (upper->Operator != doUPPER || upper->Children.size() != 1 || !pattern) return;
  auto* field = dynamic_cast<TKestrinExprNodeField*>(upper->Child(0));
  TKestrinBaseFieldType patternType = pattern->Value.DataType();
  // Both the field and the pattern must hold 8-bit text, so the field's raw data can be matched in
  // place.
  if (field && (field->BaseType == bftChar || field->BaseType == bftVarchar) &&
      (patternType == bftChar || patternType == bftVarchar))
    upperLikeField_ = field;
}

int TKestrinExprNodeBoolean::EvaluateLike() {
  if (upperLikeField_) {
    const TKestrinVariant& text = upperLikeField_->GetDataValue();
    const TKestrinVariant& pattern = Child(1)->GetDataValue();
    if (text.GetIsNull() || pattern.GetIsNull()) return -1;
    // The field's stored text is matched through IsUpperStrMatchPattern, and the UPPER node is
    // never evaluated. IgnoreCase is not consulted on this path.
    return IsUpperStrMatchPattern(text.Data(), pattern.Data());
  }
  const TKestrinVariant& text = Child(0)->GetDataValue();
  const TKestrinVariant& pattern = Child(1)->GetDataValue();
  if (text.GetIsNull() || pattern.GetIsNull()) return -1;
  TKestrinBaseFieldType common = GetCommonDataType(text.DataType(), pattern.DataType());
  // For example, integer LIKE integer throws, because their common type is not a string.
  if (!IsStringFieldType(common))
    throw EKestrinException(codes::kNotStringArgumentFunction, "Not string argument in function '%s'",
                            "LIKE");
  if (IsWideStringFieldType(common))
    return IsWideStrMatchPattern(text.GetDataAsWideString().c_str(), pattern.GetDataAsWideString().c_str(),
                                 IgnoreCase);
  // ANSI text is matched in place when the value already holds it.
  std::string textCopy, patternCopy;
  // The copies live in these locals, so the pointers stay valid for the match call.
  const char* t = HoldsAnsiText(text.DataType()) ? text.Data() : (textCopy = text.GetDataAsString()).c_str();
  const char* p =
      HoldsAnsiText(pattern.DataType()) ? pattern.Data() : (patternCopy = pattern.GetDataAsString()).c_str();
  return IsStrMatchPattern(t, p, IgnoreCase);
}

const TKestrinVariant& TKestrinExprNodeBoolean::GetDataValue() {
  int result = -1;
  switch (Operator) {
    case doNOT:
      // NOT keeps null as null and flips a known value.
      result = Negated(TruthOf(Child(0)->GetDataValue()), true);
      break;
    case doAND:
      result = Combine(Children, 0);
      break;
    case doOR:
      result = Combine(Children, 1);
      break;
    case doIN:
    case doNOTIN: {
      const TKestrinVariant& value = Child(0)->GetDataValue();
      // A null left value leaves the result unknown without reading the list.
      if (value.GetIsNull()) break;
      result = 0;
      for (size_t i = 1; i < Children.size() && result == 0; ++i)
        result = value.Compare(Child(i)->GetDataValue(), true, true, false) == cmprEqual;
      result = Negated(result, Operator == doNOTIN);
      break;
    }
    case doBETWEEN:
    case doNOTBETWEEN: {
      const TKestrinVariant& value = Child(0)->GetDataValue();
      const TKestrinVariant& low = Child(1)->GetDataValue();
      const TKestrinVariant& high = Child(2)->GetDataValue();
      // A null value or a null bound leaves the result unknown.
      if (value.GetIsNull() || low.GetIsNull() || high.GetIsNull()) break;
      // Both bounds are inclusive and compared with case ignored. For example, 5 BETWEEN 5 AND 9
      // is true.
      result = IsEqualOrGreater(value.Compare(low, true, true, false)) &&
               IsEqualOrLower(value.Compare(high, true, true, false));
      result = Negated(result, Operator == doNOTBETWEEN);
      break;
    }
    case doLIKE:
    case doNOTLIKE:
      result = Negated(EvaluateLike(), Operator == doNOTLIKE);
      break;
    case doISNULL:
    case doISNOTNULL:
      // IS NULL and IS NOT NULL are never unknown.
      result = Child(0)->GetDataValue().GetIsNull() == (Operator == doISNULL);
      break;
    default:
      throw EKestrinException(codes::kUnknownCompareOperator, "Unknown operator: '%s'",
                              GetOperatorName(Operator));
  }
  // Unknown is stored as a null value, and known results as booleans.
  if (result < 0)
    Value.SetNull();
  else
    Value.SetDataAsBoolean(result == 1);
  return Value;
}

// ---------------------------------------------------------------------------
// Arithmetic

const TKestrinVariant& TKestrinExprNodeArithmetic::GetDataValue() {
  switch (Operator) {
    case doADD:
      Value.Assign(Child(0)->GetDataValue(), true);
      // Every child is added in turn onto this node's own copy of the first child.
      for (size_t i = 1; i < Children.size(); ++i) Value.Add(Child(i)->GetDataValue());
      break;
    case doSUB:
      Value.Assign(Child(0)->GetDataValue(), true);
      // doSUB negates a single operand: only Child(0) is read.
      Value.InvertValue();
      break;
    case doMUL:
      Value.Assign(Child(0)->GetDataValue(), true);
      // * and / read only their first two children.
      Value.Mul(Child(1)->GetDataValue());
      break;
    case doDIV:
      Value.Assign(Child(0)->GetDataValue(), true);
      Value.Division(Child(1)->GetDataValue());
      break;
    default:
      throw EKestrinException(codes::kUnknownArithmeticOperator, "Unknown operator: '%s'",
                              GetOperatorName(Operator));
  }
  return Value;
}

TKestrinAdvancedFieldType TKestrinExprNodeArithmetic::GetDataType() {
  // Negation keeps its operand's type. The other operators fold the common type of all children.
  return Operator == doSUB ? Child(0)->GetDataType() : TKestrinExprNode::GetDataType();
}

int32_t TKestrinExprNodeArithmetic::GetDataSize() {
  // Only + can produce text. Its parts are sized as in CONCAT, so 'ab' + 'cd' reports 4 when the
  // result is a string.
  if (Operator != doADD) return 0;
  int32_t size = 0;
  for (auto& child : Children) {
    int32_t s = child->GetDataSize();
    size += s == 0 ? 255 : s;
  }
  return StringResultSize(size);
}

}  // namespace kestrin
