// Operations on raw value buffers (values in the encoding of a record
// buffer field): the common type of two storage types, conversion of a value
// into a new buffer of another type, and the one comparison that every value
// comparison of the engine goes through - expressions, grouping, joins and
// the B-tree index keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "db/values/KestrinMemory.h"
#include "db/values/KestrinTypes.h"

namespace kestrin {

// The outcome of a value comparison.  The null outcomes say which side was
// null; callers that do not care fold them (nulls sort first).
enum TKestrinCompareResult : uint8_t {
  cmprEqual,
  cmprLower,
  cmprGreater,
  cmprLeftNull,
  cmprRightNull,
  cmprBothNull,
};

// The type two values meet in, from a fixed table that is not symmetric (the
// first operand chooses the row): a number meets a string as a string, any
// date/time type wins over strings and numbers, a date meeting a date-time
// gives a date.  bftUnknown when they have none; bftUnknown, bftBytes,
// bftVarBytes and bftBFile have none with anything.
TKestrinBaseFieldType GetCommonDataType(TKestrinBaseFieldType first, TKestrinBaseFieldType second);

// The same for declared types: the common storage type of their storage
// types, given back as `first` when it is first's storage type, else as
// `second` when it is second's, else as the declared type of that storage
// type.
TKestrinAdvancedFieldType GetCommonDataType(TKestrinAdvancedFieldType first, TKestrinAdvancedFieldType second);

// Converts the value at `buffer` (of type `sourceType`, strings
// zero-terminated) into a new buffer of type `targetType` from
// MemoryManager and stores its size in `size`.  Returns nullptr (size 0)
// when the conversion has no value: either code 23 or above, an unknown
// target, an empty text, a null date, or a pair the engine does not convert
// (numbers to blobs, truth values to dates, ...).  Buffers of bftBlob and
// bftClob hold ANSI text, bftWideClob wide text.
//
// Errors: platform::EConvertError for text that is not a number, date or time;
// ERangeError for a value its target cannot hold.
char* CastToNewBuffer(const void* buffer, TKestrinBaseFieldType sourceType, TKestrinBaseFieldType targetType,
                      int32_t& size);
char* CastToNewBuffer(const void* buffer, TKestrinBaseFieldType sourceType, TKestrinBaseFieldType targetType);

// Compares two values.  Either side null gives cmprBothNull, cmprLeftNull or
// cmprRightNull.  Values of different types are converted to their common
// type first.  Strings go through the engine's collation (the user's locale,
// punctuation counted), case-insensitive with `ignoreCase`; `length` -1
// compares whole strings, otherwise only that many characters of each.
//
// Errors: 30044 when the types have no common type, 30140 when a side
// converts to no value, 30047 for a type that has no order (blobs, bytes),
// and the conversion errors of CastToNewBuffer.
TKestrinCompareResult CompareValueBuffers(const void* buffer1, const void* buffer2, TKestrinBaseFieldType type1,
                                          TKestrinBaseFieldType type2, bool isNull1, bool isNull2, int32_t length,
                                          bool ignoreCase);

// CompareValueBuffers as -1, 0 or +1 for index order: nulls come first and
// two nulls are equal.  Comparing two values of one type allocates nothing.
int CompareValueBuffersForOrder(const void* buffer1, const void* buffer2, TKestrinBaseFieldType type1,
                                TKestrinBaseFieldType type2, bool isNull1, bool isNull2, int32_t length,
                                bool ignoreCase);

// True for the types whose buffer holds zero-terminated ANSI text (bftChar,
// bftVarchar, bftBlob, bftClob); IsWideStringFieldType tells the wide ones.
bool HoldsAnsiText(TKestrinBaseFieldType t);

// A new buffer from MemoryManager holding a copy of `size` bytes at `data`.
// Any failure (memory limit, allocator) is error 30054 "Cannot copy data
// into new memory".
char* CopyValueToNewBuffer(const void* data, int32_t size);

// The zero-terminated UTF-16 text at `buffer` (any alignment), at most
// `length` characters of it unless `length` is negative.
std::u16string ReadWideText(const void* buffer, int32_t length = -1);

// Owns a buffer from MemoryManager, such as the result of CastToNewBuffer,
// and frees it when it goes.
struct TKestrinBufferFree {
  void operator()(char* buffer) const noexcept {
    try {
      MemoryManager.FreeAndNilMem(buffer);
    } catch (...) {
      // A damaged guard of a buffer being dropped cannot be reported here.
    }
  }
};
using TKestrinBufferPtr = std::unique_ptr<char, TKestrinBufferFree>;

// The 10-byte extended float (bftExtended) of a buffer, and back.
long double ReadExtended(const void* buffer);
void WriteExtended(long double value, void* buffer);

}  // namespace kestrin
