// Record search: the pieces of TKestrinTableData::FindRecord that can be
// looked at on their own.  A search gathers its conditions (index
// conditions on key ranges, expressions a record must satisfy), simplifies
// them per index, picks at most one index range to drive the scan and tests
// the rest on every record the scan delivers.  The table data's FindRecord,
// Locate, FindKey, IsRecordVisible and IsRecordInDistinct are defined in
// KestrinRecordSearch.cpp too.
#pragma once

#include <cstdint>
#include <vector>

#include "db/storage/search/KestrinSearchExpression.h"

namespace kestrin {

class TKestrinBaseIndexManager;
class TKestrinCursorState;
class TKestrinIndexDefs;
class TKestrinTableData;

// The condition list of one search.  Comparisons moved out of expressions
// by ExtractConditionsFromExpressions are given back by
// ReturnConditionsToExpressions, and at the latest when the list goes, so
// that the expressions are whole again however the search ends.
class TKestrinSearchConditions : public TKestrinScanSearchConditionArray {
 public:
  TKestrinSearchConditions() { Items.reserve(8); }
  ~TKestrinSearchConditions();
  TKestrinSearchConditions(const TKestrinSearchConditions&) = delete;
  TKestrinSearchConditions& operator=(const TKestrinSearchConditions&) = delete;

  // Adds a copy of `condition`; 10388 "Invalid scan condition - indexID =
  // %d, count = %d" when it has neither an expression nor an index.
  void AddCondition(const TKestrinScanSearchCondition& condition);
  // Adds an expression condition (nothing for a null expression).
  void AddExpression(TKestrinSearchExpression* expression);
  // Removes condition `itemNo`; 10413 "Invalid item number - ItemNo = %d,
  // ItemCount = %d" when there is none.
  void Delete(int32_t itemNo);
  // Asks every expression condition for the comparisons `indexes` can
  // answer; they are appended as index conditions.
  void ExtractConditionsFromExpressions(const TKestrinIndexDefs& indexes);
  // Gives the extracted comparisons back and drops them from the list.
  void ReturnConditionsToExpressions();

 private:
  // Remembers the values of the conditions appended from position `from`
  // on by an extraction.
  void NoteExtracted(size_t from);

  std::vector<TKestrinSearchExpression*> extractedFrom_;
  std::vector<const uint8_t*> extractedValues_;
};

// True when a record whose key compares with a condition's value as
// `comparison` (<0, 0, >0) satisfies a condition of type `type` (scNone:
// always).
bool ComparisonSatisfies(int comparison, TKestrinSearchCondition type);

// What merging a new index condition into a kept one on the same index
// gives: nothing (both stay), a contradiction (no record can satisfy both),
// or one condition that stands for both.
enum TKestrinMergeResult : uint8_t { mrBoth, mrContradiction, mrMerged };

// The merge table: compares the kept condition's value with the new one's
// over the smaller column count (through index `kept.IndexID`) and decides
// by the two types.  `merged` receives the condition that replaces both on
// mrMerged.  Conditions without a value or with scNone give mrBoth.
TKestrinMergeResult MergeAndCheckSearchConditionsCompatibility(TKestrinBaseIndexManager& indexes,
                                                               const TKestrinScanSearchCondition& kept,
                                                               const TKestrinScanSearchCondition& added,
                                                               TKestrinScanSearchCondition& merged);

// Simplifies the list in place: index conditions merged per index in order
// of first appearance and without duplicates, then the expression
// conditions.  False when the conditions contradict each other (or an
// expression can never hold): the search then finds nothing.
bool OptimizeSearchConditions(TKestrinBaseIndexManager& indexes, TKestrinSearchConditions& conditions);

// The conditions (numbers in the list) that drive the scan: none, one index
// condition, or a lower and an upper bound on one index, the bound met
// first in the search direction first.  An equality on a unique index is
// always taken; otherwise an index range is taken only when it is small
// against a plain walk from the cursor's place (or from the edge with
// `fromTheEnd`).
std::vector<int32_t> ChooseScanConditions(TKestrinTableData& table, const TKestrinCursorState& cursor,
                                          const TKestrinScanSearchConditionArray& conditions, bool forward,
                                          bool fromTheEnd);

}  // namespace kestrin
