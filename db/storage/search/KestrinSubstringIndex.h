// Substring indexes: for one 8-bit text field of an in-memory table, the
// records holding each run of three consecutive bytes (a trigram) of the
// field's text, so that a search for texts containing a given run reads
// only the records whose texts hold every trigram of it instead of every
// record.  A two-character run of CJK text is six bytes in the compact
// form and sixteen as character references, so trigrams of bytes serve it;
// a run of two bytes (a short word) is answered from the trigrams that
// begin or end with it, and from the texts that are just those two bytes.
//
// The index answers for every way the engine compares text: LIKE matching
// with or without case, UPPER(text), and whole-text equality under the
// locale's collation.  It does not index bytes but their classes: two bytes
// share a class when any of those comparisons can take one for the other
// (a letter and its other case, a byte and its upper case, bytes the
// collation weighs alike), and a class whose bytes the collation ignores
// altogether is left out of the text.  Texts that hold a run then hold its
// trigrams of classes, whatever the comparison, so the records an index
// names are a superset of those that match and each one is checked again.
//
// Each key's records are kept as the gaps between their ascending slots,
// seven bits to a byte, so that the index takes about as many bytes as the
// texts it covers.
//
// The index lives with the table in memory only and is never written to the
// table file: the table keeps it in step with every stored record, rebuilds
// it when the table is loaded or restructured, and drops it with the table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

class TKestrinTableData;

// Sorted record slots (the PageNo of a memory table's record ids).
using TKestrinSlotList = std::vector<uint32_t>;

// The byte classes of the current locale: Class[b] is the smallest byte of
// b's class, or 0 when the class is ignored.  Built once per generation of
// the user's locale.
struct TKestrinTextClasses {
  unsigned Generation = 0;
  uint8_t Class[256] = {};

  // The classes of the current locale.
  static const TKestrinTextClasses& Current();
  // `text` with every byte replaced by its class and ignored ones left out.
  std::string Fold(std::string_view text) const;
};

class TKestrinSubstringIndex {
 public:
  // An empty index named `name` over the field `fieldName` whose object id
  // is `fieldID`.
  TKestrinSubstringIndex(std::string name, std::string fieldName, int32_t fieldID);
  ~TKestrinSubstringIndex();
  TKestrinSubstringIndex(const TKestrinSubstringIndex&) = delete;
  TKestrinSubstringIndex& operator=(const TKestrinSubstringIndex&) = delete;

  const std::string& Name() const { return name_; }
  int32_t FieldID() const { return fieldID_; }

  // Drops every entry and indexes every record of `table` (bulk build).
  // The field is found by its object id (it keeps it when renamed), or by
  // its name first with `byName` (definitions read from a file carry their
  // own ids).  11602 when the table has no such field, 11603 when it holds
  // no 8-bit text.
  void Build(TKestrinTableData& table, bool byName = false);
  // Keeps the index in step with one stored record (the record buffer of
  // the table's layout) entering, leaving or changing.
  void Add(uint32_t slot, const uint8_t* record);
  void Remove(uint32_t slot, const uint8_t* record);
  void Update(uint32_t slot, const uint8_t* oldRecord, const uint8_t* newRecord);
  void Clear();

  // The slots of the records whose text may hold every one of `runs` (each
  // a literal run of a pattern or a whole compared text, as the comparison
  // sees them: the classes are taken here).  Runs of three classes or more
  // are answered by their trigrams; runs of two only when there is no
  // longer one.  False when no run folds to two classes or more, so the
  // index cannot narrow the search.  The index is rebuilt from `table`
  // first when the locale changed since it was built.
  bool Candidates(TKestrinTableData& table, const std::vector<std::string>& runs, TKestrinSlotList& slots);

  // Bytes the index holds (postings, keys and table overhead), and the
  // bytes of the texts it covers.
  int64_t MemoryBytes() const;
  int64_t TextBytes() const { return textBytes_; }
  // Distinct keys indexed (trigrams, and pairs that are whole texts).
  int64_t TrigramCount() const { return static_cast<int64_t>(postings_.size()); }

 private:
  // The records of one key: Count ascending slots, the first as it is and
  // each next one as its gap from the one before, base-128 varints in the
  // Size used bytes of Bytes (Room allocated); Last is the highest slot.
  // Bytes lies in the block of the built lists (built_), or, once the list
  // grew or changed, in a block of its own (Own).
  struct TPostings {
    uint32_t Key = 0;
    uint32_t Count = 0;
    uint32_t Last = 0;
    uint32_t Size = 0;
    uint32_t Room = 0;
    bool Own = false;
    uint8_t* Bytes = nullptr;
  };

  // Puts the distinct trigrams of the record's folded text, sorted, into
  // grams_ (for a text that folds to two bytes, the key of that pair);
  // returns the bytes of the record's text.
  size_t RecordTrigrams(const uint8_t* record);
  // The sorted slots of the records whose folded text holds the pair of
  // classes a, b: every trigram list that begins or ends with the pair, and
  // the texts that are the pair.
  void PairSlots(uint8_t a, uint8_t b, TKestrinSlotList& slots) const;
  // The postings of `key`, or null.
  const TPostings* Find(uint32_t key) const;
  // The postings of `key`, made empty in their place when there are none.
  TPostings& FindOrAdd(uint32_t key);
  // Appends `slot`, above every slot of `postings`; `room` is the room to
  // grow to when the bytes are full (0: half as much again).
  static void Append(TPostings& postings, uint32_t slot, uint32_t room = 0);
  // Frees a list's own block and empties it.
  static void Free(TPostings& postings);
  static void Decode(const TPostings& postings, TKestrinSlotList& slots);
  // Replaces the slots of `postings` by `slots` (ascending, not empty).
  static void Encode(TPostings& postings, const TKestrinSlotList& slots);

  std::string name_;
  std::string fieldName_;
  int32_t fieldID_;
  // Resolved from the table's field list by Build.
  int32_t fieldNo_ = -1;
  int32_t offset_ = 0;
  int32_t size_ = 0;
  unsigned generation_ = 0;
  const TKestrinTextClasses* classes_ = nullptr;
  // The bytes that stand for their classes.
  std::vector<uint8_t> representatives_;
  // Sorted by key.
  std::vector<TPostings> postings_;
  // The lists as Build made them, one after the other.
  std::unique_ptr<uint8_t[]> built_;
  int64_t builtBytes_ = 0;
  int64_t textBytes_ = 0;
  // Scratch space of RecordTrigrams, kept to spare allocations.
  std::string folded_;
  std::vector<uint32_t> grams_;
};

// The substring indexes of one table.
class TKestrinSubstringIndexes {
 public:
  bool Empty() const { return indexes_.empty(); }
  const std::vector<std::unique_ptr<TKestrinSubstringIndex>>& Items() const { return indexes_; }
  // The index named `name` (ignoring case), or null.
  TKestrinSubstringIndex* Find(std::string_view name) const;
  // The first index over field number `fieldNo` of `table`, or null.
  TKestrinSubstringIndex* ForField(const TKestrinTableData& table, int32_t fieldNo) const;

  // Adds an index named `name` over the field `fieldName` and builds it.
  // 11600 when the table has an index (of either kind) of that name, 11602
  // for an unknown field, 11603 for a field that holds no 8-bit text.
  void Add(TKestrinTableData& table, const std::string& name, const std::string& fieldName);
  // 11601 "Substring index '%s' not found".
  void Drop(const std::string& name);
  void DropAll() { indexes_.clear(); }

  void RecordAdded(uint32_t slot, const uint8_t* record);
  void RecordRemoved(uint32_t slot, const uint8_t* record);
  void RecordUpdated(uint32_t slot, const uint8_t* oldRecord, const uint8_t* newRecord);
  void RecordsEmptied();
  // After the table's definitions and records were replaced (load,
  // restructure): drops the indexes whose field is gone or holds no 8-bit
  // text any more and rebuilds the others.
  void Rebuild(TKestrinTableData& table);

 private:
  std::vector<std::unique_ptr<TKestrinSubstringIndex>> indexes_;
};

// Rebuilds a table's substring indexes when it goes out of scope: set up
// before the table's records and definitions are replaced wholesale.
class TKestrinSubstringRebuild {
 public:
  explicit TKestrinSubstringRebuild(TKestrinTableData& table) : table_(table) {}
  ~TKestrinSubstringRebuild();
  TKestrinSubstringRebuild(const TKestrinSubstringRebuild&) = delete;
  TKestrinSubstringRebuild& operator=(const TKestrinSubstringRebuild&) = delete;

 private:
  TKestrinTableData& table_;
};

}  // namespace kestrin
