// The record buffer: the byte layout of one record as every layer above the
// storage sees it.  First the null flags (one bit per field, a set bit means
// null), then each field's value at its memory offset, without padding.
// Blob fields hold an 8-byte slot that refers to the field's blob value
// block.  Also the record identifier that names a stored record.
#pragma once

#include <cstdint>
#include <cstring>

#include "db/values/KestrinTypes.h"

namespace kestrin {

class TKestrinFieldDefs;

// Names a stored record: for memory tables PageNo is the slot number and
// PageItemNo is 0.  Six bytes, packed, in every stored form.
#pragma pack(push, 1)
struct TKestrinRecordID {
  int32_t PageNo = 0;
  uint16_t PageItemNo = 0;

  bool operator==(const TKestrinRecordID&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(TKestrinRecordID) == 6);

// The general order of record ids: PageNo signed, then PageItemNo.
int CompareRecordIDs(const TKestrinRecordID& a, const TKestrinRecordID& b);

// Null flag of field `fieldNo`: bit (fieldNo mod 8) of byte fieldNo / 8.
inline bool CheckNullFlag(const uint8_t* buffer, int32_t fieldNo) {
  return (buffer[fieldNo >> 3] >> (fieldNo & 7)) & 1;
}
inline void SetNullFlag(uint8_t* buffer, int32_t fieldNo, bool isNull) {
  uint8_t mask = static_cast<uint8_t>(1u << (fieldNo & 7));
  if (isNull)
    buffer[fieldNo >> 3] |= mask;
  else
    buffer[fieldNo >> 3] &= static_cast<uint8_t>(~mask);
}

// Bytes of null flags for `fieldCount` fields.
inline int32_t NullFlagsSize(int32_t fieldCount) { return (fieldCount + 7) / 8; }

// Copies field `fieldNo` of `buffer` into `dest` and returns true when the
// field is not null.  Null: false, nothing copied.  Blob fields: true,
// nothing copied.  Wide strings: `dest` receives a pointer (const char16_t*)
// to the text inside the buffer.  ANSI strings: the text and its terminator.
// Others: the field's memory size.  A null `dest` copies nothing.
// Errors: 10000 for a field number not below the field count, 10003 for a
// missing buffer.
bool GetFieldData(int32_t fieldNo, const TKestrinFieldDefs& fieldDefs, void* dest, const uint8_t* buffer);

// Writes field `fieldNo`: no `source` sets the null flag; otherwise clears
// it and copies: strings (ANSI text, or for wide strings a pointer to the
// UTF-16 text) of length 0 set the null flag, longer ones are cut to the
// field's memory size less one character (ANSI text before a character
// reference "&#N;" the cut would split) and always terminated; other types
// copy the field's memory size.  Error 10004 for a bad field number.
void SetFieldData(int32_t fieldNo, const TKestrinFieldDefs& fieldDefs, const void* source, uint8_t* buffer);

// Byte-wise equality of two record buffers of `size` bytes; 10122 / 10123
// for a missing first / second buffer.
bool CompareRecordBuffers(const uint8_t* buffer1, const uint8_t* buffer2, int32_t size);

// Blob slot: bytes 0-5 hold the address of the field's blob value block
// (a memory-manager buffer; 48 bits cover every user-space address), bytes
// 6-7 the ownership marker.
inline constexpr uint16_t KestrinBlobModified = 0x0F0F;   // made for this buffer
inline constexpr uint16_t KestrinBlobInRecord = 0xF0F0;   // belongs to the stored record

// A blob value block: block count (32-bit) and uncompressed size (64-bit)
// of the value's compressed blob stream, then that stream's stored bytes.
inline constexpr int32_t KestrinBLOBBlockHeaderSize = 12;

uint8_t* GetBlobBlock(const uint8_t* slot);
void SetBlobBlock(uint8_t* slot, const uint8_t* block);
uint16_t GetBlobMarker(const uint8_t* slot);
void SetBlobMarker(uint8_t* slot, uint16_t marker);

}  // namespace kestrin
