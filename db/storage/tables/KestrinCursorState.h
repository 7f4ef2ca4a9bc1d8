// The part of a cursor that table data reads and writes: its session, its
// record buffers, its position (record id and edge flags), the index it
// walks, what restricts its view (filters, a range, a distinct clause, a
// record-accepting callback) and its list of visible records.  The access
// layer's cursor fills one of these and hands it down with every table-data
// call; the storage layer never sees the cursor itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "db/storage/records/KestrinRecordBuffer.h"

namespace kestrin {

class TKestrinSearchExpression;

// Default growth step (slots) of a new memory table's record store.
inline constexpr int32_t KestrinDefaultMemoryTableAllocBy = 1000;

// The records a cursor may see when its view is restricted, in the
// cursor's order.
class TKestrinRecordBitmap {
 public:
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  void Clear() {
    Items.clear();
    Active = false;
    Sorted = true;
  }
  // Appends `id`; the list stays Sorted while ids come in ascending order.
  void Add(const TKestrinRecordID& id) {
    if (!Items.empty() && CompareRecordIDs(Items.back(), id) >= 0) Sorted = false;
    Items.push_back(id);
  }
  // Inserts `id` at `position`; the list stays Sorted while `id` falls
  // between its neighbours.
  void Insert(int32_t position, const TKestrinRecordID& id) {
    auto at = Items.insert(Items.begin() + position, id);
    if ((at != Items.begin() && CompareRecordIDs(*(at - 1), id) >= 0) ||
        (at + 1 != Items.end() && CompareRecordIDs(id, *(at + 1)) >= 0))
      Sorted = false;
  }
  // Position of `id`, or -1 (binary search when Sorted).  The last
  // position found and its neighbours are tried first, so that stepping
  // through an unsorted list costs no search.
  int32_t IndexOf(const TKestrinRecordID& id) const {
    for (int32_t at : {hint_, hint_ + 1, hint_ - 1})
      if (at >= 0 && at < Count() && Items[static_cast<size_t>(at)] == id) return hint_ = at;
    int32_t at;
    if (Sorted) {
      auto it = std::lower_bound(Items.begin(), Items.end(), id,
                                 [](auto& a, auto& b) { return CompareRecordIDs(a, b) < 0; });
      at = it != Items.end() && *it == id ? static_cast<int32_t>(it - Items.begin()) : -1;
    } else {
      auto it = std::find(Items.begin(), Items.end(), id);
      at = it == Items.end() ? -1 : static_cast<int32_t>(it - Items.begin());
    }
    if (at >= 0) hint_ = at;
    return at;
  }
  bool IsVisible(const TKestrinRecordID& id) const { return AllVisible || IndexOf(id) >= 0; }
  // Removes `id` when present.
  void Remove(const TKestrinRecordID& id) {
    int32_t at = IndexOf(id);
    if (at >= 0) Items.erase(Items.begin() + at);
  }

  std::vector<TKestrinRecordID> Items;
  bool Active = false;    // the list is built and in use
  bool Sorted = true;     // ascending record ids
  bool Indexed = false;   // in the order of the cursor's index
  bool AllVisible = false;

 private:
  mutable int32_t hint_ = 0;
};

// A range on the cursor's index: records whose key is not below StartKey
// (above it when StartExclusive) over StartColumnCount leading columns and
// not above EndKey (below it when EndExclusive) over EndColumnCount.  The
// keys are record buffers of the table; an empty one leaves that end open.
// A column count of 0 compares every column of the index.
struct TKestrinCursorRange {
  bool Applied = false;
  std::vector<uint8_t> StartKey;
  int32_t StartColumnCount = 0;
  bool StartExclusive = false;
  std::vector<uint8_t> EndKey;
  int32_t EndColumnCount = 0;
  bool EndExclusive = false;
};

// A distinct clause: of the records whose keys in the cursor's index are
// equal over ColumnCount leading columns (0 = all), only the first is seen.
// PreviousRecord is the record the cursor showed before the current one
// (empty when none); IsRecordInDistinct compares with it.
struct TKestrinCursorDistinct {
  bool Applied = false;
  int32_t ColumnCount = 0;
  std::vector<uint8_t> PreviousRecord;
};

// Where a cursor stands: on a record, or before the first or after the
// last.
struct TKestrinCursorPosition {
  TKestrinRecordID RecordID;
  bool BeforeFirst = true;
  bool AfterLast = false;
};

class TKestrinCursorState {
 public:
  virtual ~TKestrinCursorState() = default;

  // True when a filter, a range, a distinct clause or a record-accepting
  // callback restricts the view.  A distinct clause needs an index.
  virtual bool IsViewRestricted() const {
    return SQLFilter || Filter || AcceptRecord || (IndexID >= 0 && (Range.Applied || Distinct.Applied));
  }

  int32_t SessionID = 0;
  std::string TableName;
  int32_t MemoryTableAllocBy = KestrinDefaultMemoryTableAllocBy;
  // Object id of the index the cursor walks; -1 = record order.
  int32_t IndexID = -1;
  // The current record, and the record as it was before an edit.
  uint8_t* RecordBuffer = nullptr;
  uint8_t* OldRecordBuffer = nullptr;
  TKestrinRecordID RecordID;
  bool BeforeFirst = true;
  bool AfterLast = false;
  TKestrinCursorPosition Position() const { return {RecordID, BeforeFirst, AfterLast}; }
  void SetPosition(const TKestrinCursorPosition& position) {
    RecordID = position.RecordID;
    BeforeFirst = position.BeforeFirst;
    AfterLast = position.AfterLast;
  }
  // True when the cursor stands on a record.
  bool OnRecord() const { return !BeforeFirst && !AfterLast; }
  TKestrinRecordBitmap RecordBitmap;
  // What restricts the view; the expressions are not owned.
  TKestrinSearchExpression* SQLFilter = nullptr;
  TKestrinSearchExpression* Filter = nullptr;
  TKestrinCursorRange Range;
  TKestrinCursorDistinct Distinct;
  // The dataset's filter event: false hides the record in the buffer.
  std::function<bool(const uint8_t* record)> AcceptRecord;
  // The key FindKey searches for on the current index: a record buffer of
  // the table and the number of leading index columns set in it (0 = all).
  std::vector<uint8_t> KeyBuffer;
  int32_t KeyColumnCount = 0;
  // Set by the table data when the cursor opens or creates the table.
  int32_t RecordDataSize = 0;
  int32_t FirstFieldOffset = 0;
};

}  // namespace kestrin
