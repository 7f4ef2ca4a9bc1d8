// A stand-in for a bound SQL boolean expression, for storage tests and
// benchmarks that search records before the SQL layer exists: a predicate
// over the record ANDed with comparisons of an indexed column with a
// constant, which a search may take out as index conditions and give back.
#pragma once

#include <functional>
#include <stdexcept>
#include <vector>

#include "db/storage/schema/KestrinDefinitions.h"
#include "db/storage/search/KestrinSearchExpression.h"

namespace kestrin {

class TFakeSearchExpression : public TKestrinSearchExpression {
 public:
  using TPredicate = std::function<bool(const uint8_t* record)>;

  // One comparison: what it means on a record (`Holds`) and the index
  // condition that stands for it (a record buffer holding the constant).
  struct TComparison {
    int32_t IndexID = -1;
    TKestrinSearchCondition Type = scEqual;
    std::vector<uint8_t> Value;
    int32_t ColumnCount = 1;
    TPredicate Holds;
  };

  explicit TFakeSearchExpression(TPredicate rest = nullptr) : rest_(std::move(rest)) {}

  TFakeSearchExpression& And(TComparison comparison) {
    comparisons_.push_back({std::move(comparison), false});
    return *this;
  }

  // The i-th comparison added, e.g. to change its constant between
  // searches.
  TComparison& ComparisonAt(size_t i) { return comparisons_[i].first; }

  bool IsIncompatible() const override { return Incompatible; }

  bool IsSatisfiedBy(const uint8_t* record) override {
    ++Evaluations;
    if (rest_ && !rest_(record)) return false;
    for (const auto& [comparison, extracted] : comparisons_)
      if (!extracted && !comparison.Holds(record)) return false;
    return true;
  }

  void ExtractIndexScanConditions(const TKestrinIndexDefs& indexes,
                                  TKestrinScanSearchConditionArray& conditions) override {
    if (FailExtraction) throw std::runtime_error("extraction failed");
    for (auto& [comparison, extracted] : comparisons_) {
      if (extracted || !indexes.GetDefByObjectId(comparison.IndexID)) continue;
      TKestrinScanSearchCondition c;
      c.Type = comparison.Type;
      c.ValueBuffer = comparison.Value.data();
      c.ColumnCount = comparison.ColumnCount;
      c.IndexID = comparison.IndexID;
      conditions.Items.push_back(c);
      extracted = true;
      ++Extracted;
    }
  }

  void ReturnIndexScanConditions() override {
    for (auto& entry : comparisons_) {
      if (entry.second) ++Returned;
      entry.second = false;
    }
  }

  bool Incompatible = false;
  bool FailExtraction = false;
  int Evaluations = 0;
  int Extracted = 0;
  int Returned = 0;

 private:
  TPredicate rest_;
  std::vector<std::pair<TComparison, bool>> comparisons_;
};

}  // namespace kestrin
