// How record search uses substring indexes: the plans of a search's
// expressions are answered from the table's substring and B-tree indexes,
// giving the slots of the only records that can satisfy them all.  Record
// search then reads those records alone, checks each against every
// condition and delivers them in the cursor's order, so that the answer is
// that of a scan.
#pragma once

#include <cstdint>

#include "db/storage/search/KestrinSearchExpression.h"
#include "db/storage/search/KestrinSubstringIndex.h"

namespace kestrin {

class TKestrinTableData;

// The sorted slots of the records of `table` that may satisfy every
// expression condition in `conditions`; false (nothing gathered) when the
// table has no substring index or no plan narrows the records.
bool GatherCandidateSlots(TKestrinTableData& table, int32_t sessionID,
                          const TKestrinScanSearchConditionArray& conditions, TKestrinSlotList& slots);

// `into` := the slots in both sorted lists.
void IntersectSlots(TKestrinSlotList& into, const TKestrinSlotList& other);

}  // namespace kestrin
