// Key building and comparison, and the per-page entry operations of B-tree
// index pages.
#include "db/storage/btree/KestrinBTreePage.h"

#include <cstring>

#include "db/storage/records/KestrinRecordBuffer.h"
#include "db/storage/schema/KestrinDefinitions.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinValueCompare.h"
#include "platform/Collation.h"

namespace kestrin {

// ---------------------------------------------------------------------------
// TKestrinBTreeKeyRef

void TKestrinBTreeKeyRef::Assign(const TKestrinIndexDef& indexDef, const TKestrinFieldDefs& fieldDefs) {
  // Lays the key parts out end to end in index column order, each as one flag byte followed by the
  // field's in-memory bytes. Fields of 4 and 8 bytes give parts at offsets 0 and 5 and a KeySize
  // of 14.
  Parts.clear();
  int32_t offset = 0;
  for (int32_t i = 0; i < indexDef.GetColumnCount(); ++i) {
    const TKestrinIndexColumn* column = indexDef.GetIndexColumn(i);
    int32_t fieldNo = fieldDefs.GetDefNumberByName(column->Name);
    // A column name missing from the field definitions throws.
    if (fieldNo < 0)
      throw EKestrinException(codes::kCannotFindIndexFieldInAssign, "Cannot find index field '%s'",
                              column->Name);
    const TKestrinFieldDef* field = fieldDefs.GetFieldDef(fieldNo);
    TKestrinBTreeKeyPart part;
    part.KeyOffset = offset;
    part.RecordOffset = field->MemoryOffset;
    part.FieldNo = fieldNo;
    part.PartSize = 1 + field->MemoryDataSize;
    part.DataType = field->BaseFieldType;
    part.Descending = column->Descending;
    part.CaseInsensitive = column->CaseInsensitive;
    offset += part.PartSize;
    Parts.push_back(part);
  }
  KeySize = offset;
  ReferenceSize = 6;
  // Every part is compared until ComparePartCount is set lower.
  ComparePartCount = PartCount();
}

// A null field becomes flag 1 with zeroed data, so all nulls of a part hold identical bytes. Any
// other field becomes flag 0 followed by the field's bytes.
void TKestrinBTreeKeyRef::MakeKeyFromRecordBuffer(const uint8_t* record, uint8_t* key) const {
  for (const TKestrinBTreeKeyPart& part : Parts) {
    uint8_t* at = key + part.KeyOffset;
    if (CheckNullFlag(record, part.FieldNo)) {
      at[0] = 1;
      std::memset(at + 1, 0, part.PartSize - 1);
    } else {
      at[0] = 0;
      std::memcpy(at + 1, record + part.RecordOffset, part.PartSize - 1);
      // Text is compared up to its terminator: make sure there is one.
      if (IsStringFieldType(part.DataType) && !IsBLOBFieldType(part.DataType)) {
        at[part.PartSize - 1] = 0;
        if (IsWideStringFieldType(part.DataType)) at[part.PartSize - 2] = 0;
      }
    }
  }
}

namespace {

// Loads values that may be unaligned and returns -1, 0 or 1 by comparison rather than subtraction,
// so wide values cannot overflow the result.
template <typename T>
int CompareStored(const uint8_t* a, const uint8_t* b) {
  const T x = LoadUnaligned<T>(a), y = LoadUnaligned<T>(b);
  return (x > y) - (x < y);
}

// One key part.  Nulls sort first and equal each other; integers are
// compared by value here, where their bytes decide, 8-bit text through the
// collation straight from its terminated bytes (a key always holds the
// terminator), and everything else by the general value order.
int ComparePart(const TKestrinBTreeKeyPart& part, const uint8_t* a, const uint8_t* b) {
  // A non-zero flag byte marks null. Two nulls compare 0, and a null against a value gives -1.
  const bool null1 = a[0] != 0, null2 = b[0] != 0;
  if (null1 || null2) return null1 == null2 ? 0 : (null1 ? -1 : 1);
  switch (part.DataType) {
    case bftChar:
    case bftVarchar: {
      const int sign = platform::CompareAnsiZ(reinterpret_cast<const char*>(a + 1),
                                              reinterpret_cast<const char*>(b + 1), part.CaseInsensitive);
      // The collation's result is reduced to its sign.
      return (sign > 0) - (sign < 0);
    }
    case bftSignedInt8: return CompareStored<int8_t>(a + 1, b + 1);
    case bftSignedInt16: return CompareStored<int16_t>(a + 1, b + 1);
    case bftSignedInt32: return CompareStored<int32_t>(a + 1, b + 1);
    case bftSignedInt64: return CompareStored<int64_t>(a + 1, b + 1);
    case bftUnsignedInt8: return CompareStored<uint8_t>(a + 1, b + 1);
    case bftUnsignedInt16: return CompareStored<uint16_t>(a + 1, b + 1);
    case bftUnsignedInt32: return CompareStored<uint32_t>(a + 1, b + 1);
    default:
      return CompareValueBuffersForOrder(a + 1, b + 1, part.DataType, part.DataType, false, false, -1,
                                         part.CaseInsensitive);
  }
}

}  // namespace

// Parts are compared in order up to ComparePartCount, and the first difference decides, negated
// for a descending part. Keys that differ only in parts beyond ComparePartCount compare equal.
int TKestrinBTreeKeyRef::CompareKeys(const uint8_t* key1, const uint8_t* key2) const {
  for (int32_t i = 0; i < ComparePartCount; ++i) {
    const TKestrinBTreeKeyPart& part = Parts[i];
    int c = ComparePart(part, key1 + part.KeyOffset, key2 + part.KeyOffset);
    if (c != 0) return part.Descending ? -c : c;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// TKestrinBTreePage

void TKestrinBTreePage::Init() {
  // Clears the header and marks both neighbours absent with -1.
  std::memset(PageBuffer(), 0, HeaderSize);
  SetLeftPageNo(-1);
  SetRightPageNo(-1);
}

void TKestrinBTreePage::InitAsRoot(int32_t keySize) {
  // The key size has to fit the 16-bit field that Put16 writes at header offset 12.
  if (keySize <= 0 || keySize >= 65536)
    throw EKestrinException(codes::kIndexKeySizeInvalid, "Index error: invalid key size %d", keySize);
  Init();
  SetIsRoot(true);
  SetIsLeaf(true);
  PageBuffer()[10] = 1;
  Put16(12, keySize);
}

// Gives a fresh page the kind and key prefix size of source, with no neighbours.
void TKestrinBTreePage::InitLike(const TKestrinBTreePage& source) {
  Init();
  SetIsLeaf(source.IsLeaf());
  PageBuffer()[10] = 1;
  Put16(12, source.KeyPrefixSize());
}

// A node's child page number is read from the first 4 bytes of the entry's reference.
int32_t TKestrinBTreePage::ChildPageNo(int32_t i) const { return LoadUnaligned<int32_t>(GetPReference(i)); }

void TKestrinBTreePage::SetChildPageNo(int32_t i, int32_t pageNo) { std::memcpy(GetPReference(i), &pageNo, 4); }

// A binary search from `low`. A hit sets kppOnKey and returns the index, moved to the first or
// last key of the equal run for kstFirst or kstLast. A miss sets kppBeforeKey and returns the
// insertion point lo, which can equal count. An empty page gives kppEOF and 0. With keys 1 3 3 3
// 5, key 3 and kstFirst, the search hits at 2 and narrows to 1.
int32_t TKestrinBTreePage::GetKeyPosition(const TKestrinBTreeKeyRef& keyRef, const uint8_t* key, int32_t low,
                                          TKestrinKeySearchType searchType,
                                          TKestrinKeyPathPosition& position) const {
  int32_t count = EntryCount();
  if (count == 0) {
    position = kppEOF;
    return 0;
  }
  int32_t lo = low, hi = count - 1;
  while (lo <= hi) {
    int32_t mid = (lo + hi) / 2;
    int c = keyRef.CompareKeys(key, GetPKey(mid));
    if (c < 0) {
      hi = mid - 1;
    } else if (c > 0) {
      lo = mid + 1;
    } else {
      position = kppOnKey;
      // The first or last of a run of equal keys, found by halving too:
      // runs of one key can fill pages.
      if (searchType == kstFirst) {
        int32_t first = lo;  // keys before lo are lower
        while (first < mid) {
          int32_t m = first + (mid - first) / 2;
          if (keyRef.CompareKeys(key, GetPKey(m)) > 0)
            first = m + 1;
          else
            mid = m;
        }
      } else if (searchType == kstLast) {
        int32_t last = hi;  // keys after hi are greater
        while (mid < last) {
          int32_t m = mid + (last - mid + 1) / 2;
          if (keyRef.CompareKeys(key, GetPKey(m)) < 0)
            last = m - 1;
          else
            mid = m;
        }
      }
      return mid;
    }
  }
  position = kppBeforeKey;
  return lo;
}

// Entries from index up to count-1 move up one slot, and the new entry is written at index. The
// page buffer is enlarged first if the entries would not fit. A null key stores a zero-filled key.
void TKestrinBTreePage::InsertEntry(const uint8_t* key, const uint8_t* reference, int32_t index) {
  int32_t entrySize = EntrySize();
  int32_t count = EntryCount();
  int32_t needed = EntriesOffset() + (count + 1) * entrySize;
  if (needed > page_->BufferSize()) EnlargePageBuffer(needed);
  uint8_t* at = GetPKey(index);
  std::memmove(at + entrySize, at, static_cast<size_t>(count - index) * entrySize);
  if (key)
    std::memcpy(at, key, KeyPrefixSize());
  else
    std::memset(at, 0, KeyPrefixSize());
  std::memcpy(at + KeyPrefixSize(), reference, ReferenceSize());
  SetEntryCount(count + 1);
}

// Later entries move down one slot over the deleted one. An empty page throws.
void TKestrinBTreePage::DeleteEntry(int32_t index) {
  int32_t count = EntryCount();
  if (count == 0) throw EKestrinException(codes::kIndexPageEmpty, "Index error: page is empty");
  int32_t entrySize = EntrySize();
  uint8_t* at = GetPKey(index);
  std::memmove(at, at + entrySize, static_cast<size_t>(count - index - 1) * entrySize);
  SetEntryCount(count - 1);
}

// Copies count consecutive entries of source, starting at `from`, into position `to`, after moving
// this page's entries from `to` onwards up by count. Source bytes are copied as one block, so both
// pages must use the same entry size.
void TKestrinBTreePage::InsertEntriesFrom(const TKestrinBTreePage& source, int32_t from, int32_t count, int32_t to) {
  if (count <= 0) return;
  int32_t entrySize = EntrySize();
  int32_t own = EntryCount();
  int32_t needed = EntriesOffset() + (own + count) * entrySize;
  if (needed > page_->BufferSize()) EnlargePageBuffer(needed);
  uint8_t* at = GetPKey(to);
  std::memmove(at + static_cast<size_t>(count) * entrySize, at, static_cast<size_t>(own - to) * entrySize);
  std::memcpy(at, source.GetPKey(from), static_cast<size_t>(count) * entrySize);
  SetEntryCount(own + count);
}

}  // namespace kestrin
