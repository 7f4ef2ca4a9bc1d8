// Indexes the SQL engine makes for itself on a table it reads: a temporary
// index (kept in the table's temporary page manager, never saved, dropped
// with the table's temporary indexes) over given columns, and the lookup
// that reuses an existing index with the same leading columns before
// making one.  Result ordering, grouping and duplicate removal rest on them.
#pragma once

#include <cstdint>
#include <vector>

#include "db/storage/btree/KestrinBTreePage.h"
#include "db/storage/records/KestrinRecordBuffer.h"
#include "db/storage/schema/KestrinDefinitions.h"

namespace kestrin {

class TKestrinCursorState;
class TKestrinTableData;

// Prefix of the names of indexes the engine makes for itself.
inline constexpr char KestrinTemporaryIndexPrefix[] = "TEMPORARY_TABLE_INDEX_";

// Adds to `table` a temporary index over `columns` (in order, with their
// DESC and case flags), named with the prefix above and a random number no
// index of the table has, built from the records it holds now.  Returns
// its object id.  11389 "Error - operation is not supported" for an empty
// column list; the index manager's errors pass on.
int32_t CreateTemporaryIndex(TKestrinTableData& table, TKestrinCursorState& cursor,
                             const std::vector<TKestrinIndexColumn>& columns);

// Whether CreateTemporaryIndex can make an index over `columns` of
// `table`: three of its keys fit an index page (a wider key is refused
// with 20080).  11389 for an empty column list.
bool TemporaryIndexFits(TKestrinTableData& table, const std::vector<TKestrinIndexColumn>& columns);

// The object id of the first index of `table` whose leading columns are
// `columns` with the same DESC and case flags, or else of a new temporary
// index over them (CreateTemporaryIndex).  11390 "Error - operation is not
// supported" for an empty column list.
int32_t FindOrCreateIndex(TKestrinTableData& table, TKestrinCursorState& cursor,
                          const std::vector<TKestrinIndexColumn>& columns);

// The records of a table in the order an index over given columns would
// list them, with their keys: what reading through a fresh temporary index
// gives, for a caller that reads it once and needs no index kept.
struct TKestrinIndexOrder {
  // How keys over the columns are made and compared.
  TKestrinBTreeKeyRef KeyRef;
  // The keys (KeyRef.KeySize bytes each) in record order, and per record
  // in index order: the place of its key there, the dense rank of that key
  // (equal keys, equal ranks) and its record id.
  std::vector<uint8_t> Keys;
  std::vector<size_t> KeyPlaces;
  std::vector<int32_t> Ranks;
  std::vector<TKestrinRecordID> Ids;
  // Per record in index order, the number of its key (KeyNumber) when the
  // keys have numbers; else empty.
  std::vector<uint64_t> Numbers;
  // With Numbers: a hash table (a power of two of slots) of the first place
  // of each number, stored as place + 1 (0: an empty slot).
  std::vector<uint32_t> FirstOfNumber;

  size_t Count() const { return Ids.size(); }
  // The key of the n-th record in index order.
  const uint8_t* Key(size_t n) const {
    return Keys.data() + KeyPlaces[n] * static_cast<size_t>(KeyRef.KeySize);
  }
  // The first place in index order whose key equals `key` (KeyRef.KeySize
  // bytes); Count() when there is none.
  size_t FindFirst(const uint8_t* key) const;
};

// What the reader of an index order reads of the records.
enum class TKestrinOrderUse : uint8_t {
  // Any column: records with equal keys come in the index's order.
  WholeRecords,
  // Only the indexed columns: when equal keys hold equal values
  // (KeysHoldValues), records with equal keys cannot be told apart and
  // come in record order, which is cheaper to find.
  IndexedColumnsOnly,
};

// The order CreateTemporaryIndex(table, cursor, columns) would give the
// records `table` holds now, rows with equal keys included (see `use`),
// found without writing index pages: the keys are ranked and the index's
// insert algorithm runs on a model of its pages.  A key too wide for an
// index page is ordered all the same, records with equal keys in record
// order.  11389 for no columns, as CreateTemporaryIndex.
TKestrinIndexOrder ReadInIndexOrder(TKestrinTableData& table, TKestrinCursorState& cursor,
                                    const std::vector<TKestrinIndexColumn>& columns,
                                    TKestrinOrderUse use = TKestrinOrderUse::WholeRecords);

}  // namespace kestrin
