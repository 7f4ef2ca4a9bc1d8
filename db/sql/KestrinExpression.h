// TKestrinExpression: one parsed SQL expression - a search condition or a
// value - with its options and its binding to a cursor or a relational
// operator.  It is what WHERE, HAVING, ON, select-list items, SET and
// VALUES, defaults, cursor filters and locates hold, and what record
// search evaluates record by record (TKestrinSearchExpression), taking
// comparisons that an index can answer out of it for the duration of a
// search.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/sql/KestrinExprBinding.h"
#include "db/sql/KestrinExprNode.h"
#include "db/storage/search/KestrinSearchExpression.h"

namespace kestrin {

class TKestrinLexer;
class TKestrinSQLParams;
class TKestrinExprNodeComparison;
class TKestrinIndexDef;

class TKestrinExpression : public TKestrinSearchExpression {
 public:
  TKestrinExpression();
  // An expression around an existing tree, which it then owns.
  explicit TKestrinExpression(std::unique_ptr<TKestrinExprNode> root);
  ~TKestrinExpression() override;
  TKestrinExpression(const TKestrinExpression&) = delete;
  TKestrinExpression& operator=(const TKestrinExpression&) = delete;

  // Parses a search condition from the lexer's current token; the lexer
  // then stands on the first token after it.  30118 "Unexpected end of SQL
  // command found at line %d, column %d" without a token, 30066 "Boolean
  // expression expected, but '%s' found at line %d, column %d" when the
  // tokens start no condition, and the parser's errors.  Nested ANDs under
  // a top-level AND are lifted into it.
  void ParseForBooleanExpression(TKestrinLexer& lexer);
  // Parses one value expression: 30136 without a token, 30064
  // "Unexpected token '%s' found at line %d, column %d" when the tokens
  // start no value.
  void ParseForValueExpression(TKestrinLexer& lexer);
  // Binds `cursor`, takes the two options and parses `text` (no
  // parameters) as a search condition that must use every token of it.
  // 30119 "Blank SQL command" for text without tokens, 30064 for tokens
  // left after the condition.
  void ParseForFilter(TKestrinExprCursor* cursor, const std::string& text, bool ignoreCase,
                      bool partialLength);
  // Builds without parsing an equality of each field named in
  // `fieldNames` (separated by ";") with its key value, ANDed when there
  // are several; nulls equal nulls here.  30112 "Count of FieldNames (%d)
  // not equal counts of KeyValues (%d)".
  void ParseForLocate(TKestrinExprCursor* cursor, const std::string& fieldNames,
                      const std::vector<const TKestrinVariant*>& keyValues, bool ignoreCase,
                      bool partialLength);

  // The root's result; a null result reads as false unless `keepNull`.
  // 30110 "Value is Null" for an empty expression.
  const TKestrinVariant& GetValue(bool keepNull);
  // The root's result as a truth value (null is false); 30110 when empty.
  bool GetResult();

  bool IsAggregated() const { return root_ && root_->IsAggregated(); }
  void Init();
  void Accumulate();
  TKestrinAdvancedFieldType GetDataType() { return root_ ? root_->GetDataType() : aftUnknown; }
  int32_t GetDataSize() { return root_ ? root_->GetDataSize() : 0; }
  int32_t GetPrecision() { return root_ ? root_->GetPrecision() : 0; }

  // Bind the field nodes, then adjust constants to their types.
  void AssignAO(TKestrinExprOperator* op);
  void AssignCursor(TKestrinExprCursor* cursor);
  void AssignCursorBuffer(const uint8_t* buffer);

  bool IsEmpty() const { return !root_; }
  bool IsField() const;
  bool IsConst() const;
  // The qualifier and name of a single-field expression; 30198 "Node is
  // not field" otherwise.
  void GetFieldInfo(std::string& tableName, std::string& fieldName) const;
  TKestrinExprNode* Root() const { return root_.get(); }

  // Moves the parts of the condition to the lowest operators of the tree
  // under `op` that have all their columns: unless `having`, first into the
  // inputs `op` lets parts pass to (recursively), then into `op` itself.
  // Of a top-level AND each part that `op` can bind goes into a new AND
  // that becomes `op`'s filter (SetFilter); another condition goes whole
  // when it can.  What no operator takes stays here; an emptied condition
  // becomes empty.
  void ApplyFilterParts(TKestrinExprOperator* op, bool having);

  // Joins `other`'s condition to this one with AND (the parts of either
  // AND become parts of one top-level AND); `other` is left empty.
  void AndWith(TKestrinExpression& other);
  // The field nodes of the tree, for renaming columns before binding.
  const std::vector<TKestrinExprNodeField*>& FieldNodes() { return Fields(); }

  // Takes every "=" between a column of `left` and a column of `right` out
  // of the top-level AND (or the condition itself when it is one) and
  // appends the pair's column numbers; an emptied condition becomes empty.
  // A column may be paired more than once (a.n = b.n and a.m = b.n): the
  // join matches a row only where that column equals every value paired
  // with it, nulls matching nulls.  10404 / 10405 for an ambiguous column
  // (IsJoinCondition).
  void ExtractJoinConditions(TKestrinExprOperator* left, TKestrinExprOperator* right,
                             std::vector<int32_t>& leftColumns, std::vector<int32_t>& rightColumns);

  // Record search.  IsSatisfiedBy reads the fields from `record` for that
  // evaluation only.
  bool IsIncompatible() const override;
  bool IsSatisfiedBy(const uint8_t* record) override;
  void ExtractIndexScanConditions(const TKestrinIndexDefs& indexes,
                                  TKestrinScanSearchConditionArray& conditions) override;
  void ReturnIndexScanConditions() override;
  // The records the condition can hold on (KestrinExprCandidates.cpp): the
  // texts LIKE, UPPER(...) LIKE and "=" require of an 8-bit text column,
  // and the "=" of a column that leads one of `indexes` with a constant,
  // under AND and OR.  Key value buffers live until the next call.
  TKestrinCandidatePlan CandidatePlan(const TKestrinIndexDefs& indexes) override;

  // Parse options: case-insensitive and partial-length comparisons, and
  // SQL null semantics for comparisons.
  bool IgnoreCase = false;
  bool PartialLength = false;
  bool KeepNullResults = true;
  // Passed on to subqueries and LASTAUTOINC.
  bool InMemory = true;
  std::string DatabaseName;
  std::string SessionName;
  const TKestrinSQLParams* Params = nullptr;
  TKestrinExprSession* Session = nullptr;

 private:
  void Parse(TKestrinLexer& lexer, bool boolean);
  void MoveAndNodesToRoot();
  // The comparisons planning may take: the root when it is one, else the
  // comparisons directly under a root AND.
  std::vector<TKestrinExprNodeComparison*> TopLevelComparisons() const;
  // Detaches `node` (the root or a child of the root AND) from the tree and
  // gives it to the caller with its former place (-1 for the root).
  std::unique_ptr<TKestrinExprNode> DetachTopLevel(TKestrinExprNode* node, int32_t& position);
  // Whether `comparison` can be answered by `index` (see the header).
  bool CanUseIndex(const TKestrinExprNodeComparison& comparison, const TKestrinIndexDef& index) const;
  // Appends the index conditions of `comparison` on `index`; false when
  // its constant does not convert to the column's type.
  bool AddAsIndexScanCondition(const TKestrinExprNodeComparison& comparison, const TKestrinIndexDef& index,
                               TKestrinScanSearchConditionArray& conditions);
  // The plan of one node of the tree (KestrinExprCandidates.cpp).
  TKestrinCandidatePlan NodePlan(TKestrinExprNode& node, const TKestrinIndexDefs& indexes);
  TKestrinCandidatePlan KeyPlan(TKestrinExprNodeComparison& comparison, const TKestrinIndexDefs& indexes);
  // Takes `node` out of the tree, keeping it to be given back.
  void RemoveExtractedNode(TKestrinExprNode* node);

  // The field nodes of the tree as it is now (collected again after the
  // tree changed), which IsSatisfiedBy points at each record.
  const std::vector<TKestrinExprNodeField*>& Fields();
  void TreeChanged() { fieldsKnown_ = false; }

  TKestrinExprCursor* cursor_ = nullptr;
  std::unique_ptr<TKestrinExprNode> root_;
  std::vector<TKestrinExprNodeField*> fields_;
  bool fieldsKnown_ = false;
  TKestrinVariant false_;

  // Comparisons taken out by ExtractIndexScanConditions, in order, with
  // their place under the root AND (-1: they were the root), and the value
  // buffers of their index conditions.
  struct TExtractedNode {
    std::unique_ptr<TKestrinExprNode> Node;
    int32_t Position;
  };
  std::vector<TExtractedNode> extracted_;
  std::vector<std::unique_ptr<uint8_t[]>> valueBuffers_;
  // The value buffers of the last candidate plan's key conditions.
  std::vector<std::unique_ptr<uint8_t[]>> candidateBuffers_;
};

}  // namespace kestrin
