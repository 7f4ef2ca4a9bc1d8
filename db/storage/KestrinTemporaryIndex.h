// Indexes the SQL engine makes for itself on a table it reads: a temporary
// index (kept in the table's temporary page manager, never saved, dropped
// with the table's temporary indexes) over given columns, and the lookup
// that reuses an existing index with the same leading columns before
// making one.  Result ordering, grouping and duplicate removal rest on them.
#pragma once

#include <cstdint>
#include <vector>

#include "db/storage/KestrinDefinitions.h"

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

// The object id of the first index of `table` whose leading columns are
// `columns` with the same DESC and case flags, or else of a new temporary
// index over them (CreateTemporaryIndex).  11390 "Error - operation is not
// supported" for an empty column list.
int32_t FindOrCreateIndex(TKestrinTableData& table, TKestrinCursorState& cursor,
                          const std::vector<TKestrinIndexColumn>& columns);

}  // namespace kestrin
