// Field access on record buffers and the blob slot encoding.
#include "db/storage/records/KestrinRecordBuffer.h"

#include "db/storage/schema/KestrinDefinitions.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "platform/StoredText.h"

namespace kestrin {

// Orders by PageNo as a signed 32-bit number first and only then by PageItemNo, returning -1, 0 or
// 1; for example {3, 5} against {3, 7} gives -1, and {-1, 9} sorts before {0, 0}.
int CompareRecordIDs(const TKestrinRecordID& a, const TKestrinRecordID& b) {
  if (a.PageNo != b.PageNo) return a.PageNo < b.PageNo ? -1 : 1;
  if (a.PageItemNo != b.PageItemNo) return a.PageItemNo < b.PageItemNo ? -1 : 1;
  return 0;
}

namespace {

bool IsAnsiText(TKestrinBaseFieldType t) { return t == bftChar || t == bftVarchar; }
bool IsWideText(TKestrinBaseFieldType t) { return t == bftWideChar || t == bftWideVarchar; }

// How much of 8-bit `text` (terminated) a field of `room` characters
// keeps: all of it when it fits, else the stored-text rule's cut, so that
// no stored text ends in a broken character reference.
size_t KeptTextLength(const char* text, size_t room) {
  // Enough of the text to see whole every reference a cut at `room` could
  // fall in: the two references of a surrogate pair, each up to
  // "&#1114111;".
  constexpr size_t kLongestReference = 20;
  // The scan is bounded at room + kLongestReference bytes, so an unterminated or very long source
  // is never read past that point; the cut itself is left to platform::StoredCutLength with `room`
  // as the limit.
  return platform::StoredCutLength(std::string_view(text, strnlen(text, room + kLongestReference)), room);
}

}  // namespace

bool GetFieldData(int32_t fieldNo, const TKestrinFieldDefs& fieldDefs, void* dest, const uint8_t* buffer) {
  if (fieldNo < 0 || fieldNo >= fieldDefs.GetCount())
    throw EKestrinException(codes::kInvalidFieldNumberFieldNoInInsertValues,
                            "Invalid field number - FieldNo = %d, FieldCount = %d", fieldNo,
                            fieldDefs.GetCount());
  if (!buffer) throw EKestrinException(codes::kNilPointerOccuredInGetFieldValue, "Nil pointer occured");
  // The checks run in a fixed order: field number, then buffer, then null flag, so a null field
  // returns false before its definition is looked up.
  if (CheckNullFlag(buffer, fieldNo)) return false;
  const TKestrinFieldDef* def = fieldDefs.GetFieldDef(fieldNo);
  if (IsBLOBFieldType(def->BaseFieldType) || !dest) return true;
  const uint8_t* value = buffer + def->MemoryOffset;
  if (IsWideText(def->BaseFieldType)) {
    *static_cast<const char16_t**>(dest) = reinterpret_cast<const char16_t*>(value);
  } else if (IsAnsiText(def->BaseFieldType)) {
    // The length is bounded by MemoryDataSize - 1, so even a field with no terminator copies at
    // most that many bytes; with MemoryDataSize 11, `dest` gets up to 10 characters plus the
    // terminator written at n.
    size_t n = strnlen(reinterpret_cast<const char*>(value), def->MemoryDataSize - 1);
    std::memcpy(dest, value, n);
    static_cast<char*>(dest)[n] = 0;
  } else {
    // Fixed-size types copy exactly MemoryDataSize bytes, so `dest` must have at least that much
    // room.
    std::memcpy(dest, value, def->MemoryDataSize);
  }
  return true;
}

void SetFieldData(int32_t fieldNo, const TKestrinFieldDefs& fieldDefs, const void* source, uint8_t* buffer) {
  if (fieldNo < 0 || fieldNo >= fieldDefs.GetCount())
    throw EKestrinException(codes::kInvalidFieldNumberFieldNoInSetFieldData,
                            "Invalid field number - FieldNo = %d, FieldCount = %d", fieldNo,
                            fieldDefs.GetCount());
  if (!buffer) throw EKestrinException(codes::kNilPointerOccuredInGetFieldValue, "Nil pointer occured");
  // A missing source only sets the flag; the field's value bytes keep whatever they held.
  if (!source) {
    SetNullFlag(buffer, fieldNo, true);
    return;
  }
  const TKestrinFieldDef* def = fieldDefs.GetFieldDef(fieldNo);
  uint8_t* value = buffer + def->MemoryOffset;
  if (IsAnsiText(def->BaseFieldType)) {
    const char* text = static_cast<const char*>(source);
    // The room is one less than the field's memory size so the terminator always fits; text that
    // keeps no characters becomes null rather than an empty string.
    size_t n = KeptTextLength(text, def->MemoryDataSize - 1);
    if (n == 0) {
      SetNullFlag(buffer, fieldNo, true);
      return;
    }
    std::memcpy(value, text, n);
    value[n] = 0;
  } else if (IsWideText(def->BaseFieldType)) {
    const char16_t* text = static_cast<const char16_t*>(source);
    // The limit counts UTF-16 units and leaves two bytes for the terminator; with MemoryDataSize
    // 42 at most 20 units are kept. Wide text is cut by count alone, with no reference rule.
    size_t limit = def->MemoryDataSize / 2 - 1, n = 0;
    while (n < limit && text[n]) ++n;
    if (n == 0) {
      SetNullFlag(buffer, fieldNo, true);
      return;
    }
    std::memcpy(value, text, n * 2);
    std::memset(value + n * 2, 0, 2);
  } else {
    std::memcpy(value, source, def->MemoryDataSize);
  }
  // The flag is cleared only after the value is written; the paths that store an empty string
  // return earlier with the flag set.
  SetNullFlag(buffer, fieldNo, false);
}

bool CompareRecordBuffers(const uint8_t* buffer1, const uint8_t* buffer2, int32_t size) {
  if (!buffer1) throw EKestrinException(codes::kCompareWithoutFirstBuffer, "Nil pointer occured");
  if (!buffer2) throw EKestrinException(codes::kCompareWithoutSecondBuffer, "Nil pointer occured");
  // The comparison covers the whole `size` bytes, null flags and any bytes after a text terminator
  // included.
  return std::memcmp(buffer1, buffer2, size) == 0;
}

uint8_t* GetBlobBlock(const uint8_t* slot) {
  uint64_t address = 0;
  // The address starts as zero so the two bytes not read from the slot stay zero; SetBlobBlock
  // writes the same six bytes of the same representation, so a slot round-trips an address on one
  // machine.
  std::memcpy(&address, slot, 6);
  return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
}

void SetBlobBlock(uint8_t* slot, const uint8_t* block) {
  uint64_t address = reinterpret_cast<uintptr_t>(block);
  std::memcpy(slot, &address, 6);
}

uint16_t GetBlobMarker(const uint8_t* slot) {
  uint16_t marker;
  // memcpy reads the marker without any alignment demand on the slot.
  std::memcpy(&marker, slot + 6, 2);
  return marker;
}

void SetBlobMarker(uint8_t* slot, uint16_t marker) { std::memcpy(slot + 6, &marker, 2); }

}  // namespace kestrin
