// The page format of B-tree indexes and the key description that builds and
// compares their fixed-size keys.
//
// Page layout (little-endian): IsRoot (1 byte) at 0, IsLeaf (1) at 1,
// LeftPageNo (4) at 2, RightPageNo (4) at 6, HasKeys (1) at 10,
// HasSuffixes (1) at 11, KeyPrefixSize (2) at 12, EntryCount (2) at 14,
// PagePrefixSize (2) at 16, then the entries in key order from offset
// 18 + PagePrefixSize.  An entry is the key followed by a reference: the
// 6-byte record id in a leaf, the child's page number (4 bytes) in a node.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "db/storage/pages/KestrinPage.h"
#include "db/values/KestrinTypes.h"

namespace kestrin {

class TKestrinIndexDef;
class TKestrinFieldDefs;

enum TKestrinSearchCondition : uint8_t {
  scNone = 0,
  scEqual = 1,
  scLower = 2,  // the record's key is below the given value
  scGreater = 3,
  scLowerEqual = 4,
  scGreaterEqual = 5,
};

enum TKestrinKeySearchType : uint8_t { kstFirst, kstLast, kstAny };

enum TKestrinKeyPathPosition : uint8_t {
  kppUnknown = 0,
  kppOnKey = 1,
  kppBeforeKey = 2,
  kppAfterKey = 3,
  kppBOF = 4,
  kppEOF = 5,
};

// One index column as it appears in a key: a null byte (1 = null) and the
// field's value bytes copied from the record buffer.
struct TKestrinBTreeKeyPart {
  int32_t KeyOffset = 0;
  int32_t RecordOffset = 0;
  int32_t FieldNo = 0;
  int32_t PartSize = 0;  // 1 + the field's memory size
  TKestrinBaseFieldType DataType = bftUnknown;
  bool Descending = false;
  bool CaseInsensitive = false;
};

// How the keys of one index are built and compared.
class TKestrinBTreeKeyRef {
 public:
  // Builds the parts from the index's columns and the table's fields.
  // Raises 20043 "Cannot find index field '%s'" for a column that names no
  // field.
  void Assign(const TKestrinIndexDef& indexDef, const TKestrinFieldDefs& fieldDefs);
  // Writes the key of `record` into `key` (KeySize bytes).
  void MakeKeyFromRecordBuffer(const uint8_t* record, uint8_t* key) const;
  // <0, 0, >0 over the first ComparePartCount parts; nulls sort first and
  // equal each other, descending parts are reversed.
  int CompareKeys(const uint8_t* key1, const uint8_t* key2) const;

  int32_t PartCount() const { return static_cast<int32_t>(Parts.size()); }

  std::vector<TKestrinBTreeKeyPart> Parts;
  int32_t KeySize = 0;
  int32_t ReferenceSize = 6;
  int32_t ComparePartCount = 0;
};

// Lowers ComparePartCount for a partial-key search and restores it after.
class TKestrinPartialCompare {
 public:
  TKestrinPartialCompare(TKestrinBTreeKeyRef& keyRef, int32_t parts)
      : keyRef_(keyRef), saved_(keyRef.ComparePartCount) {
    if (parts > 0 && parts < keyRef.PartCount()) keyRef.ComparePartCount = parts;
  }
  ~TKestrinPartialCompare() { keyRef_.ComparePartCount = saved_; }

 private:
  TKestrinBTreeKeyRef& keyRef_;
  int32_t saved_;
};

// A view of one B-tree page over a pinned page of the page manager.
class TKestrinBTreePage : public TKestrinPageController {
 public:
  static constexpr int32_t HeaderSize = 18;
  static constexpr int32_t LeafReferenceSize = 6;
  static constexpr int32_t NodeReferenceSize = 4;

  explicit TKestrinBTreePage(TKestrinPage* page) : TKestrinPageController(page) {}

  bool IsRoot() const { return PageBuffer()[0] != 0; }
  void SetIsRoot(bool v) { PageBuffer()[0] = v; }
  bool IsLeaf() const { return PageBuffer()[1] != 0; }
  void SetIsLeaf(bool v) { PageBuffer()[1] = v; }
  int32_t LeftPageNo() const { return Get32(2); }
  void SetLeftPageNo(int32_t v) { Put32(2, v); }
  int32_t RightPageNo() const { return Get32(6); }
  void SetRightPageNo(int32_t v) { Put32(6, v); }
  bool HasKeys() const { return PageBuffer()[10] != 0; }
  int32_t KeyPrefixSize() const { return Get16(12); }
  int32_t EntryCount() const { return Get16(14); }
  void SetEntryCount(int32_t v) { Put16(14, v); }
  int32_t PagePrefixSize() const { return Get16(16); }

  // A fresh page: not root, not leaf, no links, no keys.
  void Init();
  // A fresh root leaf for keys of `keySize` bytes (below 65,536).
  void InitAsRoot(int32_t keySize);
  // A fresh page that takes the header of `source` (its kind and key size).
  void InitLike(const TKestrinBTreePage& source);

  int32_t ReferenceSize() const { return IsLeaf() ? LeafReferenceSize : NodeReferenceSize; }
  int32_t EntrySize() const { return KeyPrefixSize() + ReferenceSize(); }
  int32_t EntriesOffset() const { return HeaderSize + PagePrefixSize(); }
  uint8_t* GetPKey(int32_t i) const { return PageBuffer() + EntriesOffset() + i * EntrySize(); }
  uint8_t* GetPReference(int32_t i) const { return GetPKey(i) + KeyPrefixSize(); }
  int32_t ChildPageNo(int32_t i) const;
  void SetChildPageNo(int32_t i, int32_t pageNo);

  // Binary search over entries low..EntryCount-1 (see the index for the
  // meaning of the search types).  Returns the index and sets `position`
  // to kppOnKey, kppBeforeKey (index = insertion point) or kppEOF (empty).
  int32_t GetKeyPosition(const TKestrinBTreeKeyRef& keyRef, const uint8_t* key, int32_t low,
                         TKestrinKeySearchType searchType, TKestrinKeyPathPosition& position) const;
  // Inserts an entry at `index`, growing the buffer by one entry when it
  // would not fit; `key` null leaves a zero-filled key.
  void InsertEntry(const uint8_t* key, const uint8_t* reference, int32_t index);
  // Removes entry `index`; 20025 on an empty page.
  void DeleteEntry(int32_t index);
  // Copies `count` entries of `source` starting at `from` to position `to`
  // of this page (shifting later entries right) and updates the count.
  void InsertEntriesFrom(const TKestrinBTreePage& source, int32_t from, int32_t count, int32_t to);
  // Drops the entries from `from` to the end.
  void Truncate(int32_t from) { SetEntryCount(from); }

  bool IsOverflow() const { return EntriesOffset() + EntryCount() * EntrySize() > PageSize(); }
  bool CanUnderflow() const {
    return (PageSize() - EntriesOffset()) / 2 > EntryCount() * EntrySize();
  }
  bool CanMergeWithPage(const TKestrinBTreePage& other) const {
    return (EntryCount() + other.EntryCount()) * EntrySize() + EntriesOffset() < PageSize();
  }

 private:
  // Header fields; inline, since every entry access reads them.
  int32_t Get32(int32_t at) const { return LoadUnaligned<int32_t>(PageBuffer() + at); }
  void Put32(int32_t at, int32_t v) { std::memcpy(PageBuffer() + at, &v, 4); }
  int32_t Get16(int32_t at) const { return LoadUnaligned<uint16_t>(PageBuffer() + at); }
  void Put16(int32_t at, int32_t v) {
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(PageBuffer() + at, &w, 2);
  }
};

}  // namespace kestrin
