// What record search asks of an SQL expression.  The storage layer cannot
// see the SQL layer, so it declares here the little it needs of a parsed,
// bound boolean expression (a filter, a locate's key comparison, a check):
// whether it can ever hold, its value on one record, and the comparisons of
// an indexed column with a constant that an index can answer instead.  The
// SQL layer's expression implements it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/storage/btree/KestrinBTreePage.h"

namespace kestrin {

class TKestrinIndexDefs;
class TKestrinSearchExpression;

// One condition of a record search: either an index condition (Type,
// ValueBuffer - a record buffer holding the compared values in the index's
// key fields, not owned -, ColumnCount leading columns of index IndexID) or
// an expression condition (Expression set, the other fields unused).
struct TKestrinScanSearchCondition {
  TKestrinSearchCondition Type = scNone;
  const uint8_t* ValueBuffer = nullptr;
  int32_t ColumnCount = 0;
  int32_t IndexID = -1;
  TKestrinSearchExpression* Expression = nullptr;
};

// An ordered list of search conditions, owned by one search for its
// duration.  Record search adds the operations that check and edit it.
class TKestrinScanSearchConditionArray {
 public:
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  const TKestrinScanSearchCondition& operator[](int32_t i) const { return Items[static_cast<size_t>(i)]; }
  TKestrinScanSearchCondition& operator[](int32_t i) { return Items[static_cast<size_t>(i)]; }

  std::vector<TKestrinScanSearchCondition> Items;
};

// What an expression tells record search about the records that can
// satisfy it, so that a substring index (or a B-tree index, inside an OR)
// names a superset of them before any record is read:
// - cpAny: nothing is known;
// - cpSubstrings: the text of field FieldNo holds every one of Runs, as the
//   comparison sees it (each taken through the substring index's byte
//   classes);
// - cpKey: the records that index condition Key (an equality on the first
//   column of a B-tree index; its value buffer belongs to the expression
//   until the next plan is asked for) finds;
// - cpAnd / cpOr: every part holds / at least one part holds.
struct TKestrinCandidatePlan {
  enum TKind : uint8_t { cpAny, cpSubstrings, cpKey, cpAnd, cpOr };
  TKind Kind = cpAny;
  int32_t FieldNo = -1;
  std::vector<std::string> Runs;
  TKestrinScanSearchCondition Key;
  std::vector<TKestrinCandidatePlan> Parts;
};

class TKestrinSearchExpression {
 public:
  virtual ~TKestrinSearchExpression() = default;

  // True when no record can satisfy the expression (an `=` of a string
  // column with a constant longer than the column), so a search may give
  // up without reading a record.
  virtual bool IsIncompatible() const = 0;

  // Evaluates the expression on `record`, a record buffer laid out as the
  // records of the table the expression was bound to.  True only when the
  // result is true: false and null both reject the record.
  virtual bool IsSatisfiedBy(const uint8_t* record) = 0;

  // Moves every comparison of a column with a constant that one of
  // `indexes` can answer (the column is the index's first column, see the
  // index-scan rules) out of the expression's top-level AND, or the
  // expression itself when it is a single such comparison, and appends it to
  // `conditions` as an index condition whose ValueBuffer the expression owns
  // until the comparisons are given back.  What remains keeps its meaning
  // for IsSatisfiedBy; an expression emptied this way is true everywhere.
  virtual void ExtractIndexScanConditions(const TKestrinIndexDefs& indexes,
                                          TKestrinScanSearchConditionArray& conditions) = 0;

  // Puts every comparison taken by ExtractIndexScanConditions back where it
  // was and frees their value buffers.  Safe to call when nothing was taken.
  virtual void ReturnIndexScanConditions() = 0;

  // The plan that names the records the expression can hold on (see the
  // plan); cpAny unless the expression knows better.  `indexes` are the
  // table's B-tree indexes.
  virtual TKestrinCandidatePlan CandidatePlan(const TKestrinIndexDefs& indexes) { return {}; }
};

}  // namespace kestrin
