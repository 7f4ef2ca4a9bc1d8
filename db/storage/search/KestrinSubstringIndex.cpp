// Substring indexes; see the header.
#include "db/storage/search/KestrinSubstringIndex.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <numeric>

#include "db/storage/records/KestrinRecordBuffer.h"
#include "db/storage/search/KestrinSubstringSearch.h"
#include "db/storage/tables/KestrinBaseEngine.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinLike.h"
#include "platform/Collation.h"
#include "platform/TextCase.h"
#include "platform/UserLocale.h"

namespace kestrin {

namespace {

std::unique_ptr<TKestrinTextClasses> BuildClasses(unsigned generation) {
  std::array<uint8_t, 256> parent;
  std::iota(parent.begin(), parent.end(), 0);
  // Finds a byte's root by path halving. Every root is the smallest byte of its set, because
  // `unite` below always hangs the larger root under the smaller one.
  auto find = [&](uint8_t b) {
    while (parent[b] != b) b = parent[b] = parent[parent[b]];
    return b;
  };
  auto unite = [&](uint8_t a, uint8_t b) {
    a = find(a);
    b = find(b);
    // Keeping the smaller byte as root makes each class's value its smallest member. `Build`
    // depends on this when it takes the bytes with `Class[b] == b` as the one representative of
    // each class.
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
  };
  // Joins each byte with its upper case and with every other byte that the collation calls equal,
  // case-sensitively or not. That is 255·254/2 pair tests, paid once per locale generation. Byte 0
  // is never joined and never classed here.
  for (int a = 1; a < 256; ++a) {
    unite(static_cast<uint8_t>(a), platform::AnsiUpperChar(static_cast<unsigned char>(a)));
    for (int b = a + 1; b < 256; ++b)
      if (AnsiCharsEqual(static_cast<unsigned char>(a), static_cast<unsigned char>(b), false) ||
          AnsiCharsEqual(static_cast<unsigned char>(a), static_cast<unsigned char>(b), true))
        unite(static_cast<uint8_t>(a), static_cast<uint8_t>(b));
  }
  // A byte the collation weighs as nothing can stand between two bytes of a
  // text that equals another without it: its whole class is left out.
  std::array<bool, 256> ignored{};
  for (int b = 1; b < 256; ++b) {
    char c = static_cast<char>(b);
    std::string_view one(&c, 1);
    // A byte that compares equal to the empty string weighs nothing, so its whole class, keyed by
    // root, is marked.
    if (platform::CompareAnsi(one, {}, false) == 0 || platform::CompareAnsi(one, {}, true) == 0)
      ignored[find(static_cast<uint8_t>(b))] = true;
  }
  auto classes = std::make_unique<TKestrinTextClasses>();
  classes->Generation = generation;
  for (int b = 1; b < 256; ++b) {
    uint8_t root = find(static_cast<uint8_t>(b));
    // Class 0 means the byte is dropped by folding (`Fold`, `RecordTrigrams`); any other value is
    // the class's smallest byte.
    classes->Class[b] = ignored[root] ? 0 : root;
  }
  return classes;
}

// Runs and texts shorter than this many folded bytes hold no trigram.
constexpr size_t kGram = 3;
// Candidates that are checked as they are rather than narrowed further.
constexpr size_t kFewCandidates = 16;
// The key of the texts that fold to exactly two bytes a and b is
// kWholePair | a << 8 | b, above every trigram's key.
constexpr uint32_t kWholePair = 1u << 24;

// Bytes needed for `value` in 7-bit groups, e.g. 127 → 1 and 300 → 2 (300 ≥ 0x80, then 300 >> 7 =
// 2 stops the loop).
size_t VarintSize(uint32_t value) {
  size_t bytes = 1;
  for (; value >= 0x80; value >>= 7) ++bytes;
  return bytes;
}

// Keys to values by open addressing in a table kept at most half full.  A
// build looks every key of every record up twice; a flat table keeps those
// lookups in the cache where a table of nodes would not.
template <typename Value>
class TFlatKeyMap {
 public:
  // Grows before inserting whenever one more key would fill more than half the slots, so probing
  // always finds an empty slot. The first call makes 1024 slots. A new key's value is the
  // `Value()` that `Grow` put in every slot.
  Value& operator[](uint32_t key) {
    if ((count_ + 1) * 2 > keys_.size()) Grow();
    const size_t at = Probe(key);
    if (keys_[at] == kEmpty) {
      keys_[at] = key;
      ++count_;
    }
    return values_[at];
  }
  size_t Size() const { return count_; }
  template <typename Visit>
  void ForEach(Visit&& visit) {
    // Visits entries in slot order, not key order, which is why `Build` sorts the postings
    // afterwards.
    for (size_t i = 0; i < keys_.size(); ++i)
      if (keys_[i] != kEmpty) visit(keys_[i], values_[i]);
  }

 private:
  // No key of the index has every bit set.
  static constexpr uint32_t kEmpty = UINT32_MAX;

  // Hashes by multiplying with a fixed 64-bit constant and keeping the top `bits_` bits, then
  // probes linearly. The mask wraps the probe, since the size is always a power of two.
  size_t Probe(uint32_t key) const {
    const size_t mask = keys_.size() - 1;
    size_t at = static_cast<size_t>((uint64_t{key} * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
    while (keys_[at] != kEmpty && keys_[at] != key) at = (at + 1) & mask;
    return at;
  }
  // Doubles the table (2^bits_ slots) and reinserts every key with its value. A moved entry may
  // land in a different slot.
  void Grow() {
    std::vector<uint32_t> keys = std::move(keys_);
    std::vector<Value> values = std::move(values_);
    bits_ = keys.empty() ? 10 : bits_ + 1;
    keys_.assign(size_t{1} << bits_, kEmpty);
    values_.assign(size_t{1} << bits_, Value());
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] != kEmpty) {
        const size_t at = Probe(keys[i]);
        keys_[at] = keys[i];
        values_[at] = values[i];
      }
  }

  std::vector<uint32_t> keys_;
  std::vector<Value> values_;
  size_t count_ = 0;
  int bits_ = 0;
};

// Packs three folded bytes into 24 bits, first byte highest. For example, bytes 0x41 0x42 0x43
// give 0x414243. Every trigram key is therefore below `kWholePair`. The caller must ensure `i + 2`
// is inside `folded`.
uint32_t GramAt(const std::string& folded, size_t i) {
  return static_cast<uint32_t>(static_cast<uint8_t>(folded[i])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(folded[i + 1])) << 8 |
         static_cast<uint8_t>(folded[i + 2]);
}

}  // namespace

// Double-checked publication: the fast path is a single acquire load. A table is built only under
// the lock, and only when the user locale's generation has changed since the current one was made.
const TKestrinTextClasses& TKestrinTextClasses::Current() {
  static std::atomic<const TKestrinTextClasses*> current{nullptr};
  static std::mutex buildLock;
  static std::vector<std::unique_ptr<TKestrinTextClasses>> built;
  unsigned generation = platform::UserLocaleGeneration();
  const TKestrinTextClasses* classes = current.load(std::memory_order_acquire);
  if (classes && classes->Generation == generation) return *classes;
  std::lock_guard guard(buildLock);
  // Checked again under the lock, because another thread may have built the table while this one
  // waited.
  classes = current.load(std::memory_order_acquire);
  if (classes && classes->Generation == generation) return *classes;
  // Superseded tables stay, so that a reference handed out stays valid.
  built.push_back(BuildClasses(generation));
  // The release store pairs with the acquire loads above, so a reader that sees the pointer also
  // sees the filled table.
  current.store(built.back().get(), std::memory_order_release);
  return *built.back();
}

// Maps each byte to its class and drops bytes of class 0. For example, two case variants of a
// letter fold to the same byte.
std::string TKestrinTextClasses::Fold(std::string_view text) const {
  std::string folded;
  folded.reserve(text.size());
  for (char c : text)
    if (uint8_t k = Class[static_cast<uint8_t>(c)]) folded.push_back(static_cast<char>(k));
  return folded;
}

// ---------------------------------------------------------------------------
// TKestrinSubstringIndex

TKestrinSubstringIndex::TKestrinSubstringIndex(std::string name, std::string fieldName, int32_t fieldID)
    : name_(std::move(name)), fieldName_(std::move(fieldName)), fieldID_(fieldID) {}

// Frees the lists that own their bytes. The shared block of a build goes with `built_`.
TKestrinSubstringIndex::~TKestrinSubstringIndex() { Clear(); }

// Leaves in `grams_` the sorted, distinct keys of the record's field text. It returns the raw text
// length (bytes before a NUL, at most `size_`), which feeds `textBytes_`. A null field gives no
// keys and 0. A text folding to "ab" gets only the whole-pair key; one folding to "abcd" gets the
// keys of "abc" and "bcd"; one folding to fewer than two bytes gets none.
size_t TKestrinSubstringIndex::RecordTrigrams(const uint8_t* record) {
  grams_.clear();
  if (CheckNullFlag(record, fieldNo_)) return 0;
  const char* text = reinterpret_cast<const char*>(record + offset_);
  // `strnlen` bounds the scan by the field size, since a full field need not end in a NUL.
  const size_t length = strnlen(text, static_cast<size_t>(size_));
  folded_.clear();
  for (size_t i = 0; i < length; ++i)
    if (uint8_t k = classes_->Class[static_cast<uint8_t>(text[i])]) folded_.push_back(static_cast<char>(k));
  if (folded_.size() == kGram - 1)
    grams_.push_back(kWholePair | static_cast<uint32_t>(static_cast<uint8_t>(folded_[0])) << 8 |
                     static_cast<uint8_t>(folded_[1]));
  if (folded_.size() < kGram) return length;
  for (size_t i = 0; i + kGram <= folded_.size(); ++i) grams_.push_back(GramAt(folded_, i));
  std::sort(grams_.begin(), grams_.end());
  grams_.erase(std::unique(grams_.begin(), grams_.end()), grams_.end());
  return length;
}

// Binary search; `postings_` is kept sorted by `Key` by every method that inserts into it.
const TKestrinSubstringIndex::TPostings* TKestrinSubstringIndex::Find(uint32_t key) const {
  auto at = std::lower_bound(postings_.begin(), postings_.end(), key,
                             [](const TPostings& p, uint32_t k) { return p.Key < k; });
  return at != postings_.end() && at->Key == key ? &*at : nullptr;
}

// Inserts an empty list at the sorted place when the key is new. Inserting can move other entries
// of the vector, so references into `postings_` do not survive this call.
TKestrinSubstringIndex::TPostings& TKestrinSubstringIndex::FindOrAdd(uint32_t key) {
  auto at = std::lower_bound(postings_.begin(), postings_.end(), key,
                             [](const TPostings& p, uint32_t k) { return p.Key < k; });
  if (at == postings_.end() || at->Key != key) {
    at = postings_.insert(at, TPostings());
    at->Key = key;
  }
  return *at;
}

// Appends `slot` as a delta: the first slot is stored whole, later ones as `slot - Last`. So
// `slot` must not be below `Last`. For example, slots 5 then 300 store 0x05, then 295 as 0xA7
// 0x02. When the bytes do not fit, they are copied to a block of this list's own. Its size is at
// least `room` when one is given, otherwise 1.5 times the old room plus 4. A list pointing into a
// build's shared block is copied out and leaves that block untouched.
void TKestrinSubstringIndex::Append(TPostings& postings, uint32_t slot, uint32_t room) {
  uint32_t gap = postings.Count == 0 ? slot : slot - postings.Last;
  const uint32_t need = postings.Size + static_cast<uint32_t>(VarintSize(gap));
  if (need > postings.Room) {
    const uint32_t grown = std::max(need, room > 0 ? room : postings.Room + postings.Room / 2 + 4);
    auto* bytes = new uint8_t[grown];
    if (postings.Size > 0) std::memcpy(bytes, postings.Bytes, postings.Size);
    if (postings.Own) delete[] postings.Bytes;
    postings.Bytes = bytes;
    postings.Own = true;
    postings.Room = grown;
  }
  uint8_t* out = postings.Bytes + postings.Size;
  // Low 7 bits first; the high bit marks that another byte follows.
  for (; gap >= 0x80; gap >>= 7) *out++ = static_cast<uint8_t>(gap | 0x80);
  *out = static_cast<uint8_t>(gap);
  postings.Size = need;
  postings.Last = slot;
  ++postings.Count;
}

// Reverses `Append`: it reads `Count` varints and sums the gaps, giving the slots in ascending
// order.
void TKestrinSubstringIndex::Decode(const TPostings& postings, TKestrinSlotList& slots) {
  slots.resize(postings.Count);
  const uint8_t* in = postings.Bytes;
  uint32_t slot = 0;
  for (uint32_t i = 0; i < postings.Count; ++i) {
    uint32_t gap = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t byte = *in++;
      gap |= static_cast<uint32_t>(byte & 0x7F) << shift;
      if (!(byte & 0x80)) break;
    }
    slot = i == 0 ? gap : slot + gap;
    slots[i] = slot;
  }
}

// Deletes only a block the list owns. A list inside `built_` just forgets its pointer.
void TKestrinSubstringIndex::Free(TPostings& postings) {
  if (postings.Own) delete[] postings.Bytes;
  postings.Bytes = nullptr;
  postings.Own = false;
  postings.Count = postings.Size = postings.Room = 0;
}

// Sums the exact encoded size first, so the first `Append` allocates one block of exactly that
// size and later ones never grow it. `slots` must be ascending.
void TKestrinSubstringIndex::Encode(TPostings& postings, const TKestrinSlotList& slots) {
  size_t bytes = 0;
  for (size_t i = 0; i < slots.size(); ++i) bytes += VarintSize(i == 0 ? slots[0] : slots[i] - slots[i - 1]);
  Free(postings);
  for (uint32_t slot : slots) Append(postings, slot, static_cast<uint32_t>(bytes));
}

// Resolves the field by name when `byName` is set (the last case-insensitive match wins),
// otherwise or failing that by object ID. It then refreshes both from the field found. It throws
// for a missing field or one that is not CHAR/VARCHAR, before any record is read.
void TKestrinSubstringIndex::Build(TKestrinTableData& table, bool byName) {
  Clear();
  classes_ = nullptr;
  const TKestrinFieldDefs& fields = table.FieldDefs();
  fieldNo_ = -1;
  for (int32_t i = 0; i < fields.GetCount() && byName; ++i)
    if (platform::CompareAnsi(fields.GetFieldDef(i)->Name, fieldName_, true) == 0) fieldNo_ = i;
  for (int32_t i = 0; i < fields.GetCount() && fieldNo_ < 0; ++i)
    if (fields.GetFieldDef(i)->ObjectID == fieldID_) fieldNo_ = i;
  if (fieldNo_ < 0) throw EKestrinException(codes::kFieldNotFoundInBuild, "Field '%s' not found", fieldName_);
  const TKestrinFieldDef& field = *fields.GetFieldDef(fieldNo_);
  fieldID_ = field.ObjectID;
  fieldName_ = field.Name;
  if (field.BaseFieldType != bftChar && field.BaseFieldType != bftVarchar)
    throw EKestrinException(codes::kFieldHoldsNo8Bit, "Field '%s' holds no 8-bit text", field.Name);
  offset_ = field.MemoryOffset;
  size_ = field.MemoryDataSize;
  classes_ = &TKestrinTextClasses::Current();
  generation_ = classes_->Generation;
  representatives_.clear();
  // One representative byte per class that folding keeps; `PairSlots` tries each as the third byte
  // of a trigram.
  for (int b = 1; b < 256; ++b)
    if (classes_->Class[b] == b) representatives_.push_back(static_cast<uint8_t>(b));
  // Without a record manager the index stays empty but usable: `classes_` is set, so `Add` and
  // `Remove` will maintain it.
  if (!table.RecordManager()) return;
  // Two passes over the records in storage order, which is slot order: the
  // first sizes every key's bytes, the second appends the slots in place.
  struct TSize {
    uint32_t Last = 0;
    uint32_t Bytes = 0;
    bool Any = false;
    // The key's place in postings_ once they are sorted.
    uint32_t Place = 0;
  };
  TFlatKeyMap<TSize> sizes;
  std::vector<uint8_t> buffer(static_cast<size_t>(table.RecordBufferSize()));
  TKestrinBaseRecordManager& records = *table.RecordManager();
  records.ForEachRecord(KestrinTableSessionID, buffer.data(), [&](const TKestrinRecordID& id) {
    RecordTrigrams(buffer.data());
    // The slot is the record's page number. Storage order is ascending in it, so each gap in both
    // passes is non-negative.
    const auto slot = static_cast<uint32_t>(id.PageNo);
    for (uint32_t gram : grams_) {
      TSize& size = sizes[gram];
      // Counts exactly the bytes `Append` will write for this key, using the same first-whole,
      // then-delta rule.
      size.Bytes += static_cast<uint32_t>(VarintSize(size.Any ? slot - size.Last : slot));
      size.Last = slot;
      size.Any = true;
    }
  });
  postings_.resize(sizes.Size());
  size_t next = 0;
  sizes.ForEach([&](uint32_t gram, const TSize& size) {
    postings_[next].Key = gram;
    postings_[next++].Room = size.Bytes;
  });
  std::sort(postings_.begin(), postings_.end(), [](const TPostings& a, const TPostings& b) { return a.Key < b.Key; });
  // The second pass finds each key's place through the first pass's map.
  for (const TPostings& postings : postings_) builtBytes_ += postings.Room;
  built_ = std::make_unique<uint8_t[]>(static_cast<size_t>(builtBytes_));
  uint8_t* at = built_.get();
  for (uint32_t i = 0; i < postings_.size(); ++i) {
    postings_[i].Bytes = at;
    at += postings_[i].Room;
    sizes[postings_[i].Key].Place = i;
  }
  records.ForEachRecord(KestrinTableSessionID, buffer.data(), [&](const TKestrinRecordID& id) {
    textBytes_ += static_cast<int64_t>(RecordTrigrams(buffer.data()));
    // `Room` equals the exact need, so these appends never reallocate and fill each list's part of
    // the shared block.
    for (uint32_t gram : grams_) Append(postings_[sizes[gram].Place], static_cast<uint32_t>(id.PageNo));
  });
}

// Does nothing until a build has set `classes_`. A slot above a list's last one is appended
// directly. Otherwise the list is decoded, the slot inserted if it is absent (a duplicate is
// ignored) and the list re-encoded into a block of its own.
void TKestrinSubstringIndex::Add(uint32_t slot, const uint8_t* record) {
  if (!classes_) return;
  textBytes_ += static_cast<int64_t>(RecordTrigrams(record));
  TKestrinSlotList slots;
  for (uint32_t gram : grams_) {
    TPostings& postings = FindOrAdd(gram);
    if (postings.Count == 0 || postings.Last < slot) {
      Append(postings, slot);
      continue;
    }
    Decode(postings, slots);
    if (auto at = std::lower_bound(slots.begin(), slots.end(), slot); at == slots.end() || *at != slot) {
      slots.insert(at, slot);
      Encode(postings, slots);
    }
  }
}

// The keys are recomputed from `record`, so it must hold the text the slot was indexed with, or
// the wrong lists are edited. A list left empty is erased, so that `Find` reports the key as
// absent rather than returning a list of zero slots.
void TKestrinSubstringIndex::Remove(uint32_t slot, const uint8_t* record) {
  if (!classes_) return;
  textBytes_ -= static_cast<int64_t>(RecordTrigrams(record));
  TKestrinSlotList slots;
  for (uint32_t gram : grams_) {
    auto found = std::lower_bound(postings_.begin(), postings_.end(), gram,
                                  [](const TPostings& p, uint32_t k) { return p.Key < k; });
    if (found == postings_.end() || found->Key != gram) continue;
    Decode(*found, slots);
    auto at = std::lower_bound(slots.begin(), slots.end(), slot);
    if (at == slots.end() || *at != slot) continue;
    slots.erase(at);
    if (slots.empty()) {
      Free(*found);
      postings_.erase(found);
    } else {
      Encode(*found, slots);
    }
  }
}

void TKestrinSubstringIndex::Update(uint32_t slot, const uint8_t* oldRecord, const uint8_t* newRecord) {
  Remove(slot, oldRecord);
  Add(slot, newRecord);
}

// Releases every list and the shared block and zeroes the byte counts. `classes_` stays set, so
// records added afterwards are still indexed.
void TKestrinSubstringIndex::Clear() {
  for (TPostings& postings : postings_) Free(postings);
  postings_.clear();
  postings_.shrink_to_fit();
  built_.reset();
  builtBytes_ = 0;
  textBytes_ = 0;
}

bool TKestrinSubstringIndex::Candidates(TKestrinTableData& table, const std::vector<std::string>& runs,
                                        TKestrinSlotList& slots) {
  // Builds on first use, and again when the locale generation has changed, because older classes
  // would fold texts differently.
  if (!classes_ || generation_ != platform::UserLocaleGeneration()) Build(table);
  std::vector<uint32_t> grams;
  std::vector<std::string> pairs;
  for (const std::string& run : runs) {
    std::string folded = classes_->Fold(run);
    if (folded.size() == kGram - 1) pairs.push_back(folded);
    for (size_t i = 0; i + kGram <= folded.size(); ++i) grams.push_back(GramAt(folded, i));
  }
  // False when every run folds to fewer than two bytes: the index cannot narrow the search. A run
  // of one folded byte contributes nothing.
  if (grams.empty() && pairs.empty()) return false;
  std::sort(grams.begin(), grams.end());
  grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
  // Each list with its length; a run of two is answered only when nothing
  // longer narrows the search.
  std::vector<TKestrinSlotList> pairSlots(grams.empty() ? pairs.size() : 0);
  std::vector<std::pair<size_t, size_t>> lists;  // length, then which
  for (size_t i = 0; i < pairSlots.size(); ++i) {
    PairSlots(static_cast<uint8_t>(pairs[i][0]), static_cast<uint8_t>(pairs[i][1]), pairSlots[i]);
    lists.emplace_back(pairSlots[i].size(), i);
  }
  std::vector<const TPostings*> found;
  for (uint32_t gram : grams) {
    const TPostings* postings = Find(gram);
    // A trigram that no record holds means no record can match, so the answer is an empty list,
    // reported as true.
    if (!postings) {
      slots.clear();
      return true;
    }
    lists.emplace_back(postings->Count, pairSlots.size() + found.size());
    found.push_back(postings);
  }
  // Each entry pairs a list length with an index: below `pairSlots.size()` it names a pair list,
  // above it a found trigram list. Sorting by length, stably, starts from the shortest list.
  std::stable_sort(lists.begin(), lists.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  auto take = [&](size_t which, TKestrinSlotList& into) {
    if (which < pairSlots.size())
      into = pairSlots[which];
    else
      Decode(*found[which - pairSlots.size()], into);
  };
  take(lists.front().second, slots);
  // Once few records are left, checking them costs less than narrowing
  // them further against long lists.
  TKestrinSlotList other;
  for (size_t i = 1; i < lists.size() && slots.size() > kFewCandidates; ++i) {
    take(lists[i].second, other);
    IntersectSlots(slots, other);
  }
  return true;
}

// Collects the slots of the whole-pair key and of every trigram "ab?" or "?ab" over the
// representatives, then sorts and deduplicates them.
void TKestrinSubstringIndex::PairSlots(uint8_t a, uint8_t b, TKestrinSlotList& slots) const {
  // A text of three or more bytes holds the pair in a trigram that begins
  // or ends with it; a shorter one is the pair itself.
  slots.clear();
  TKestrinSlotList part;
  auto take = [&](uint32_t key) {
    if (const TPostings* postings = Find(key)) {
      Decode(*postings, part);
      slots.insert(slots.end(), part.begin(), part.end());
    }
  };
  take(kWholePair | static_cast<uint32_t>(a) << 8 | b);
  for (uint8_t c : representatives_) {
    take(static_cast<uint32_t>(a) << 16 | static_cast<uint32_t>(b) << 8 | c);
    take(static_cast<uint32_t>(c) << 16 | static_cast<uint32_t>(a) << 8 | b);
  }
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
}

// Counts the `postings_` array's capacity, the shared block of the build, and each own block with
// an allowance per block.
int64_t TKestrinSubstringIndex::MemoryBytes() const {
  // A list's own block is one of the allocator's, which keeps about two
  // words beside it.
  constexpr int64_t kBlockOverhead = 2 * sizeof(void*);
  int64_t bytes = static_cast<int64_t>(postings_.capacity() * sizeof(TPostings)) + builtBytes_;
  for (const TPostings& postings : postings_)
    if (postings.Own) bytes += postings.Room + kBlockOverhead;
  return bytes;
}

// ---------------------------------------------------------------------------
// TKestrinSubstringIndexes

TKestrinSubstringIndex* TKestrinSubstringIndexes::Find(std::string_view name) const {
  // Names match case-insensitively; the first match is returned.
  for (const auto& index : indexes_)
    if (platform::CompareAnsi(index->Name(), name, true) == 0) return index.get();
  return nullptr;
}

// Matches by the field's object ID, so a renamed field keeps its index. An unknown field number
// gives null.
TKestrinSubstringIndex* TKestrinSubstringIndexes::ForField(const TKestrinTableData& table,
                                                           int32_t fieldNo) const {
  const TKestrinFieldDef* field = table.FieldDefs().GetFieldDef(fieldNo);
  if (!field) return nullptr;
  for (const auto& index : indexes_)
    if (index->FieldID() == field->ObjectID) return index.get();
  return nullptr;
}

void TKestrinSubstringIndexes::Add(TKestrinTableData& table, const std::string& name,
                                   const std::string& fieldName) {
  // The name must be free among the substring indexes and the table's other indexes.
  if (Find(name) || table.IndexDefs().IsIndexExists(name))
    throw EKestrinException(codes::kIndexAlreadyExists, "Index '%s' already exists", name);
  const TKestrinFieldDef* field = table.FieldDefs().GetFieldDefByName(fieldName);
  if (!field) throw EKestrinException(codes::kFieldNotFoundInBuild, "Field '%s' not found", fieldName);
  auto index = std::make_unique<TKestrinSubstringIndex>(name, field->Name, field->ObjectID);
  // The build runs before the index joins the list, so a build that throws leaves the list as it
  // was.
  index->Build(table);
  indexes_.push_back(std::move(index));
}

void TKestrinSubstringIndexes::Drop(const std::string& name) {
  auto found = std::find_if(indexes_.begin(), indexes_.end(), [&](const auto& index) {
    return platform::CompareAnsi(index->Name(), name, true) == 0;
  });
  if (found == indexes_.end())
    throw EKestrinException(codes::kSubstringIndexNotFound, "Substring index '%s' not found", name);
  indexes_.erase(found);
}

// Each of these keeps every substring index in step with one record change. `slot` must be the
// record's page number, as in `Build`.
void TKestrinSubstringIndexes::RecordAdded(uint32_t slot, const uint8_t* record) {
  for (const auto& index : indexes_) index->Add(slot, record);
}

void TKestrinSubstringIndexes::RecordRemoved(uint32_t slot, const uint8_t* record) {
  for (const auto& index : indexes_) index->Remove(slot, record);
}

void TKestrinSubstringIndexes::RecordUpdated(uint32_t slot, const uint8_t* oldRecord,
                                             const uint8_t* newRecord) {
  for (const auto& index : indexes_) index->Update(slot, oldRecord, newRecord);
}

void TKestrinSubstringIndexes::RecordsEmptied() {
  for (const auto& index : indexes_) index->Clear();
}

// Each index is rebuilt, its field looked up by name first. One whose build throws is dropped; the
// rest keep their order.
void TKestrinSubstringIndexes::Rebuild(TKestrinTableData& table) {
  std::vector<std::unique_ptr<TKestrinSubstringIndex>> kept;
  for (auto& index : indexes_) {
    try {
      index->Build(table, true);
      kept.push_back(std::move(index));
    } catch (const EKestrinException&) {
      // The field is gone or holds other values now: so is the index.
    }
  }
  indexes_ = std::move(kept);
}

}  // namespace kestrin
