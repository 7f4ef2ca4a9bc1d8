// Substring indexes in record search and in the table; see the header.
#include "db/storage/search/KestrinSubstringSearch.h"

#include <algorithm>
#include <iterator>
#include <mutex>

#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

// The slots of `into` lead; `other` is searched by galloping.
void IntersectSlots(TKestrinSlotList& into, const TKestrinSlotList& other) {
  // Slots of `into` that are also in `other` are moved down to the front, in order, at `kept`, so
  // the list is narrowed in place and stays ascending.
  size_t kept = 0;
  auto low = other.begin();
  const auto end = other.end();
  for (uint32_t slot : into) {
    // Everything before `low` is below the slot; steps double until one
    // lands on a slot at or above it.
    size_t step = 1;
    auto high = low;
    // Gallops: while the probe lies below the slot, `low` moves past it and the probe jumps twice
    // as far, clamped to the end.
    while (high != end && *high < slot) {
      low = high + 1;
      high = static_cast<size_t>(end - low) > step ? low + static_cast<std::ptrdiff_t>(step) : end;
      step *= 2;
    }
    // Binary search between `low` and the probe. Example: `other` {2,5,9,14,20}, slot 14: probes 2
    // and 9 fall short, the next jump is clamped to the end, and the search from 14 finds it.
    low = std::lower_bound(low, high == end ? end : high + 1, slot);
    // Once `other` is used up, no later and larger slot of `into` can match.
    if (low == end) break;
    if (*low == slot) into[kept++] = slot;
  }
  into.resize(kept);
}

namespace {

// The records a plan names; false when it names no fewer than all.
bool GatherPlan(TKestrinTableData& table, int32_t sessionID, const TKestrinCandidatePlan& plan,
                TKestrinSlotList& slots) {
  // False means the plan cannot narrow the search, so the caller must read every record.
  switch (plan.Kind) {
    case TKestrinCandidatePlan::cpAny:
      return false;
    case TKestrinCandidatePlan::cpSubstrings: {
      // Null when the field has no substring index; Candidates may rebuild the index first.
      TKestrinSubstringIndex* index = table.SubstringIndexesIfAny()->ForField(table, plan.FieldNo);
      return index && index->Candidates(table, plan.Runs, slots);
    }
    case TKestrinCandidatePlan::cpKey: {
      const TKestrinScanSearchCondition& key = plan.Key;
      // Only an equality with a value, on an index that still exists, is answered from the B-tree.
      if (key.Type != scEqual || !key.ValueBuffer || !table.IndexDefs().GetDefByObjectId(key.IndexID))
        return false;
      TKestrinBTreeIndex& index = *table.IndexManager()->OpenIndex(key.IndexID);
      auto info = index.CreateSearchInfo();
      TKestrinRecordID at;
      slots.clear();
      // The first call starts the search and each later call goes on to the next matching record.
      for (bool restart = true;
           index.FindRecord(sessionID, restart, true, &key, nullptr, nullptr, at, info.get());
           restart = false)
        slots.push_back(static_cast<uint32_t>(at.PageNo));
      // The B-tree yields records in key order, but intersection and union need ascending slots.
      std::sort(slots.begin(), slots.end());
      return true;
    }
    case TKestrinCandidatePlan::cpAnd: {
      bool narrowed = false;
      TKestrinSlotList part;
      for (const TKestrinCandidatePlan& p : plan.Parts) {
        // Once the intersection is empty, later parts cannot add to it.
        if (narrowed && slots.empty()) break;
        // A part that cannot narrow is skipped; the first part that does becomes the running list.
        if (!GatherPlan(table, sessionID, p, part)) continue;
        if (narrowed)
          IntersectSlots(slots, part);
        else
          slots.swap(part);
        narrowed = true;
      }
      return narrowed;
    }
    case TKestrinCandidatePlan::cpOr: {
      TKestrinSlotList all, part, merged;
      for (const TKestrinCandidatePlan& p : plan.Parts) {
        // A branch that cannot narrow may match any record, so the whole OR cannot narrow either.
        if (!GatherPlan(table, sessionID, p, part)) return false;
        merged.clear();
        std::set_union(all.begin(), all.end(), part.begin(), part.end(), std::back_inserter(merged));
        all.swap(merged);
      }
      slots.swap(all);
      // An OR with no parts names nothing usable.
      return !plan.Parts.empty();
    }
  }
  return false;
}

}  // namespace

// Every condition with an expression joins one AND, so each of them can only shrink the
// candidates.
bool GatherCandidateSlots(TKestrinTableData& table, int32_t sessionID,
                          const TKestrinScanSearchConditionArray& conditions, TKestrinSlotList& slots) {
  TKestrinSubstringIndexes* indexes = table.SubstringIndexesIfAny();
  if (!indexes || indexes->Empty()) return false;
  TKestrinCandidatePlan all;
  all.Kind = TKestrinCandidatePlan::cpAnd;
  for (const TKestrinScanSearchCondition& c : conditions.Items)
    if (c.Expression) all.Parts.push_back(c.Expression->CandidatePlan(table.IndexDefs()));
  return GatherPlan(table, sessionID, all, slots);
}

// ---------------------------------------------------------------------------
// The table's substring indexes

TKestrinSubstringIndexes& TKestrinTableData::SubstringIndexes() {
  // Created on first use, so tables without substring indexes hold none.
  if (!substringIndexes_) substringIndexes_ = std::make_unique<TKestrinSubstringIndexes>();
  return *substringIndexes_;
}

void TKestrinTableData::AddSubstringIndex(const std::string& name, const std::string& fieldName) {
  std::lock_guard guard(lock_);
  // Only in-memory tables can keep these indexes.
  if (!dynamic_cast<TKestrinMemoryTableData*>(this))
    throw EKestrinException(codes::kSubstringIndexesAreKeptMemory,
                            "Substring indexes are kept for in-memory tables only, table name = %s",
                            tableName_);
  SubstringIndexes().Add(*this, name, fieldName);
}

void TKestrinTableData::DeleteSubstringIndex(const std::string& name) {
  std::lock_guard guard(lock_);
  SubstringIndexes().Drop(name);
}

TKestrinSubstringRebuild::~TKestrinSubstringRebuild() { table_.RebuildSubstringIndexes(); }

void TKestrinTableData::RebuildSubstringIndexes() noexcept {
  if (!substringIndexes_) return;
  try {
    // An exception here drops every index rather than leaving any of them stale.
    substringIndexes_->Rebuild(*this);
  } catch (...) {
    // An index that cannot be rebuilt must not answer for records it has
    // not seen.
    substringIndexes_->DropAll();
  }
}

}  // namespace kestrin
