// Building an index over the records a table already holds.  Inserting the
// records one by one compares whole keys (text through the collation) at
// every level and touches the pages at every step.  Instead the keys are
// ranked once by a sort, and the very same insert algorithm (the binary
// search that places an equal key in front of whichever equal entry it
// meets first, the splits at half a page) runs on a plain model of the
// pages that compares ranks.  The model ends up with exactly the pages the
// inserts would have made, in the order they would have been added; the
// index then writes each page once.
#pragma once

#include <cstdint>
#include <vector>

#include "db/storage/btree/KestrinBTreePage.h"

namespace kestrin {

// Dense ranks of `count` keys of keyRef.KeySize bytes laid end to end:
// equal keys (CompareKeys) get equal ranks, a lower key a lower rank.
std::vector<int32_t> RankKeys(const TKestrinBTreeKeyRef& keyRef, const uint8_t* keys, int32_t count);

// Whether keys of `keyRef` that compare equal hold the same values: every
// compared part is an integer (two nulls count as the same value).
bool KeysHoldValues(const TKestrinBTreeKeyRef& keyRef);

// Whether KeyNumber gives keys of `keyRef` numbers: its one compared part
// is an integer of up to 32 bits.
bool KeysHaveNumbers(const TKestrinBTreeKeyRef& keyRef);
// When KeysHaveNumbers: a number that orders `key` among the keys of
// `keyRef` as CompareKeys does (nulls first, reversed for a descending
// part) and that equals another key's number exactly when the keys are
// equal.
uint64_t KeyNumber(const TKestrinBTreeKeyRef& keyRef, const uint8_t* key);

// One entry of a model page.  Key is the key it carries, as the number of
// the record whose key it is a copy of (-1: a zero-filled key); Reference
// is that record's number in a leaf and the model page number of the child
// in a node.
struct TKestrinBTreeModelEntry {
  int32_t Rank = 0;
  int32_t Key = -1;
  int32_t Reference = -1;
};

// One model page: its kind, its neighbours on its level (model page
// numbers, -1 for none) and its entries.
struct TKestrinBTreeModelPage {
  bool Leaf = true;
  int32_t Left = -1;
  int32_t Right = -1;
  std::vector<TKestrinBTreeModelEntry> Entries;
};

// The pages that inserting records 0, 1, 2, ... with the ranks `ranks` one
// by one gives, starting from an empty root leaf.  Page 0 is the root; the
// others are in the order the inserts would add them.  A page overflows
// past `leafCapacity` / `nodeCapacity` entries (both at least 2).
// 30406 (ThrowIndexTooDeep) when the tree would grow past the deepest
// path an index can walk.
std::vector<TKestrinBTreeModelPage> ModelInserts(const std::vector<int32_t>& ranks, int32_t leafCapacity,
                                                 int32_t nodeCapacity);

}  // namespace kestrin
