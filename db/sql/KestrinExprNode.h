// The nodes of a parsed SQL expression and the ones every expression is
// made of: constants, fields, comparisons, the logical predicates (NOT,
// AND, OR, IN, BETWEEN, LIKE, IS NULL) and arithmetic.  Functions,
// aggregates and subqueries are nodes too (their own files).  A node
// evaluates its children and keeps its result in its own variant, so that
// evaluation allocates nothing per row except where a new value is built.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/sql/KestrinExprBinding.h"
#include "db/values/KestrinVariant.h"

namespace kestrin {

enum TKestrinDataOperator : uint8_t {
  doUNDEFINED,
  doEQ,
  doNE,
  doGT,
  doLT,
  doGE,
  doLE,
  doNOT,
  doAND,
  doOR,
  doIN,
  doNOTIN,
  doBETWEEN,
  doNOTBETWEEN,
  doLIKE,
  doNOTLIKE,
  doISNULL,
  doISNOTNULL,
  doTRUE,
  doFALSE,
  doADD,
  doSUB,
  doMUL,
  doDIV,
  doCONCAT,
  doUPPER,
  doLOWER,
  doTRIM,
  doLTRIM,
  doRTRIM,
  doLENGTH,
  doPOS,
  doSUBSTRING,
  doSUM,
  doAVG,
  doMIN,
  doMAX,
  doCOUNT,
  doCOUNTALL,
  doSYSDATE,
  doCURRENT_DATE,
  doCURRENT_TIME,
  doTODATE,
  doTOSTRING,
  doCAST,
  doLASTAUTOINC,
  doTOBLOB,
};

// The name of an operator in messages ("=", "NOT LIKE", "COUNT(*)"), or
// "unknown".
std::string GetOperatorName(TKestrinDataOperator op);

class TKestrinExprNode {
 public:
  explicit TKestrinExprNode(TKestrinDataOperator op) : Operator(op) {}
  virtual ~TKestrinExprNode() = default;
  TKestrinExprNode(const TKestrinExprNode&) = delete;
  TKestrinExprNode& operator=(const TKestrinExprNode&) = delete;

  // Adjusts constants to the fields they are compared with once the fields'
  // types are known (recursive).
  virtual void PatchWideStrings();
  // Evaluates the node on the current row and returns its result, valid
  // until the next evaluation; a caller copies what it keeps.
  virtual const TKestrinVariant& GetDataValue() = 0;
  // True when the node or a node below it is an aggregate.
  virtual bool IsAggregated() const;
  // Aggregates: reset before a group / take the current row (recursive).
  virtual void Init();
  virtual void Accumulate();
  // Binding of the field nodes below (recursive).
  virtual void AssignAO(TKestrinExprOperator* op);
  virtual void AssignCursor(TKestrinExprCursor* cursor);
  virtual void AssignCursorBuffer(const uint8_t* buffer);
  // Result type; by default the common type of the children, left to
  // right (30283 "Cannot determine expression type" when they have none).
  virtual TKestrinAdvancedFieldType GetDataType();
  // Result size in characters for string results, else 0.
  virtual int32_t GetDataSize();
  virtual int32_t GetPrecision() { return 0; }
  // True when every field below exists among the operator's columns.
  virtual bool CanBeAssigned(TKestrinExprOperator* op);
  // True for an equality of a column of `left` with a column of `right`
  // (their column numbers in `leftColumn` and `rightColumn`); false for
  // every node but comparisons.
  virtual bool IsJoinCondition(TKestrinExprOperator* left, TKestrinExprOperator* right, int32_t& leftColumn,
                               int32_t& rightColumn) {
    return false;
  }

  TKestrinExprNode* Child(size_t i) const { return Children[i].get(); }
  void AddChild(std::unique_ptr<TKestrinExprNode> child) { Children.push_back(std::move(child)); }

  std::vector<std::unique_ptr<TKestrinExprNode>> Children;
  TKestrinDataOperator Operator;
  TKestrinVariant Value;
  // Comparisons: case-insensitive and partial-length comparison; LIKE
  // carries true in IgnoreCase, the flag it passes to the matcher.
  bool IgnoreCase = false;
  bool PartialLength = false;

 protected:
  // The size of a string result computed from the children's sizes.
  int32_t StringResultSize(int32_t size);
};

// A literal, a parameter's value or a decoded blob: the value lives in
// Value.
class TKestrinExprNodeConst : public TKestrinExprNode {
 public:
  TKestrinExprNodeConst() : TKestrinExprNode(doUNDEFINED) {}
  const TKestrinVariant& GetDataValue() override { return Value; }
  TKestrinAdvancedFieldType GetDataType() override;
  int32_t GetDataSize() override;
};

// A column of the bound cursor's record buffer or of the bound operator's
// current row.
class TKestrinExprNodeField : public TKestrinExprNode {
 public:
  TKestrinExprNodeField(std::string tableName, std::string fieldName)
      : TKestrinExprNode(doUNDEFINED), TableName(std::move(tableName)), FieldName(std::move(fieldName)) {}

  // Null for a null field; strings are read in place (no copy).  30196
  // "Dataset and AO not assigned" when bound to neither.
  const TKestrinVariant& GetDataValue() override;
  // 30197 "Field '%s' not found" ("table.field") unless exactly one column
  // matches.
  void AssignAO(TKestrinExprOperator* op) override;
  // 30115 "Field '%s' not found"; 30202 "Value is Null" without a cursor.
  void AssignCursor(TKestrinExprCursor* cursor) override;
  void AssignCursorBuffer(const uint8_t* buffer) override { Buffer = buffer; }
  // 30284 when the field is bound to nothing.
  TKestrinAdvancedFieldType GetDataType() override;
  int32_t GetDataSize() override { return Size; }
  int32_t GetPrecision() override { return Precision; }
  bool CanBeAssigned(TKestrinExprOperator* op) override;

  // The bound field's storage type, bftUnknown until bound.
  bool IsBound() const { return FieldNo >= 0; }

  TKestrinExprCursor* Cursor = nullptr;
  TKestrinExprOperator* AO = nullptr;
  const uint8_t* Buffer = nullptr;
  std::string TableName;
  std::string FieldName;
  int32_t FieldNo = -1;
  int32_t MemoryOffset = 0;
  int32_t MemorySize = 0;
  TKestrinAdvancedFieldType AdvancedType = aftUnknown;
  TKestrinBaseFieldType BaseType = bftUnknown;
  int32_t Size = 0;
  int32_t Precision = 0;
};

// =, <>, >, <, >=, <=: never null.  With KeepNullResults (SQL) a null
// operand makes every comparison false except <>, which is true; without
// it (locate) nulls equal each other and sort below every value.
class TKestrinExprNodeComparison : public TKestrinExprNode {
 public:
  explicit TKestrinExprNodeComparison(TKestrinDataOperator op) : TKestrinExprNode(op) {}
  // Casts a wide string constant compared with an ANSI string field to
  // bftVarchar.
  void PatchWideStrings() override;
  const TKestrinVariant& GetDataValue() override;
  TKestrinAdvancedFieldType GetDataType() override { return aftBoolean; }
  // An "=" of two plain columns, one of each operator.  10404 / 10405
  // "Ambiguous field reference to '%s'" when the left / right column of the
  // comparison is found on both sides or more than once on one side.
  bool IsJoinCondition(TKestrinExprOperator* left, TKestrinExprOperator* right, int32_t& leftColumn,
                       int32_t& rightColumn) override;

  // Whether the comparison is a column against a constant, and which is
  // which (the column on the left unless `constantLeft`).
  bool IsFieldWithConstant(TKestrinExprNodeField*& field, TKestrinExprNodeConst*& constant,
                           bool& constantLeft) const;

  bool KeepNullResults = true;
};

// The logical predicates: NOT, AND, OR, [NOT] IN (list), [NOT] BETWEEN,
// [NOT] LIKE, IS [NOT] NULL.  Null is "unknown" (see each operator).
class TKestrinExprNodeBoolean : public TKestrinExprNode {
 public:
  explicit TKestrinExprNodeBoolean(TKestrinDataOperator op) : TKestrinExprNode(op) {}
  // 30120 "Not string argument in function '%s'" for LIKE on other types;
  // 30117 "Unknown operator: '%s'".
  const TKestrinVariant& GetDataValue() override;
  void AssignAO(TKestrinExprOperator* op) override;
  void AssignCursor(TKestrinExprCursor* cursor) override;
  TKestrinAdvancedFieldType GetDataType() override { return aftBoolean; }

 private:
  // The truth value, or -1 for unknown.
  int EvaluateLike();
  // Recognises UPPER(ANSI field) LIKE constant, which is matched against
  // the field's text without building its upper-cased copy.
  void DetectUpperLike();
  TKestrinExprNodeField* upperLikeField_ = nullptr;
};

// +, unary -, *, /.  The doADD node adds up all of its children.
class TKestrinExprNodeArithmetic : public TKestrinExprNode {
 public:
  explicit TKestrinExprNodeArithmetic(TKestrinDataOperator op) : TKestrinExprNode(op) {}
  // 30121 "Unknown operator: '%s'"; value errors pass through.
  const TKestrinVariant& GetDataValue() override;
  TKestrinAdvancedFieldType GetDataType() override;
  int32_t GetDataSize() override;
};

// The result of `node` as a truth value: 1 true, 0 false, -1 null.
int TruthOf(const TKestrinVariant& value);

}  // namespace kestrin
