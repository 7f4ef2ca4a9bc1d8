// Temporary indexes and the find-or-create lookup; see the header.
#include "db/storage/btree/KestrinTemporaryIndex.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>

#include "db/storage/btree/KestrinBTree.h"
#include "db/storage/btree/KestrinBTreeBuild.h"
#include "db/storage/btree/KestrinIndexManager.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/storage/tables/KestrinTempEngine.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"

namespace kestrin {

namespace {

// Makes `def` a temporary index over `columns`, unnamed.
void SetTemporaryColumns(TKestrinIndexDef& def, const std::vector<TKestrinIndexColumn>& columns) {
  if (columns.empty()) throw EKestrinException(codes::kCreateTemporaryIndexNotSupported, "Error - operation is not supported");
  def.Temporary = true;
  def.SetColumnCount(static_cast<int32_t>(columns.size()));
  for (size_t i = 0; i < columns.size(); ++i) def.GetIndexColumn(static_cast<int32_t>(i))->Assign(columns[i]);
}

// The home slot of `number` in a hash table of mask + 1 slots.
size_t NumberSlot(uint64_t number, size_t mask) {
  return static_cast<size_t>((number * 0x9E3779B97F4A7C15u) >> 32) & mask;
}

// Entries of keys made by `keyRef` that fit a leaf page of `def`'s index
// on `table`.
int32_t LeafCapacity(TKestrinTableData& table, const TKestrinIndexDef& def, const TKestrinBTreeKeyRef& keyRef) {
  const int32_t usable = table.IndexManager()->GetPageManager(def)->PageSize() - TKestrinBTreePage::HeaderSize;
  return usable / (keyRef.KeySize + TKestrinBTreePage::LeafReferenceSize);
}

}  // namespace

bool TemporaryIndexFits(TKestrinTableData& table, const std::vector<TKestrinIndexColumn>& columns) {
  TKestrinIndexDef def;
  SetTemporaryColumns(def, columns);
  TKestrinBTreeKeyRef keyRef;
  keyRef.Assign(def, table.FieldDefs());
  return LeafCapacity(table, def, keyRef) >= 3;
}

int32_t CreateTemporaryIndex(TKestrinTableData& table, TKestrinCursorState& cursor,
                             const std::vector<TKestrinIndexColumn>& columns) {
  TKestrinIndexDef def;
  SetTemporaryColumns(def, columns);
  std::lock_guard guard(table.Lock());
  do {
    def.Name = GetTemporaryName(KestrinTemporaryIndexPrefix);
  } while (table.IndexDefs().IsIndexExists(def.Name));
  return table.AddIndex(cursor, def);
}

int32_t FindOrCreateIndex(TKestrinTableData& table, TKestrinCursorState& cursor,
                          const std::vector<TKestrinIndexColumn>& columns) {
  if (columns.empty()) throw EKestrinException(codes::kTemporaryIndexWithoutColumns, "Error - operation is not supported");
  std::lock_guard guard(table.Lock());
  std::vector<std::string> names, sortWords, caseWords;
  for (const TKestrinIndexColumn& column : columns) {
    names.push_back(column.Name);
    sortWords.push_back(column.Descending ? "DESC" : "ASC");
    caseWords.push_back(column.CaseInsensitive ? "NO_CASE" : "CASE");
  }
  int32_t found = table.IndexDefs().FindIndex(names, sortWords, caseWords);
  return found >= 0 ? found : CreateTemporaryIndex(table, cursor, columns);
}

size_t TKestrinIndexOrder::FindFirst(const uint8_t* key) const {
  if (!Numbers.empty()) {
    const uint64_t number = KeyNumber(KeyRef, key);
    const size_t mask = FirstOfNumber.size() - 1;
    for (size_t slot = NumberSlot(number, mask);; slot = (slot + 1) & mask) {
      const uint32_t first = FirstOfNumber[slot];
      if (first == 0) return Count();
      if (Numbers[first - 1] == number) return first - 1;
    }
  }
  size_t lo = 0, hi = Count();
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    if (KeyRef.CompareKeys(Key(mid), key) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < Count() && KeyRef.CompareKeys(Key(lo), key) == 0 ? lo : Count();
}

TKestrinIndexOrder ReadInIndexOrder(TKestrinTableData& table, TKestrinCursorState& cursor,
                                    const std::vector<TKestrinIndexColumn>& columns, TKestrinOrderUse use) {
  TKestrinIndexDef def;
  SetTemporaryColumns(def, columns);
  TKestrinIndexOrder order;
  order.KeyRef.Assign(def, table.FieldDefs());
  const int32_t usable =
      table.IndexManager()->GetPageManager(def)->PageSize() - TKestrinBTreePage::HeaderSize;
  const int32_t leafCapacity = LeafCapacity(table, def, order.KeyRef);
  const int32_t nodeCapacity = usable / (order.KeyRef.KeySize + TKestrinBTreePage::NodeReferenceSize);
  // An index needs room for three entries to a page.  No index is made
  // here, so a wider key is ordered all the same; as no index could hold
  // it, records with equal keys keep their record order.
  const bool indexable = leafCapacity >= 3;
  std::lock_guard guard(table.Lock());
  TKestrinBaseRecordManager* records = table.RecordManager();
  if (!records) return order;
  const size_t keySize = static_cast<size_t>(order.KeyRef.KeySize);
  std::vector<uint8_t> buffer(table.RecordBufferSize());
  std::vector<uint8_t>& keys = order.Keys;
  std::vector<TKestrinRecordID> ids;
  // Room for every record's key at once: growing a large key array step by
  // step would copy it over and over.
  const size_t expected = static_cast<size_t>(std::max<int64_t>(records->GetRecordCount(), 0));
  keys.resize(expected * keySize);
  ids.reserve(expected);
  records->ForEachRecord(cursor.SessionID, buffer.data(), [&](const TKestrinRecordID& id) {
    const size_t made = ids.size() * keySize;
    if (made + keySize > keys.size()) keys.resize(made + keySize);
    order.KeyRef.MakeKeyFromRecordBuffer(buffer.data(), keys.data() + made);
    ids.push_back(id);
  });
  keys.resize(ids.size() * keySize);
  if (ids.empty()) return order;
  const std::vector<int32_t> ranks = RankKeys(order.KeyRef, keys.data(), static_cast<int32_t>(ids.size()));
  order.KeyPlaces.reserve(ids.size());
  order.Ranks.reserve(ids.size());
  order.Ids.reserve(ids.size());
  auto take = [&](size_t record) {
    order.KeyPlaces.push_back(record);
    order.Ranks.push_back(ranks[record]);
    order.Ids.push_back(ids[record]);
  };
  // Ranks are dense: all keys differ when the highest is the last one.
  // Then, or when records with equal keys cannot be told apart, the records
  // go by rank and, within a rank, in record order.
  const size_t rankCount = static_cast<size_t>(*std::max_element(ranks.begin(), ranks.end())) + 1;
  if (rankCount == ranks.size() || !indexable ||
      (use == TKestrinOrderUse::IndexedColumnsOnly && KeysHoldValues(order.KeyRef))) {
    std::vector<size_t> start(rankCount + 1, 0);
    for (int32_t rank : ranks) ++start[static_cast<size_t>(rank) + 1];
    for (size_t rank = 1; rank <= rankCount; ++rank) start[rank] += start[rank - 1];
    std::vector<size_t> byRank(ranks.size());
    for (size_t record = 0; record < ranks.size(); ++record)
      byRank[start[static_cast<size_t>(ranks[record])]++] = record;
    for (size_t record : byRank) take(record);
  } else {
    // Equal keys lie where the index's inserts put them: the leftmost leaf
    // of a model of its pages, then the leaves to its right.
    const std::vector<TKestrinBTreeModelPage> pages = ModelInserts(ranks, leafCapacity, nodeCapacity);
    int32_t page = 0;
    while (!pages[static_cast<size_t>(page)].Leaf)
      page = pages[static_cast<size_t>(page)].Entries.front().Reference;
    for (; page >= 0; page = pages[static_cast<size_t>(page)].Right)
      for (const TKestrinBTreeModelEntry& entry : pages[static_cast<size_t>(page)].Entries)
        take(static_cast<size_t>(entry.Reference));
  }
  if (KeysHaveNumbers(order.KeyRef) && order.Count() < UINT32_MAX / 4) {
    order.Numbers.reserve(order.Count());
    for (size_t n = 0; n < order.Count(); ++n) order.Numbers.push_back(KeyNumber(order.KeyRef, order.Key(n)));
    // At most half the slots are taken.
    size_t slots = 2;
    while (slots < order.Count() * 2) slots *= 2;
    order.FirstOfNumber.assign(slots, 0);
    for (size_t n = 0; n < order.Count(); ++n) {
      if (n > 0 && order.Numbers[n] == order.Numbers[n - 1]) continue;
      size_t slot = NumberSlot(order.Numbers[n], slots - 1);
      while (order.FirstOfNumber[slot] != 0) slot = (slot + 1) & (slots - 1);
      order.FirstOfNumber[slot] = static_cast<uint32_t>(n + 1);
    }
  }
  return order;
}

}  // namespace kestrin
