// Record search: gathering a search's conditions, simplifying them per
// index, choosing the index range (if any) that drives the scan, the four
// ways of scanning, and the table data's FindRecord, Locate, FindKey and
// visibility tests built on them.
#include "db/storage/search/KestrinRecordSearch.h"

#include <algorithm>
#include <mutex>

#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/search/KestrinSubstringSearch.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

// ---------------------------------------------------------------------------
// TKestrinSearchConditions

TKestrinSearchConditions::~TKestrinSearchConditions() {
  try {
    ReturnConditionsToExpressions();
  } catch (...) {
    // Giving comparisons back only frees what the expressions took.
  }
}

void TKestrinSearchConditions::AddCondition(const TKestrinScanSearchCondition& condition) {
  if (!condition.Expression && condition.IndexID < 0)
    throw EKestrinException(codes::kInvalidScanConditionIndexIDCount,
                            "Invalid scan condition - indexID = %d, count = %d", condition.IndexID,
                            condition.ColumnCount);
  Items.push_back(condition);
}

void TKestrinSearchConditions::AddExpression(TKestrinSearchExpression* expression) {
  if (!expression) return;
  TKestrinScanSearchCondition condition;
  condition.Expression = expression;
  Items.push_back(condition);
}

void TKestrinSearchConditions::Delete(int32_t itemNo) {
  if (itemNo < 0 || itemNo >= Count())
    throw EKestrinException(codes::kInvalidItemNumberItemNoInDelete,
                            "Invalid item number - ItemNo = %d, ItemCount = %d", itemNo, Count());
  Items.erase(Items.begin() + itemNo);
}

void TKestrinSearchConditions::ExtractConditionsFromExpressions(const TKestrinIndexDefs& indexes) {
  int32_t count = Count();
  for (int32_t i = 0; i < count; ++i) {
    TKestrinSearchExpression* expression = Items[static_cast<size_t>(i)].Expression;
    if (!expression || std::find(extractedFrom_.begin(), extractedFrom_.end(), expression) != extractedFrom_.end())
      continue;
    // Listed first, so that even a failing extraction is given back.
    extractedFrom_.push_back(expression);
    size_t before = Items.size();
    TKestrinOnExit note([&] { NoteExtracted(before); });
    expression->ExtractIndexScanConditions(indexes, *this);
  }
}

void TKestrinSearchConditions::NoteExtracted(size_t from) {
  for (size_t i = from; i < Items.size(); ++i) extractedValues_.push_back(Items[i].ValueBuffer);
}

void TKestrinSearchConditions::ReturnConditionsToExpressions() {
  if (extractedFrom_.empty()) return;
  // The extracted conditions' values belong to their expressions and go
  // with them; the conditions the search was given stay.
  std::erase_if(Items, [&](const TKestrinScanSearchCondition& c) {
    return !c.Expression &&
           std::find(extractedValues_.begin(), extractedValues_.end(), c.ValueBuffer) != extractedValues_.end();
  });
  extractedValues_.clear();
  std::vector<TKestrinSearchExpression*> expressions;
  expressions.swap(extractedFrom_);
  for (TKestrinSearchExpression* expression : expressions) expression->ReturnIndexScanConditions();
}

// ---------------------------------------------------------------------------
// Merging index conditions

namespace {

// What one cell of the merge table says.
enum TMergeOutcome : uint8_t { moEmpty, moKept, moNew, moShorter, moLonger, moLongerEqual, moBoth };

bool IsLowerBound(TKestrinSearchCondition type) { return type == scGreater || type == scGreaterEqual; }
bool IsUpperBound(TKestrinSearchCondition type) { return type == scLower || type == scLowerEqual; }

// The merge table.  `s` compares the kept value with the new one over the
// smaller column count.  Where an equality on fewer columns meets a strict
// bound on more columns with the same leading values (a = 5 against
// (a, b) < (5, 3)), records satisfy both, so both stay.
TMergeOutcome MergeOutcome(TKestrinSearchCondition kept, TKestrinSearchCondition added, int s, int32_t keptCount,
                           int32_t addedCount) {
  const bool keptMax = keptCount >= addedCount, keptMin = keptCount <= addedCount;
  const bool addedMax = addedCount >= keptCount, addedMin = addedCount <= keptCount;
  const bool equalShorterThanBound = s == 0 && (kept == scEqual ? keptCount < addedCount : addedCount < keptCount);
  switch (kept) {
    case scEqual:
      switch (added) {
        case scEqual: return s != 0 ? moEmpty : moLonger;
        case scLower: return s < 0 ? moKept : (equalShorterThanBound ? moBoth : moEmpty);
        case scGreater: return s > 0 ? moKept : (equalShorterThanBound ? moBoth : moEmpty);
        case scLowerEqual: return s > 0 ? moEmpty : (s < 0 || keptMax ? moKept : moBoth);
        case scGreaterEqual: return s < 0 ? moEmpty : (s > 0 || keptMax ? moKept : moBoth);
        default: return moBoth;
      }
    case scLower:
      switch (added) {
        case scEqual: return s > 0 ? moNew : (equalShorterThanBound ? moBoth : moEmpty);
        case scLower: return s < 0 ? moKept : (s == 0 ? moShorter : moNew);
        case scGreater: return s <= 0 ? moEmpty : moBoth;
        case scLowerEqual: return s <= 0 ? moKept : moNew;
        case scGreaterEqual: return s < 0 || (s == 0 && keptMin) ? moEmpty : moBoth;
        default: return moBoth;
      }
    case scGreater:
      switch (added) {
        case scEqual: return s < 0 ? moNew : (equalShorterThanBound ? moBoth : moEmpty);
        case scLower: return s >= 0 ? moEmpty : moBoth;
        case scGreater: return s > 0 ? moKept : (s < 0 ? moNew : moShorter);
        case scLowerEqual: return s > 0 || (s == 0 && keptMin) ? moEmpty : moBoth;
        case scGreaterEqual: return s >= 0 ? moKept : moNew;
        default: return moBoth;
      }
    case scLowerEqual:
      switch (added) {
        case scEqual: return s < 0 ? moEmpty : (s > 0 || addedMax ? moNew : moBoth);
        case scLower: return s < 0 ? moKept : (s > 0 ? moNew : moBoth);
        case scGreater: return s < 0 || (s == 0 && addedMin) ? moEmpty : moBoth;
        case scLowerEqual: return s < 0 ? moKept : (s == 0 ? moLonger : moNew);
        case scGreaterEqual: return s < 0 ? moEmpty : (s == 0 && keptCount == addedCount ? moLongerEqual : moBoth);
        default: return moBoth;
      }
    case scGreaterEqual:
      switch (added) {
        case scEqual: return s > 0 ? moEmpty : (s < 0 || addedMax ? moNew : moBoth);
        case scLower: return s > 0 || (s == 0 && addedMin) ? moEmpty : moBoth;
        case scGreater: return s <= 0 ? moNew : moKept;
        case scLowerEqual: return s > 0 ? moEmpty : (s == 0 && keptCount == addedCount ? moLongerEqual : moBoth);
        case scGreaterEqual: return s > 0 ? moKept : (s < 0 ? moNew : moLonger);
        default: return moBoth;
      }
    default:
      return moBoth;
  }
}

// The number of leading index columns a condition constrains (0 or more
// than the index has = all of them).
int32_t ConstrainedColumns(const TKestrinScanSearchCondition& condition, TKestrinBTreeIndex& index) {
  int32_t parts = index.KeyRef().PartCount();
  return condition.ColumnCount > 0 && condition.ColumnCount < parts ? condition.ColumnCount : parts;
}

// True when the record's key relates to the condition's value as the
// condition's type says (an index condition of `index`).
bool KeySatisfies(TKestrinBTreeIndex& index, const TKestrinScanSearchCondition& condition, const uint8_t* record) {
  if (condition.Type == scNone || !condition.ValueBuffer) return true;
  return ComparisonSatisfies(index.CompareRecordBuffersByIndex(record, condition.ValueBuffer, condition.ColumnCount),
                             condition.Type);
}

}  // namespace

bool ComparisonSatisfies(int comparison, TKestrinSearchCondition type) {
  switch (type) {
    case scEqual: return comparison == 0;
    case scLower: return comparison < 0;
    case scGreater: return comparison > 0;
    case scLowerEqual: return comparison <= 0;
    case scGreaterEqual: return comparison >= 0;
    default: return true;
  }
}

TKestrinMergeResult MergeAndCheckSearchConditionsCompatibility(TKestrinBaseIndexManager& indexes,
                                                               const TKestrinScanSearchCondition& kept,
                                                               const TKestrinScanSearchCondition& added,
                                                               TKestrinScanSearchCondition& merged) {
  if (!kept.ValueBuffer || !added.ValueBuffer || kept.Type == scNone || added.Type == scNone) return mrBoth;
  TKestrinBTreeIndex& index = *indexes.OpenIndex(kept.IndexID);
  int32_t keptCount = ConstrainedColumns(kept, index), addedCount = ConstrainedColumns(added, index);
  int32_t shorter = std::min(keptCount, addedCount), longer = std::max(keptCount, addedCount);
  int s = index.CompareRecordBuffersByIndex(kept.ValueBuffer, added.ValueBuffer, shorter);
  auto take = [&](const TKestrinScanSearchCondition& c, int32_t columns) {
    merged = c;
    merged.ColumnCount = columns;
    return mrMerged;
  };
  switch (MergeOutcome(kept.Type, added.Type, s, keptCount, addedCount)) {
    case moEmpty: return mrContradiction;
    case moKept: return take(kept, keptCount);
    case moNew: return take(added, addedCount);
    case moShorter: return take(keptCount == shorter ? kept : added, shorter);
    case moLonger: return take(keptCount == longer ? kept : added, longer);
    case moLongerEqual:
      take(keptCount == longer ? kept : added, longer);
      merged.Type = scEqual;
      return mrMerged;
    case moBoth: return mrBoth;
  }
  return mrBoth;
}

bool OptimizeSearchConditions(TKestrinBaseIndexManager& indexes, TKestrinSearchConditions& conditions) {
  std::vector<TKestrinScanSearchCondition> result, expressions;
  std::vector<int32_t> indexIDs;
  result.reserve(conditions.Items.size());
  for (const TKestrinScanSearchCondition& c : conditions.Items) {
    if (c.Expression) {
      if (c.Expression->IsIncompatible()) return false;
      expressions.push_back(c);
    } else if (std::find(indexIDs.begin(), indexIDs.end(), c.IndexID) == indexIDs.end()) {
      indexIDs.push_back(c.IndexID);
    }
  }
  for (int32_t indexID : indexIDs) {
    const size_t first = result.size();
    for (const TKestrinScanSearchCondition& c : conditions.Items) {
      if (c.Expression || c.IndexID != indexID) continue;
      bool merged = false;
      for (size_t k = first; k < result.size() && !merged; ++k) {
        TKestrinScanSearchCondition replacement;
        switch (MergeAndCheckSearchConditionsCompatibility(indexes, result[k], c, replacement)) {
          case mrContradiction: return false;
          case mrMerged:
            result[k] = replacement;
            merged = true;
            break;
          case mrBoth: break;
        }
      }
      if (!merged) result.push_back(c);
    }
    // Duplicates: same type, same column count, equal values.
    for (size_t i = first; i < result.size(); ++i) {
      for (size_t j = result.size() - 1; j > i; --j) {
        const TKestrinScanSearchCondition &a = result[i], &b = result[j];
        if (a.Type != scNone && a.Type == b.Type && a.ColumnCount == b.ColumnCount && a.ValueBuffer &&
            b.ValueBuffer &&
            indexes.OpenIndex(indexID)->CompareRecordBuffersByIndex(a.ValueBuffer, b.ValueBuffer, a.ColumnCount) == 0)
          result.erase(result.begin() + static_cast<std::ptrdiff_t>(j));
      }
    }
  }
  result.insert(result.end(), expressions.begin(), expressions.end());
  conditions.Items = std::move(result);
  return true;
}

// ---------------------------------------------------------------------------
// Choosing the scan conditions

std::vector<int32_t> ChooseScanConditions(TKestrinTableData& table, const TKestrinCursorState& cursor,
                                          const TKestrinScanSearchConditionArray& conditions, bool forward,
                                          bool fromTheEnd) {
  std::vector<int32_t> candidates;
  for (int32_t i = 0; i < conditions.Count(); ++i)
    if (!conditions[i].Expression) candidates.push_back(i);
  if (candidates.empty()) return {};
  const TKestrinIndexDefs& defs = table.IndexDefs();
  const TKestrinFieldDefs& fields = table.FieldDefs();

  // An equality on a unique index finds at most one record.
  for (int32_t i : candidates) {
    const TKestrinScanSearchCondition& c = conditions[i];
    auto* def = static_cast<const TKestrinIndexDef*>(defs.GetDefByObjectId(c.IndexID));
    if (c.Type != scEqual || !def || def->GetColumnCount() == 0) continue;
    if (def->Unique || def->Primary) return {i};
    const TKestrinMetaObjectDef* first = fields.GetDefByName(def->GetIndexColumn(0)->Name);
    if (first && IsAutoincFieldType(static_cast<const TKestrinFieldDef*>(first)->AdvancedFieldType)) return {i};
  }
  if (candidates.size() == 1 && conditions[candidates[0]].IndexID == cursor.IndexID) return {candidates[0]};

  // The smallest range: a lower and an upper bound on one index together,
  // any other condition alone.
  int64_t recordCount = table.InternalGetRecordCount();
  std::vector<int32_t> best;
  int64_t bestEstimate = recordCount;
  for (size_t k = 0; k < candidates.size();) {
    const TKestrinScanSearchCondition& a = conditions[candidates[k]];
    std::vector<int32_t> range{candidates[k]};
    if (k + 1 < candidates.size()) {
      const TKestrinScanSearchCondition& b = conditions[candidates[k + 1]];
      if (b.IndexID == a.IndexID && ((IsLowerBound(a.Type) && IsUpperBound(b.Type)) ||
                                     (IsUpperBound(a.Type) && IsLowerBound(b.Type))))
        range.push_back(candidates[k + 1]);
    }
    k += range.size();
    const TKestrinScanSearchCondition& b = conditions[range.back()];
    if (!defs.GetDefByObjectId(a.IndexID))
      throw EKestrinException(codes::kPointerNilInChooseScanConditions, "Pointer is nil");
    int64_t estimate = table.IndexManager()->OpenIndex(a.IndexID)->GetApproxRangeRecordCount(
        cursor.SessionID, a, b, recordCount);
    if (estimate < bestEstimate) {
      best = std::move(range);
      bestEstimate = estimate;
    }
  }
  if (best.empty()) return {candidates[0]};
  // A range is walked only when it is small against a plain walk: the
  // square root of the table when its records must be reordered into the
  // cursor's index, of a fifth of the records left when the cursor walks in
  // record order.
  double limit;
  if (cursor.IndexID >= 0) {
    limit = static_cast<double>(recordCount);
  } else {
    int64_t place = fromTheEnd || !cursor.OnRecord()
                        ? (forward ? 0 : recordCount)
                        : std::max<int64_t>(0, table.RecordManager()->GetApproximateRecNo(cursor.RecordID));
    int64_t left = forward ? recordCount - place : place;
    limit = static_cast<double>(left) / 5;
  }
  if (static_cast<double>(bestEstimate) * static_cast<double>(bestEstimate) > limit) return {};
  if (best.size() == 2 &&
      (TKestrinBTreeIndex::CompareConditions(conditions[best[0]], conditions[best[1]]) < 0) != forward)
    std::swap(best[0], best[1]);
  return best;
}

// ---------------------------------------------------------------------------
// Scanning

// One scan over the table for a search whose conditions are simplified and
// whose scan conditions are chosen.  Without scan conditions, `candidates`
// (when given) are the slots of the only records that can pass.
class TKestrinRecordScan {
 public:
  TKestrinRecordScan(TKestrinTableData& table, TKestrinCursorState& cursor,
                     const TKestrinScanSearchConditionArray& conditions, const std::vector<int32_t>& chosen,
                     TKestrinRecordBitmap* bitmap, bool forward, bool fromTheEnd,
                     const TKestrinSlotList* candidates = nullptr)
      : table_(table),
        cursor_(cursor),
        conditions_(conditions),
        chosen_(chosen),
        candidates_(candidates),
        bitmap_(bitmap),
        forward_(forward),
        atEdge_(fromTheEnd || (forward ? cursor.BeforeFirst : cursor.AfterLast)),
        pastEdge_(!fromTheEnd && (forward ? cursor.AfterLast : cursor.BeforeFirst)),
        record_(static_cast<size_t>(table.RecordBufferSize())) {
    for (int32_t i : chosen_)
      if (i < 0 || i >= conditions_.Count())
        throw EKestrinException(codes::kInvalidConditionNumberCount,
                                "Invalid condition number = %d, count = %d", i, conditions_.Count());
    for (int32_t i = 0; i < conditions_.Count(); ++i) {
      const TKestrinScanSearchCondition& c = conditions_[i];
      if (std::find(chosen_.begin(), chosen_.end(), i) != chosen_.end()) continue;
      tests_.push_back(
          {&c, c.Expression ? nullptr : OpenIndex(c.IndexID, codes::kPointerNilInChooseScanConditions)});
    }
  }

  // The found record's id (false with a bitmap, which receives them all).
  bool Run(TKestrinRecordID& id) {
    if (pastEdge_) return false;
    if (chosen_.empty()) return candidates_ ? ScanCandidates(id) : WalkInCursorOrder(id);
    int32_t scanIndex = conditions_[chosen_[0]].IndexID;
    if (scanIndex == cursor_.IndexID) return ScanCursorIndex(id);
    return cursor_.IndexID < 0 ? ScanIntoRecordOrder(id) : ScanIntoIndexOrder(id);
  }

 private:
  struct TTest {
    const TKestrinScanSearchCondition* condition;
    TKestrinBTreeIndex* index;
  };

  TKestrinBTreeIndex* OpenIndex(int32_t indexID, int32_t errorCode) {
    if (!table_.IndexManager() || !table_.IndexDefs().GetDefByObjectId(indexID))
      throw EKestrinException(errorCode, "Pointer is nil");
    return table_.IndexManager()->OpenIndex(indexID);
  }
  bool NeedsRecord() const { return !tests_.empty() || static_cast<bool>(cursor_.AcceptRecord); }
  bool Read(const TKestrinRecordID& id) { return table_.ReadRecord(cursor_.SessionID, id, record_.data()); }

  // Every condition the scan does not guarantee, in list order, then the
  // dataset's callback.
  bool Passes(const uint8_t* record) const {
    for (const TTest& test : tests_) {
      const TKestrinScanSearchCondition& c = *test.condition;
      if (c.Expression ? !c.Expression->IsSatisfiedBy(record) : !KeySatisfies(*test.index, c, record)) return false;
    }
    return !cursor_.AcceptRecord || cursor_.AcceptRecord(record);
  }
  // Hands on a passing record: into the bitmap (and on), or as the result.
  bool Deliver(const TKestrinRecordID& found, TKestrinRecordID& id) {
    if (bitmap_) {
      bitmap_->Add(found);
      return false;
    }
    id = found;
    return true;
  }

  // No scan condition: every record in the cursor's order from its place.
  bool WalkInCursorOrder(TKestrinRecordID& id) {
    TKestrinNavigationInfo nav;
    nav.SessionID = cursor_.SessionID;
    nav.GetRecordMode = forward_ ? grmNext : grmPrior;
    nav.IndexID = cursor_.IndexID;
    nav.RecordID = cursor_.RecordID;
    nav.RecordBuffer = record_.data();
    nav.BeforeFirst = atEdge_ && forward_;
    nav.AfterLast = atEdge_ && !forward_;
    for (;;) {
      table_.StepInCursorOrder(cursor_, nav);
      if (nav.GetRecordResult != grrOK) return false;
      if (Passes(record_.data()) && Deliver(nav.RecordID, id)) return true;
    }
  }

  // Runs the index's conditional scan between the chosen bounds, from the
  // cursor's record (`fromCursor`) or from the range's edge, and calls
  // visit(id) for each record the scan delivers until it returns true.
  template <typename Visit>
  bool ScanRange(TKestrinBTreeIndex& index, bool fromCursor, bool forward, Visit&& visit) {
    const TKestrinScanSearchCondition* start = &conditions_[chosen_[0]];
    const TKestrinScanSearchCondition* end = chosen_.size() > 1 ? &conditions_[chosen_[1]] : nullptr;
    auto info = index.CreateSearchInfo();
    TKestrinRecordID at = cursor_.RecordID;
    std::vector<uint8_t> current;
    if (fromCursor) {
      current.resize(record_.size());
      if (!table_.ReadRecord(cursor_.SessionID, at, current.data())) return false;
    }
    bool restart = !fromCursor;
    while (index.FindRecord(cursor_.SessionID, restart, forward, start, end, current.data(), at, info.get())) {
      restart = false;
      if (visit(at)) return true;
    }
    return false;
  }

  // The scan runs on the cursor's own index: its order is the cursor's.
  bool ScanCursorIndex(TKestrinRecordID& id) {
    TKestrinBTreeIndex* index = OpenIndex(cursor_.IndexID, codes::kPointerNilInChooseScanConditions);
    return ScanRange(*index, !atEdge_, forward_, [&](const TKestrinRecordID& found) {
      if (NeedsRecord() && (!Read(found) || !Passes(record_.data()))) return false;
      return Deliver(found, id);
    });
  }

  // Every record of the range; only those that pass when `test`.  With
  // `records`, a copy of each goes there too.
  std::vector<TKestrinRecordID> CollectRange(bool test, std::vector<std::vector<uint8_t>>* records) {
    TKestrinBTreeIndex* index =
        OpenIndex(conditions_[chosen_[0]].IndexID, codes::kPointerNilInChooseScanConditions);
    std::vector<TKestrinRecordID> found;
    bool read = records || (test && NeedsRecord());
    // The chosen bounds are ordered for the search direction.
    ScanRange(*index, false, forward_, [&](const TKestrinRecordID& at) {
      if (read && !Read(at)) return false;
      if (test && NeedsRecord() && !Passes(record_.data())) return false;
      found.push_back(at);
      if (records) records->push_back(record_);
      return false;
    });
    return found;
  }

  // The scan runs on another index and the cursor walks in record order.
  // Looking for one record, the range's records are tested in record order
  // from the cursor's place only until one passes.
  bool ScanIntoRecordOrder(TKestrinRecordID& id) {
    std::vector<TKestrinRecordID> found = CollectRange(bitmap_ != nullptr, nullptr);
    auto before = [&](const TKestrinRecordID& a, const TKestrinRecordID& b) {
      return table_.CompareRecordID(a, b) < 0;
    };
    std::sort(found.begin(), found.end(), before);
    return TakeNext(found, id, bitmap_ == nullptr, [&](size_t i) {
      return forward_ ? before(cursor_.RecordID, found[i]) : before(found[i], cursor_.RecordID);
    });
  }

  // The records a substring index named, in slot order (which is record
  // order), each tested against every condition.
  bool ScanCandidates(TKestrinRecordID& id) {
    std::vector<TKestrinRecordID> found;
    found.reserve(candidates_->size());
    for (uint32_t slot : *candidates_) found.push_back({static_cast<int32_t>(slot), 0});
    if (cursor_.IndexID >= 0 || bitmap_) {
      std::vector<std::vector<uint8_t>> records;
      std::vector<TKestrinRecordID> passed;
      for (const TKestrinRecordID& at : found) {
        if (!Read(at) || !Passes(record_.data())) continue;
        passed.push_back(at);
        if (cursor_.IndexID >= 0) records.push_back(record_);
      }
      if (cursor_.IndexID >= 0) return PlaceInIndexOrder(passed, records, id);
      for (const TKestrinRecordID& at : passed) bitmap_->Add(at);
      return false;
    }
    return TakeNext(found, id, true, [&](size_t i) {
      return forward_ ? table_.CompareRecordID(cursor_.RecordID, found[i]) < 0
                      : table_.CompareRecordID(found[i], cursor_.RecordID) < 0;
    });
  }

  // The scan runs on another index and the cursor walks its own index: the
  // records found are put in that index's order by their positions in it.
  bool ScanIntoIndexOrder(TKestrinRecordID& id) {
    std::vector<std::vector<uint8_t>> records;
    std::vector<TKestrinRecordID> found = CollectRange(true, &records);
    return PlaceInIndexOrder(found, records, id);
  }

  // Records that passed, with a copy of each, put in the order of the
  // cursor's index, and taken from there as TakeNext does.
  bool PlaceInIndexOrder(const std::vector<TKestrinRecordID>& found,
                         const std::vector<std::vector<uint8_t>>& records, TKestrinRecordID& id) {
    TKestrinBTreeIndex* order = OpenIndex(cursor_.IndexID, codes::kPointerNilInDetachTopLevel);
    struct TPlaced {
      TKestrinKeyPath path;
      TKestrinRecordID id;
    };
    std::vector<TPlaced> placed;
    placed.reserve(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
      TPlaced p{{}, found[i]};
      if (order->GetIndexPosition(cursor_.SessionID, found[i], records[i].data(), p.path))
        placed.push_back(std::move(p));
    }
    std::sort(placed.begin(), placed.end(),
              [](const TPlaced& a, const TPlaced& b) { return a.path.Compare(b.path) < 0; });
    TKestrinKeyPath here;
    if (!atEdge_ && !bitmap_ &&
        (!Read(cursor_.RecordID) ||
         !order->GetIndexPosition(cursor_.SessionID, cursor_.RecordID, record_.data(), here)))
      return false;
    std::vector<TKestrinRecordID> ordered;
    ordered.reserve(placed.size());
    for (const TPlaced& p : placed) ordered.push_back(p.id);
    return TakeNext(ordered, id, false, [&](size_t i) {
      int c = placed[i].path.Compare(here);
      return forward_ ? c > 0 : c < 0;
    });
  }

  // From records in the cursor's order: all of them into the bitmap, or the
  // first (forward) or last (backward) of those beyond the cursor's place
  // (afterCursor(i) tells whether ordered[i] is) that passes the tests when
  // `untested`.
  template <typename AfterCursor>
  bool TakeNext(const std::vector<TKestrinRecordID>& ordered, TKestrinRecordID& id, bool untested,
                AfterCursor&& afterCursor) {
    if (bitmap_) {
      for (const TKestrinRecordID& found : ordered) bitmap_->Add(found);
      return false;
    }
    size_t n = ordered.size();
    for (size_t k = 0; k < n; ++k) {
      size_t i = forward_ ? k : n - 1 - k;
      if (!atEdge_ && !afterCursor(i)) continue;
      if (untested && NeedsRecord() && (!Read(ordered[i]) || !Passes(record_.data()))) continue;
      id = ordered[i];
      return true;
    }
    return false;
  }

  TKestrinTableData& table_;
  TKestrinCursorState& cursor_;
  const TKestrinScanSearchConditionArray& conditions_;
  const std::vector<int32_t>& chosen_;
  const TKestrinSlotList* candidates_;
  TKestrinRecordBitmap* bitmap_;
  const bool forward_;
  // The search starts at the start (end) of the cursor's order, or cannot
  // go anywhere because the cursor already stands past that end.
  const bool atEdge_;
  const bool pastEdge_;
  std::vector<TTest> tests_;
  std::vector<uint8_t> record_;
};

// ---------------------------------------------------------------------------
// The table data's search operations

namespace {

// A range key or FindKey buffer must be a whole record buffer of the table.
void CheckKeyBuffer(const std::vector<uint8_t>& key, int32_t recordSize, int32_t indexID, int32_t columns) {
  if (static_cast<int64_t>(key.size()) < recordSize)
    throw EKestrinException(codes::kInvalidScanConditionIndexIDCount,
                            "Invalid scan condition - indexID = %d, count = %d", indexID, columns);
}

TKestrinScanSearchCondition IndexCondition(TKestrinSearchCondition type, const uint8_t* value, int32_t columns,
                                           int32_t indexID) {
  TKestrinScanSearchCondition c;
  c.Type = type;
  c.ValueBuffer = value;
  c.ColumnCount = columns;
  c.IndexID = indexID;
  return c;
}

}  // namespace

bool TKestrinTableData::FindRecord(TKestrinCursorState& cursor, TKestrinSearchExpression* expression,
                                   const TKestrinScanSearchCondition* condition, TKestrinRecordBitmap* bitmap,
                                   TKestrinRecordID& id, bool forward, bool fromTheEnd) {
  std::lock_guard guard(lock_);
  if (!recordManager_ || recordManager_->GetRecordCount() == 0 || !indexManager_) return false;
  // One condition on the index of a cursor that sees every record, searched
  // from the edge (FindKey): the index's own scan finds the record with
  // nothing to gather, simplify or choose.
  if (condition && !expression && !bitmap && fromTheEnd && condition->IndexID >= 0 &&
      condition->IndexID == cursor.IndexID && !cursor.IsViewRestricted()) {
    if (!IndexDefs().GetDefByObjectId(condition->IndexID))
      throw EKestrinException(codes::kPointerNilInChooseScanConditions, "Pointer is nil");
    TKestrinBTreeSearchInfo info;
    return indexManager_->OpenIndex(condition->IndexID)
        ->FindRecord(cursor.SessionID, true, forward, condition, nullptr, nullptr, id, &info);
  }
  TKestrinSearchConditions conditions;
  if (condition) conditions.AddCondition(*condition);
  conditions.AddExpression(expression);
  conditions.AddExpression(cursor.SQLFilter);
  conditions.AddExpression(cursor.Filter);
  std::vector<uint8_t> previous;
  if (cursor.IndexID >= 0) {
    const TKestrinCursorRange& range = cursor.Range;
    if (range.Applied && !range.StartKey.empty()) {
      CheckKeyBuffer(range.StartKey, RecordBufferSize(), cursor.IndexID, range.StartColumnCount);
      conditions.AddCondition(IndexCondition(range.StartExclusive ? scGreater : scGreaterEqual,
                                             range.StartKey.data(), range.StartColumnCount, cursor.IndexID));
    }
    if (range.Applied && !range.EndKey.empty()) {
      CheckKeyBuffer(range.EndKey, RecordBufferSize(), cursor.IndexID, range.EndColumnCount);
      conditions.AddCondition(IndexCondition(range.EndExclusive ? scLower : scLowerEqual, range.EndKey.data(),
                                             range.EndColumnCount, cursor.IndexID));
    }
    // Under a distinct clause the next record must have another key than
    // the one the cursor stands on.
    if (cursor.Distinct.Applied && cursor.OnRecord() && !fromTheEnd) {
      previous.resize(static_cast<size_t>(RecordBufferSize()));
      if (ReadRecord(cursor.SessionID, cursor.RecordID, previous.data()))
        conditions.AddCondition(IndexCondition(forward ? scGreater : scLower, previous.data(),
                                               cursor.Distinct.ColumnCount, cursor.IndexID));
    }
  }
  conditions.ExtractConditionsFromExpressions(IndexDefs());
  if (!OptimizeSearchConditions(*indexManager_, conditions)) return false;
  std::vector<int32_t> chosen = ChooseScanConditions(*this, cursor, conditions, forward, fromTheEnd);
  TKestrinSlotList candidates;
  const bool narrowed = chosen.empty() && GatherCandidateSlots(*this, cursor.SessionID, conditions, candidates);
  return TKestrinRecordScan(*this, cursor, conditions, chosen, bitmap, forward, fromTheEnd,
                            narrowed ? &candidates : nullptr)
      .Run(id);
}

bool TKestrinTableData::Locate(TKestrinCursorState& cursor, TKestrinSearchExpression* expression) {
  if (!expression) throw EKestrinException(codes::kNilPointerOccuredInLocate, "Nil pointer occured");
  std::lock_guard guard(lock_);
  // The cursor goes back where it was unless a record is found.
  TKestrinOnExit restore([&, previous = cursor.Position()] { cursor.SetPosition(previous); });
  TKestrinRecordID id;
  if (FindRecord(cursor, expression, nullptr, nullptr, id, true, true)) {
    cursor.SetPosition({id, false, false});
    if (GetRecordBuffer(cursor, grmCurrent) == grrOK) {
      restore.Dismiss();
      return true;
    }
  }
  return false;
}

bool TKestrinTableData::FindKey(TKestrinCursorState& cursor, TKestrinSearchCondition type) {
  std::lock_guard guard(lock_);
  CheckKeyBuffer(cursor.KeyBuffer, RecordBufferSize(), cursor.IndexID, cursor.KeyColumnCount);
  TKestrinScanSearchCondition condition =
      IndexCondition(type, cursor.KeyBuffer.data(), cursor.KeyColumnCount, cursor.IndexID);
  TKestrinOnExit restore([&, previous = cursor.Position()] { cursor.SetPosition(previous); });
  TKestrinRecordID id;
  if (FindRecord(cursor, nullptr, &condition, nullptr, id, true, true)) {
    restore.Dismiss();
    cursor.SetPosition({id, false, false});
    return true;
  }
  return false;
}

bool TKestrinTableData::IsRecordVisible(TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  const uint8_t* record = cursor.RecordBuffer;
  if (!record) return false;
  const TKestrinCursorRange& range = cursor.Range;
  if (cursor.IndexID >= 0 && range.Applied) {
    TKestrinBTreeIndex& index = *indexManager_->OpenIndex(cursor.IndexID);
    if (!range.StartKey.empty()) {
      CheckKeyBuffer(range.StartKey, RecordBufferSize(), cursor.IndexID, range.StartColumnCount);
      int c = index.CompareRecordBuffersByIndex(record, range.StartKey.data(), range.StartColumnCount);
      if (range.StartExclusive ? c <= 0 : c < 0) return false;
    }
    if (!range.EndKey.empty()) {
      CheckKeyBuffer(range.EndKey, RecordBufferSize(), cursor.IndexID, range.EndColumnCount);
      int c = index.CompareRecordBuffersByIndex(record, range.EndKey.data(), range.EndColumnCount);
      if (range.EndExclusive ? c >= 0 : c > 0) return false;
    }
  }
  for (TKestrinSearchExpression* filter : {cursor.SQLFilter, cursor.Filter})
    if (filter && !filter->IsSatisfiedBy(record)) return false;
  return !cursor.AcceptRecord || cursor.AcceptRecord(record);
}

bool TKestrinTableData::IsRecordInDistinct(TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  const TKestrinCursorDistinct& distinct = cursor.Distinct;
  if (!distinct.Applied || cursor.IndexID < 0 || !cursor.RecordBuffer ||
      static_cast<int64_t>(distinct.PreviousRecord.size()) < RecordBufferSize())
    return true;
  return indexManager_->OpenIndex(cursor.IndexID)
             ->CompareRecordBuffersByIndex(cursor.RecordBuffer, distinct.PreviousRecord.data(),
                                           distinct.ColumnCount) != 0;
}

}  // namespace kestrin
