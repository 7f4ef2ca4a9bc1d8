// The part of a cursor that table data reads and writes: its session, its
// record buffers, its position (record id and edge flags), the index it
// walks and its list of visible records.  The access layer's cursor fills
// one of these and hands it down with every table-data call; the storage
// layer never sees the cursor itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "db/storage/KestrinRecordBuffer.h"

namespace kestrin {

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
  void Insert(int32_t position, const TKestrinRecordID& id) {
    Items.insert(Items.begin() + position, id);
    Sorted = Sorted && std::is_sorted(Items.begin(), Items.end(), [](auto& a, auto& b) {
               return CompareRecordIDs(a, b) < 0;
             });
  }
  // Position of `id`, or -1 (binary search when Sorted).
  int32_t IndexOf(const TKestrinRecordID& id) const {
    if (Sorted) {
      auto it = std::lower_bound(Items.begin(), Items.end(), id,
                                 [](auto& a, auto& b) { return CompareRecordIDs(a, b) < 0; });
      return it != Items.end() && *it == id ? static_cast<int32_t>(it - Items.begin()) : -1;
    }
    auto it = std::find(Items.begin(), Items.end(), id);
    return it == Items.end() ? -1 : static_cast<int32_t>(it - Items.begin());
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
};

class TKestrinCursorState {
 public:
  virtual ~TKestrinCursorState() = default;

  // True when a filter, a range or a distinct clause restricts the view
  // (the access layer's cursor knows).
  virtual bool IsViewRestricted() const { return false; }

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
  TKestrinRecordBitmap RecordBitmap;
  // Set by the table data when the cursor opens or creates the table.
  int32_t RecordDataSize = 0;
  int32_t FirstFieldOffset = 0;
};

}  // namespace kestrin
