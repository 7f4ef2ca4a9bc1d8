// Restricted views: the list of records a cursor may see when a filter, a
// range or a distinct clause restricts its view, built by a record search
// and kept in step when the cursor stores or deletes records.
#include <algorithm>
#include <functional>
#include <mutex>

#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/storage/tables/KestrinScopeGuard.h"

namespace kestrin {

namespace {

// Reads a stored record into a buffer; false when it is gone.
using TReadRecord = std::function<bool(const TKestrinRecordID&, uint8_t*)>;

// Drops, from a list in the order of index `index`, every record whose key
// over `columns` leading columns equals the one kept before it.
void KeepFirstOfEqualKeys(const TKestrinTableData& table, TKestrinBTreeIndex& index, int32_t columns,
                          TKestrinRecordBitmap& bitmap, const TReadRecord& read) {
  std::vector<uint8_t> kept(static_cast<size_t>(table.RecordBufferSize()));
  std::vector<uint8_t> current(kept.size());
  bool any = false;
  std::vector<TKestrinRecordID> distinct;
  for (const TKestrinRecordID& id : bitmap.Items) {
    if (!read(id, current.data())) continue;
    if (any && index.CompareRecordBuffersByIndex(current.data(), kept.data(), columns) == 0) continue;
    distinct.push_back(id);
    kept.swap(current);
    any = true;
  }
  bitmap.Items = std::move(distinct);
}

}  // namespace

void TKestrinTableData::BuildCursorRecordBitmap(TKestrinCursorState& cursor) {
  std::lock_guard guard(lock_);
  TKestrinRecordBitmap& bitmap = cursor.RecordBitmap;
  bitmap.Clear();
  {
    TKestrinOnExit restore([&, position = cursor.Position()] { cursor.SetPosition(position); });
    TKestrinOnFailure clear([&] { bitmap.Clear(); });
    cursor.SetPosition({});
    TKestrinRecordID unused;
    FindRecord(cursor, nullptr, nullptr, &bitmap, unused, true, true);
    if (cursor.Distinct.Applied && cursor.IndexID >= 0)
      KeepFirstOfEqualKeys(*this, *indexManager_->OpenIndex(cursor.IndexID), cursor.Distinct.ColumnCount, bitmap,
                           [&](const TKestrinRecordID& id, uint8_t* buffer) {
                             return ReadRecord(cursor.SessionID, id, buffer);
                           });
  }
  bitmap.Indexed = cursor.IndexID >= 0;
  bitmap.Active = true;
}

TKestrinRecordBitmap* TKestrinTableData::RestrictedView(TKestrinCursorState& cursor) {
  if (!cursor.IsViewRestricted()) return nullptr;
  if (!cursor.RecordBitmap.Active) BuildCursorRecordBitmap(cursor);
  return &cursor.RecordBitmap;
}

bool TKestrinTableData::NeighbourInView(TKestrinCursorState& cursor, const TKestrinRecordID& id,
                                        TKestrinRecordID& neighbour) {
  if (cursor.IsViewRestricted()) {
    const TKestrinRecordBitmap& bitmap = cursor.RecordBitmap;
    int32_t at = bitmap.Active ? bitmap.IndexOf(id) : -1;
    if (at >= 0) {
      if (at + 1 >= bitmap.Count() && at == 0) return false;
      neighbour = bitmap.Items[static_cast<size_t>(at + 1 < bitmap.Count() ? at + 1 : at - 1)];
      return true;
    }
    // The record is not in the list: search the view from it.
    TKestrinOnExit restore([&, saved = cursor.Position()] { cursor.SetPosition(saved); });
    cursor.SetPosition({id, false, false});
    return FindRecord(cursor, nullptr, nullptr, nullptr, neighbour, true, false) ||
           FindRecord(cursor, nullptr, nullptr, nullptr, neighbour, false, false);
  }
  std::vector<uint8_t> scratch(static_cast<size_t>(RecordBufferSize()));
  for (TKestrinGetRecordMode mode : {grmNext, grmPrior}) {
    TKestrinNavigationInfo probe;
    probe.SessionID = cursor.SessionID;
    probe.GetRecordMode = mode;
    probe.IndexID = cursor.IndexID;
    probe.RecordID = id;
    probe.RecordBuffer = scratch.data();
    ReadRecord(cursor.SessionID, id, scratch.data());
    StepInCursorOrder(cursor, probe);
    if (probe.GetRecordResult == grrOK) {
      neighbour = probe.RecordID;
      return true;
    }
  }
  return false;
}

namespace {

// Where record `id` (its data in `record`) belongs in a list of visible
// records kept in the cursor's order.
int32_t PlaceInOrder(TKestrinTableData& table, TKestrinCursorState& cursor, const TKestrinRecordID& id,
                     const uint8_t* record, const TReadRecord& read) {
  const std::vector<TKestrinRecordID>& items = cursor.RecordBitmap.Items;
  if (cursor.IndexID < 0) {
    auto at = std::lower_bound(items.begin(), items.end(), id, [&](const auto& a, const auto& b) {
      return table.CompareRecordID(a, b) < 0;
    });
    return static_cast<int32_t>(at - items.begin());
  }
  TKestrinBTreeIndex& index = *table.IndexManager()->OpenIndex(cursor.IndexID);
  TKestrinKeyPath path, probe;
  if (!index.GetIndexPosition(cursor.SessionID, id, record, path)) return cursor.RecordBitmap.Count();
  std::vector<uint8_t> other(static_cast<size_t>(table.RecordBufferSize()));
  int32_t low = 0, high = cursor.RecordBitmap.Count();
  while (low < high) {
    int32_t middle = low + (high - low) / 2;
    const TKestrinRecordID& there = items[static_cast<size_t>(middle)];
    bool before = read(there, other.data()) && index.GetIndexPosition(cursor.SessionID, there, other.data(), probe) &&
                  probe.Compare(path) < 0;
    if (before)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

}  // namespace

void TKestrinTableData::PlaceStoredRecordInView(TKestrinCursorState& cursor, const TKestrinRecordID& id,
                                                bool updated, const TKestrinCursorPosition& previous) {
  if (!cursor.IsViewRestricted()) return;
  TKestrinRecordBitmap& bitmap = cursor.RecordBitmap;
  try {
    bool visible = IsRecordVisible(cursor);
    bool distinct = cursor.Distinct.Applied && cursor.IndexID >= 0;
    if (distinct && bitmap.Active) {
      // Whether the record hides another or is hidden depends on its
      // neighbours in the index: the list is made again.
      BuildCursorRecordBitmap(cursor);
      visible = bitmap.IndexOf(id) >= 0;
    }
    if (!visible) {
      if (!updated) {
        cursor.SetPosition(previous);
        return;
      }
      TKestrinRecordID neighbour;
      bool hasNeighbour = NeighbourInView(cursor, id, neighbour);
      if (bitmap.Active) bitmap.Remove(id);
      cursor.SetPosition(hasNeighbour ? TKestrinCursorPosition{neighbour, false, false} : TKestrinCursorPosition{});
      return;
    }
    if (!bitmap.Active || distinct) return;
    // In record order an updated record keeps its place.
    if (updated && cursor.IndexID < 0 && bitmap.IndexOf(id) >= 0) return;
    if (updated) bitmap.Remove(id);
    bitmap.Insert(PlaceInOrder(*this, cursor, id, cursor.RecordBuffer,
                               [&](const TKestrinRecordID& at, uint8_t* buffer) {
                                 return ReadRecord(cursor.SessionID, at, buffer);
                               }),
                  id);
  } catch (...) {
    // The record is stored; the list is made again on the next read, which
    // reports what failed here.
    bitmap.Active = false;
  }
}

}  // namespace kestrin
