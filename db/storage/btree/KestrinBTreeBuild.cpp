// Ranking keys and modelling the insert algorithm; see the header.
#include "db/storage/btree/KestrinBTreeBuild.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "db/storage/btree/KestrinBTree.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "platform/Collation.h"

namespace kestrin {

namespace {

// A key with numbers that order its first part wherever two keys' numbers
// differ (Valid), so that most comparisons of a sort need not look at the
// keys themselves.
struct TRankedKey {
  uint64_t Prefix[2] = {};
  int32_t Record = 0;
  bool Valid = false;
};

template <typename T>
uint64_t IntegerPrefix(const uint8_t* at) {
  const T value = LoadUnaligned<T>(at);
  if constexpr (std::is_signed_v<T>)
    return static_cast<uint64_t>(static_cast<int64_t>(value)) ^ (uint64_t{1} << 63);
  else
    return static_cast<uint64_t>(value);
}

// Whether `part` holds an integer whose numbers (PartPrefix) are the whole
// value.
bool IsIntegerPart(const TKestrinBTreeKeyPart& part) {
  // The integer kinds are numbered from the signed 8-bit to the unsigned
  // 32-bit one.
  return part.DataType >= bftSignedInt8 && part.DataType <= bftUnsignedInt32;
}

// The numbers of the first key part of `key`, for the kinds whose order
// numbers can carry: integers up to 64 bits (one number and a zero) and
// 8-bit text (its first sixteen primary weights).  False for a null or any
// other kind.
bool PartPrefix(const TKestrinBTreeKeyPart& part, const uint8_t* key, uint64_t (&words)[2]) {
  const uint8_t* at = key + part.KeyOffset;
  if (at[0] != 0) return false;
  uint64_t& prefix = words[0];
  switch (part.DataType) {
    case bftChar:
    case bftVarchar: return platform::AnsiPrimaryPrefix(reinterpret_cast<const char*>(at + 1), words, 2);
    case bftSignedInt8: prefix = IntegerPrefix<int8_t>(at + 1); return true;
    case bftSignedInt16: prefix = IntegerPrefix<int16_t>(at + 1); return true;
    case bftSignedInt32: prefix = IntegerPrefix<int32_t>(at + 1); return true;
    case bftSignedInt64: prefix = IntegerPrefix<int64_t>(at + 1); return true;
    case bftUnsignedInt8: prefix = IntegerPrefix<uint8_t>(at + 1); return true;
    case bftUnsignedInt16: prefix = IntegerPrefix<uint16_t>(at + 1); return true;
    case bftUnsignedInt32: prefix = IntegerPrefix<uint32_t>(at + 1); return true;
    default: return false;
  }
}

// Whether `part` is an integer of up to 32 bits, whose numbers
// (PartPrefix) stay below the highest 64-bit number.
bool IsNarrowIntegerPart(const TKestrinBTreeKeyPart& part) {
  return IsIntegerPart(part) && part.DataType != bftSignedInt64;
}

// Sorts (number, record) pairs by number, equal numbers keeping their
// order: a radix sort a byte at a time that skips the bytes every number
// shares.
void SortByNumber(std::vector<std::pair<uint64_t, int32_t>>& items) {
  std::vector<std::pair<uint64_t, int32_t>> sorted(items.size());
  for (int shift = 0; shift < 64; shift += 8) {
    size_t start[256] = {};
    for (const auto& item : items) ++start[(item.first >> shift) & 0xFF];
    if (start[(items.front().first >> shift) & 0xFF] == items.size()) continue;
    size_t place = 0;
    for (size_t& at : start) place += std::exchange(at, place);
    for (const auto& item : items) sorted[start[(item.first >> shift) & 0xFF]++] = item;
    items.swap(sorted);
  }
}

// The binary search of TKestrinBTreePage::GetKeyPosition with kstAny over
// entries low..end: the entry of an equal rank it meets first, else the
// insertion point.  `onKey` tells which.
int32_t FindRank(const std::vector<TKestrinBTreeModelEntry>& entries, int32_t rank, int32_t low, bool& onKey) {
  onKey = false;
  int32_t lo = low, hi = static_cast<int32_t>(entries.size()) - 1;
  while (lo <= hi) {
    int32_t mid = (lo + hi) / 2;
    int32_t other = entries[static_cast<size_t>(mid)].Rank;
    if (rank < other) {
      hi = mid - 1;
    } else if (rank > other) {
      lo = mid + 1;
    } else {
      onKey = true;
      return mid;
    }
  }
  return lo;
}

}  // namespace

bool KeysHoldValues(const TKestrinBTreeKeyRef& keyRef) {
  for (int32_t i = 0; i < keyRef.ComparePartCount; ++i)
    if (!IsIntegerPart(keyRef.Parts[static_cast<size_t>(i)])) return false;
  return true;
}

bool KeysHaveNumbers(const TKestrinBTreeKeyRef& keyRef) {
  return keyRef.ComparePartCount == 1 && IsNarrowIntegerPart(keyRef.Parts[0]);
}

uint64_t KeyNumber(const TKestrinBTreeKeyRef& keyRef, const uint8_t* key) {
  const TKestrinBTreeKeyPart& part = keyRef.Parts[0];
  uint64_t words[2] = {};
  // A null is 0, below the numbers of values, which start at 1.
  const uint64_t number = PartPrefix(part, key, words) ? words[0] + 1 : 0;
  return part.Descending ? ~number : number;
}

std::vector<int32_t> RankKeys(const TKestrinBTreeKeyRef& keyRef, const uint8_t* keys, int32_t count) {
  std::vector<int32_t> ranks(static_cast<size_t>(count), 0);
  if (count == 0) return ranks;
  if (KeysHaveNumbers(keyRef)) {
    // The numbers are the keys: sorting them (records in order among equal
    // ones) does.
    std::vector<std::pair<uint64_t, int32_t>> numbers(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
      numbers[static_cast<size_t>(i)] = {
          KeyNumber(keyRef, keys + static_cast<size_t>(i) * static_cast<size_t>(keyRef.KeySize)), i};
    SortByNumber(numbers);
    int32_t rank = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
      if (i > 0 && numbers[i - 1].first != numbers[i].first) ++rank;
      ranks[static_cast<size_t>(numbers[i].second)] = rank;
    }
    return ranks;
  }
  const size_t keySize = static_cast<size_t>(keyRef.KeySize);
  auto key = [&](const TRankedKey& k) { return keys + static_cast<size_t>(k.Record) * keySize; };
  std::vector<TRankedKey> order(static_cast<size_t>(count));
  const bool numbered = keyRef.ComparePartCount > 0;
  const bool descending = numbered && keyRef.Parts[0].Descending;
  // A key of one integer part is all in its numbers: equal numbers, equal
  // keys.
  const bool whole = keyRef.ComparePartCount == 1 && IsIntegerPart(keyRef.Parts[0]);
  for (int32_t i = 0; i < count; ++i) {
    TRankedKey& k = order[static_cast<size_t>(i)];
    k.Record = i;
    k.Valid = numbered && PartPrefix(keyRef.Parts[0], key(k), k.Prefix);
  }
  // <0, 0, >0 as CompareKeys; the numbers decide where they can.
  auto compare = [&](const TRankedKey& a, const TRankedKey& b) {
    if (a.Valid && b.Valid) {
      for (int w = 0; w < 2; ++w)
        if (a.Prefix[w] != b.Prefix[w]) return (a.Prefix[w] < b.Prefix[w]) != descending ? -1 : 1;
      if (whole) return 0;
    }
    return keyRef.CompareKeys(key(a), key(b));
  };
  // A merge sort stays within the array whatever the comparisons say.
  std::stable_sort(order.begin(), order.end(),
                   [&](const TRankedKey& a, const TRankedKey& b) { return compare(a, b) < 0; });
  int32_t rank = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && compare(order[i - 1], order[i]) != 0) ++rank;
    ranks[static_cast<size_t>(order[i].Record)] = rank;
  }
  return ranks;
}

std::vector<TKestrinBTreeModelPage> ModelInserts(const std::vector<int32_t>& ranks, int32_t leafCapacity,
                                                 int32_t nodeCapacity) {
  std::vector<TKestrinBTreeModelPage> pages(1);
  struct TFrame {
    int32_t page, entry;
  };
  std::vector<TFrame> stack;
  auto overflows = [&](int32_t page) {
    const TKestrinBTreeModelPage& p = pages[static_cast<size_t>(page)];
    return static_cast<int32_t>(p.Entries.size()) > (p.Leaf ? leafCapacity : nodeCapacity);
  };
  auto addPage = [&](bool leaf) {
    pages.emplace_back().Leaf = leaf;
    return static_cast<int32_t>(pages.size()) - 1;
  };
  for (int32_t record = 0; record < static_cast<int32_t>(ranks.size()); ++record) {
    const int32_t rank = ranks[static_cast<size_t>(record)];
    stack.clear();
    int32_t current = 0;
    bool onKey;
    while (!pages[static_cast<size_t>(current)].Leaf) {
      const auto& entries = pages[static_cast<size_t>(current)].Entries;
      if (entries.empty())
        throw EKestrinException(codes::kIndexNodePageEmpty, "Index error: node page %d has no entries",
                                current);
      int32_t at = FindRank(entries, rank, 1, onKey);
      int32_t child = onKey ? at : at - 1;
      stack.push_back({current, child});
      if (stack.size() >= TKestrinKeyPath::MaxLevels) ThrowIndexTooDeep();
      current = entries[static_cast<size_t>(child)].Reference;
    }
    {
      auto& entries = pages[static_cast<size_t>(current)].Entries;
      int32_t at = FindRank(entries, rank, 0, onKey);
      entries.insert(entries.begin() + at, {rank, record, record});
    }
    // Splits at half a page, upwards; the root keeps its number and moves
    // its entries down into two new pages.
    while (overflows(current)) {
      const bool leaf = pages[static_cast<size_t>(current)].Leaf;
      const size_t half = pages[static_cast<size_t>(current)].Entries.size() / 2;
      if (current == 0) {
        int32_t left = addPage(leaf), right = addPage(leaf);
        auto& root = pages[0].Entries;
        pages[static_cast<size_t>(left)].Entries.assign(root.begin(), root.begin() + static_cast<std::ptrdiff_t>(half));
        pages[static_cast<size_t>(right)].Entries.assign(root.begin() + static_cast<std::ptrdiff_t>(half), root.end());
        pages[static_cast<size_t>(left)].Right = right;
        pages[static_cast<size_t>(right)].Left = left;
        const TKestrinBTreeModelEntry& first = pages[static_cast<size_t>(right)].Entries.front();
        pages[0].Leaf = false;
        pages[0].Entries = {{0, -1, left}, {first.Rank, first.Key, right}};
        break;
      }
      TFrame parent = stack.back();
      stack.pop_back();
      int32_t fresh = addPage(leaf);
      TKestrinBTreeModelPage& page = pages[static_cast<size_t>(current)];
      TKestrinBTreeModelPage& added = pages[static_cast<size_t>(fresh)];
      added.Entries.assign(page.Entries.begin() + static_cast<std::ptrdiff_t>(half), page.Entries.end());
      page.Entries.resize(half);
      added.Left = current;
      added.Right = page.Right;
      if (page.Right >= 0) pages[static_cast<size_t>(page.Right)].Left = fresh;
      page.Right = fresh;
      auto& up = pages[static_cast<size_t>(parent.page)].Entries;
      size_t at = std::min(static_cast<size_t>(parent.entry) + 1, up.size());
      const TKestrinBTreeModelEntry& first = added.Entries.front();
      up.insert(up.begin() + static_cast<std::ptrdiff_t>(at), {first.Rank, first.Key, fresh});
      current = parent.page;
    }
  }
  return pages;
}

}  // namespace kestrin
