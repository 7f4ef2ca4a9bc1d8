// The engine's type catalogue: the storage type of a value
// (TKestrinBaseFieldType), the declared type of a field
// (TKestrinAdvancedFieldType), the host data-access layer's field type
// (TFieldType), the fixed table SQLFieldTypes that ties them together with
// their SQL names, the size each storage type takes in a buffer, and the
// type predicates used all over the engine.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace kestrin {

// Reads a value of type T stored at `p` in the engine's byte encoding
// (little-endian, no alignment assumed): record buffers, keys and value
// buffers place fields at any offset.
template <typename T>
T LoadUnaligned(const void* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Storage type of a value: decides its size and byte encoding in record
// buffers, index keys and variants.  One byte on disk.
enum TKestrinBaseFieldType : uint8_t {
  bftUnknown = 0,
  bftChar = 1,            // n + 1: ANSI characters and a zero byte
  bftWideChar = 2,        // 2 * (n + 1): UTF-16 units and a zero unit
  bftVarchar = 3,         // as bftChar
  bftWideVarchar = 4,     // as bftWideChar
  bftSignedInt8 = 5,
  bftSignedInt16 = 6,
  bftSignedInt32 = 7,
  bftSignedInt64 = 8,
  bftUnsignedInt8 = 9,
  bftUnsignedInt16 = 10,
  bftUnsignedInt32 = 11,
  bftSingle = 12,         // IEEE single
  bftDouble = 13,         // IEEE double
  bftExtended = 14,       // 10 bytes, 80-bit extended precision
  bftDate = 15,           // TKestrinDate
  bftTime = 16,           // TKestrinTime
  bftDateTime = 17,       // TKestrinDateTime
  bftBlob = 18,           // 8-byte blob slot of a record buffer
  bftClob = 19,           // blob slot, character large object
  bftWideClob = 20,       // blob slot, wide character large object
  bftLogical = 21,        // TKestrinLogical
  bftCurrency = 22,       // TKestrinCurrency
  bftBytes = 23,          // n raw bytes
  bftVarBytes = 24,       // n raw bytes
  bftBFile = 25,          // not storable
};

// Declared type of a field (what CREATE TABLE names).  One byte on disk.
enum TKestrinAdvancedFieldType : uint8_t {
  aftUnknown = 0,
  aftChar = 1,
  aftString = 2,
  aftWideChar = 3,
  aftWideString = 4,
  aftShortint = 5,
  aftSmallint = 6,
  aftInteger = 7,
  aftLargeint = 8,
  aftByte = 9,
  aftWord = 10,
  aftCardinal = 11,
  aftAutoInc = 12,
  aftAutoIncShortint = 13,
  aftAutoIncSmallint = 14,
  aftAutoIncInteger = 15,
  aftAutoIncLargeint = 16,
  aftAutoIncByte = 17,
  aftAutoIncWord = 18,
  aftAutoIncCardinal = 19,
  aftSingle = 20,
  aftDouble = 21,
  aftExtended = 22,
  aftBoolean = 23,
  aftCurrency = 24,
  aftDate = 25,
  aftTime = 26,
  aftDateTime = 27,
  aftTimeStamp = 28,
  aftBytes = 29,
  aftVarBytes = 30,
  aftBlob = 31,
  aftGraphic = 32,
  aftMemo = 33,
  aftFormattedMemo = 34,
  aftWideMemo = 35,
};

// Field type of the host data-access layer, by ordinal.
enum TFieldType : uint8_t {
  ftUnknown = 0,
  ftString = 1,
  ftSmallint = 2,
  ftInteger = 3,
  ftWord = 4,
  ftBoolean = 5,
  ftFloat = 6,
  ftCurrency = 7,
  ftBCD = 8,
  ftDate = 9,
  ftTime = 10,
  ftDateTime = 11,
  ftBytes = 12,
  ftVarBytes = 13,
  ftAutoInc = 14,
  ftBlob = 15,
  ftMemo = 16,
  ftGraphic = 17,
  ftFmtMemo = 18,
  ftParadoxOle = 19,
  ftDBaseOle = 20,
  ftTypedBinary = 21,
  ftCursor = 22,
  ftFixedChar = 23,
  ftWideString = 24,
  ftLargeint = 25,
  ftADT = 26,
  ftArray = 27,
  ftReference = 28,
  ftDataSet = 29,
  ftOraBlob = 30,
  ftOraClob = 31,
  ftVariant = 32,
  ftInterface = 33,
  ftIDispatch = 34,
  ftGuid = 35,
};

// One row of the type catalogue.
struct TSQLFieldType {
  const char* Name;
  TKestrinAdvancedFieldType AdvancedFieldType;
  TKestrinBaseFieldType BaseFieldType;
  TFieldType FieldType;
};

// The type catalogue.  Every mapping below searches it from the first row
// upward and the first matching row wins, so row order is part of the
// contract (e.g. "FLOAT" before "DOUBLE").
extern const std::array<TSQLFieldType, 58> SQLFieldTypes;

// A display name of a declared type.
struct TKestrinFieldTypeDesc {
  const char* Name;
  TKestrinAdvancedFieldType AdvancedFieldType;
};

// Display names of every declared type but aftUnknown, in display order.
extern const std::array<TKestrinFieldTypeDesc, 35> KestrinFieldTypes;

// Storage type of the first catalogue row with declared type `t`;
// bftUnknown when none.
TKestrinBaseFieldType AdvancedFieldTypeToBaseFieldType(TKestrinAdvancedFieldType t);

// Declared type of the first row with storage type `t`; aftUnknown when none
// (bftUnknown, bftBFile and codes beyond the table).
TKestrinAdvancedFieldType BaseFieldTypeToAdvancedFieldType(TKestrinBaseFieldType t);

// Declared type of the first row with host type `t`.  Error 30289 "Unknown
// DataType: '%s'" (the ordinal in decimal) when no row has it.
TKestrinAdvancedFieldType FieldTypeToKestrinAdvFieldType(TFieldType t);

// Host type of the first row with declared type `t`; ftUnknown when none.
TFieldType KestrinAdvFieldTypeToFieldType(TKestrinAdvancedFieldType t);

// Catalogue name of the first row with the type, else "Unknown".  These
// names appear in error messages ("STRING" for bftVarchar, "FLOAT" for
// aftDouble).
std::string AftToStr(TKestrinAdvancedFieldType t);
std::string BftToStr(TKestrinBaseFieldType t);

// Bytes a value of storage type `t` takes in a record or value buffer;
// `size` is the declared size (characters for strings, bytes for byte
// strings) and matters only for types 1-4, 23 and 24.  Error 30050 "Unknown
// DataType: '%s'" for bftUnknown, bftBFile and codes above 24; a negative
// size, or one whose buffer would not fit 32 bits, is a range error
// (ERangeError).
int32_t GetDataSizeInMemory(TKestrinBaseFieldType t, int32_t size);

// The same for the value at `value`, measuring strings itself: the length of
// the zero-terminated ANSI text for 1 and 3, of the zero-terminated UTF-16
// text for 2 and 4 (read unit by unit, no alignment needed).  For other
// types `value` is not read.
int32_t GetDataSizeInMemory(TKestrinBaseFieldType t, const void* value);

// Copies a value into a new buffer from MemoryManager.  For 1 and 3 `source`
// points to a std::string, for 2 and 4 to a std::u16string: an empty string
// gives buffer = nullptr and size 0, otherwise the characters and their
// terminator.  Every other type copies GetDataSizeInMemory(t, 0) bytes from
// `source`.  Any failure is error 30054 "Cannot copy data into new memory".
void AllocMemAndSetData(TKestrinBaseFieldType t, const void* source, char*& buffer, int32_t& size);

// Byte count of a string value without its terminator.  For the wide
// declared types (aftWideChar, aftWideString, aftWideMemo) the text is
// narrowed to Windows-1251 and twice the narrowed length is returned; for
// all others it is the number of bytes before the first zero byte.
int32_t GetStrLength(const void* buffer, TKestrinAdvancedFieldType t);

// Predicates on storage types.
bool IsBLOBFieldType(TKestrinBaseFieldType t);        // 18, 19, 20
bool IsVarcharFieldType(TKestrinBaseFieldType t);     // 3, 4
bool IsStringFieldType(TKestrinBaseFieldType t);      // 1-4, 19, 20 (not 18)
bool IsWideStringFieldType(TKestrinBaseFieldType t);  // 2, 4, 20
bool IsBytesFieldType(TKestrinBaseFieldType t);       // 23, 24
bool IsNumericFieldType(TKestrinBaseFieldType t);     // 5-14, 22
bool IsDateTimeFieldType(TKestrinBaseFieldType t);    // 15, 16, 17

// Predicates on declared types.
bool IsBLOBFieldType(TKestrinAdvancedFieldType t);        // 31-35
bool IsVarcharFieldType(TKestrinAdvancedFieldType t);     // aftString, aftWideString
bool IsStringFieldType(TKestrinAdvancedFieldType t);      // 1-4
bool IsWideStringFieldType(TKestrinAdvancedFieldType t);  // 3, 4, 35
bool IsBytesFieldType(TKestrinAdvancedFieldType t);       // 29, 30
bool IsAutoincFieldType(TKestrinAdvancedFieldType t);     // 12-19
// Types CAST may convert to: 1-12 and 20-28 (not the sized auto-increment
// types, bytes or blobs).
bool IsConvertableFieldType(TKestrinAdvancedFieldType t);

}  // namespace kestrin
