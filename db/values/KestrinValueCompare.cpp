// Common types, conversion into new buffers and the comparison of raw value
// buffers.
#include "db/values/KestrinValueCompare.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "db/values/KestrinConverts.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "platform/Codepage.h"
#include "platform/Collation.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/NumberFormat.h"
#include "platform/TextCase.h"

namespace kestrin {

namespace {

// Common types of codes 1-22 (row: first operand, column: second); 0 is none.
constexpr uint8_t CommonTypes[22][22] = {
    /*  1 */ { 1,  2,  3,  4,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1, 15, 16, 17,  0,  1,  2,  1,  1},
    /*  2 */ { 2,  2,  2,  4,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2, 15, 16, 17,  0,  1,  2,  2,  2},
    /*  3 */ { 3,  2,  3,  4,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3, 15, 16, 17,  0,  1,  2,  3,  3},
    /*  4 */ { 4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4, 15, 16, 17,  0,  1,  2,  4,  4},
    /*  5 */ { 1,  2,  3,  4,  5,  6,  7,  8,  6, 10, 11, 12, 13, 14, 15, 16, 17,  0,  0,  0,  5, 22},
    /*  6 */ { 1,  2,  3,  4,  6,  6,  7,  8,  6, 10, 11, 12, 13, 14, 15, 16, 17,  0,  0,  0,  6, 22},
    /*  7 */ { 1,  2,  3,  4,  7,  7,  7,  8,  7,  7,  8, 12, 13, 14, 15, 16, 17,  0,  0,  0,  7, 22},
    /*  8 */ { 1,  2,  3,  4,  8,  8,  8,  8,  8,  8,  8, 12, 13, 14, 15, 16, 17,  0,  0,  0,  8, 22},
    /*  9 */ { 1,  2,  3,  4,  6,  6,  7,  8,  9, 10, 11, 12, 13, 14, 15, 16, 17,  0,  0,  0,  9, 22},
    /* 10 */ { 1,  2,  3,  4,  7,  7,  7,  8, 10, 10, 11, 12, 13, 14, 15, 16, 17,  0,  0,  0, 10, 22},
    /* 11 */ { 1,  2,  3,  4,  8,  8,  8,  8, 11, 11, 11, 12, 13, 14, 15, 16, 17,  0,  0,  0, 11, 22},
    /* 12 */ { 1,  2,  3,  4, 12, 12, 12, 12, 12, 12, 12, 12, 13, 14, 15, 16, 17,  0,  0,  0, 12, 22},
    /* 13 */ { 1,  2,  3,  4, 13, 13, 13, 13, 13, 13, 13, 13, 13, 14, 15, 16, 17,  0,  0,  0, 13, 22},
    /* 14 */ { 1,  2,  3,  4, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 15, 16, 17,  0,  0,  0, 14, 22},
    /* 15 */ {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 17, 15,  0,  0,  0,  0,  0},
    /* 16 */ {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 17, 16, 16,  0,  0,  0,  0,  0},
    /* 17 */ {17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 15, 16, 17,  0,  0,  0,  0,  0},
    /* 18 */ { 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0},
    /* 19 */ { 1,  2,  3,  4,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0, 19, 20,  0,  0},
    /* 20 */ { 2,  2,  4,  4,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0, 20, 20,  0,  0},
    /* 21 */ { 1,  2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12, 13, 14,  0,  0,  0,  0,  0,  0, 21,  0},
    /* 22 */ { 1,  2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12, 13, 14,  0,  0,  0,  0,  0,  0,  0, 22},
};

// ReadExtended and WriteExtended copy exactly 10 bytes to and from a long double, which holds the
// value only when long double has a 64-bit mantissa; the build stops on platforms where it does
// not.
static_assert(std::numeric_limits<long double>::digits == 64,
              "bftExtended is stored as the x87 80-bit format of long double");

// Relies on the integer codes being contiguous in the enum from bftSignedInt8 to bftUnsignedInt32.
bool IsInteger(TKestrinBaseFieldType t) { return t >= bftSignedInt8 && t <= bftUnsignedInt32; }
// Relies on contiguous float codes in the same way; bftCurrency lies outside this range, so
// callers test it separately.
bool IsFloat(TKestrinBaseFieldType t) { return t >= bftSingle && t <= bftExtended; }

// The zero-terminated ANSI text at `p`, at most `length` characters of it
// unless `length` is negative.
std::string_view AnsiView(const void* p, int32_t length = -1) {
  // strnlen stops at the first zero or after `length` bytes, whichever comes first: for "abc",
  // length 2 gives "ab" and length -1 gives "abc".
  const char* text = static_cast<const char*>(p);
  return std::string_view(text, length < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(length)));
}

// The message quotes the rejected text, for instance "'x1' is not a valid integer value".
[[noreturn]] void ThrowConvertError(std::string_view text, const char* what) {
  throw platform::EConvertError("'" + std::string(text) + "' is not a valid " + what);
}

// Builds the output buffer of a conversion.
class TCastResult {
 public:
  // The result size is written through a reference to the caller's variable and reset to 0 here,
  // so every path that ends in None leaves it 0; the object must not outlive that variable.
  TCastResult(TKestrinBaseFieldType target, int32_t& size) : target_(target), size_(size) { size_ = 0; }

  // Allocates nothing and leaves the size at the 0 set by the constructor.
  char* None() { return nullptr; }

  // The size is stored only after the copy succeeds, so a failed allocation leaves it 0.
  char* Bytes(const void* data, int32_t size) {
    char* buffer = CopyValueToNewBuffer(data, size);
    size_ = size;
    return buffer;
  }

  template <typename T>
  char* Value(T value) {
    // Copies the object bytes of `value`, so an int16_t gives a 2-byte buffer and a double an
    // 8-byte one.
    return Bytes(&value, sizeof value);
  }

  // A text result in the target's width; empty text is no value.
  char* Text(std::string_view text) {
    if (text.empty()) return None();
    // ANSI text is widened only for wide targets, and Wide narrows only for non-wide targets, so
    // Text and Wide never call each other in a loop.
    if (IsWideStringFieldType(target_)) return Wide(platform::Win1251ToWide(text));
    // The size passed on includes the terminator, so the length plus one must fit int32.
    if (text.size() >= static_cast<size_t>(INT32_MAX)) throw ERangeError();
    std::string terminated(text);
    // Copying into std::string supplies the terminating zero: "42" becomes a 3-byte buffer.
    return Bytes(terminated.c_str(), static_cast<int32_t>(terminated.size() + 1));
  }

  char* Wide(std::u16string_view text) {
    if (text.empty()) return None();
    if (!IsWideStringFieldType(target_)) return Text(platform::WideToWin1251(text));
    // The byte size is 2 * (units + 1), so the unit count is bounded by half of INT32_MAX; u"ab"
    // gives a 6-byte buffer.
    if (text.size() >= static_cast<size_t>(INT32_MAX / 2)) throw ERangeError();
    std::u16string terminated(text);
    return Bytes(terminated.c_str(), static_cast<int32_t>(2 * (terminated.size() + 1)));
  }

  // An integer into an integer target, range-checked.
  char* Integer(int64_t v) {
    // Throws ERangeError when the value lies outside the target's range, before any narrowing
    // cast: 300 into bftUnsignedInt8 throws, while 200 is stored as one byte.
    auto fits = [&](int64_t low, int64_t high) {
      if (v < low || v > high) throw ERangeError();
    };
    switch (target_) {
      case bftSignedInt8: fits(INT8_MIN, INT8_MAX); return Value(static_cast<int8_t>(v));
      case bftSignedInt16: fits(INT16_MIN, INT16_MAX); return Value(static_cast<int16_t>(v));
      case bftSignedInt32: fits(INT32_MIN, INT32_MAX); return Value(static_cast<int32_t>(v));
      // Any int64_t fits, so there is no check.
      case bftSignedInt64: return Value(v);
      case bftUnsignedInt8: fits(0, UINT8_MAX); return Value(static_cast<uint8_t>(v));
      case bftUnsignedInt16: fits(0, UINT16_MAX); return Value(static_cast<uint16_t>(v));
      case bftUnsignedInt32: fits(0, UINT32_MAX); return Value(static_cast<uint32_t>(v));
      // Non-integer targets get no value.
      default: return None();
    }
  }

  char* Float(long double v) {
    switch (target_) {
      case bftSingle: return Value(static_cast<float>(v));
      case bftDouble:
      // bftCurrency shares the 8-byte double layout of bftDouble.
      case bftCurrency: return Value(static_cast<double>(v));
      case bftExtended: {
        char bytes[10];
        // The long double is stored as its 10 significant bytes only.
        WriteExtended(v, bytes);
        return Bytes(bytes, 10);
      }
      default: return None();
    }
  }

  // True is stored as 0xFFFF and false as 0; readers in this code treat any nonzero value as true.
  char* Logical(bool v) { return Value(static_cast<TKestrinLogical>(v ? 0xFFFF : 0)); }
  char* DateTime(TKestrinDate day, TKestrinTime msec) { return Value(TKestrinDateTime{day, msec}); }

 private:
  TKestrinBaseFieldType target_;
  // A reference into the caller's size variable, so the out-parameter of CastToNewBuffer is filled
  // directly.
  int32_t& size_;
};

int32_t ToInt32(int64_t v) {
  // Throws ERangeError instead of truncating, for example for a day count of 2^31.
  if (v < INT32_MIN || v > INT32_MAX) throw ERangeError();
  return static_cast<int32_t>(v);
}

// Truncation toward zero, range-checked against 64 bits (NaN fails too).
int64_t TruncToInt64(long double v) {
  long double t = std::trunc(v);
  // Both bounds are powers of two that long double holds exactly; the upper one is excluded
  // because 2^63 overflows int64, and NaN fails both comparisons and so throws. 2.9 gives 2 and
  // -2.9 gives -2.
  if (!(t >= -9223372036854775808.0L && t < 9223372036854775808.0L)) throw ERangeError();
  return static_cast<int64_t>(t);
}

// An integer value (any integer type, a day number, a millisecond count).
char* FromInteger(int64_t v, TKestrinBaseFieldType target, TCastResult& out) {
  // String targets are the codes up to bftWideVarchar; the number becomes decimal text, -5 giving
  // "-5", widened by Text when the target is wide.
  if (target <= bftWideVarchar) return out.Text(std::to_string(v));
  if (IsInteger(target)) return out.Integer(v);
  if (IsFloat(target) || target == bftCurrency) return out.Float(static_cast<long double>(v));
  switch (target) {
    case bftDate:
    // Dates and times take the integer directly as a day number or a millisecond count,
    // range-checked to int32.
    case bftTime: return out.Value(ToInt32(v));
    // A day number with a zero time of day.
    case bftDateTime: return out.DateTime(ToInt32(v), 0);
    case bftLogical: return out.Logical(v != 0);
    // Blob, byte and any remaining targets get no value.
    default: return out.None();
  }
}

char* FromFloat(long double v, TKestrinBaseFieldType target, TCastResult& out) {
  // Extended precision is narrowed to double before formatting.
  if (target <= bftWideVarchar) return out.Text(platform::FloatToText(static_cast<double>(v)));
  // Truncates toward zero before the range check in Integer: 3.7 into bftSignedInt8 gives 3.
  if (IsInteger(target)) return out.Integer(TruncToInt64(v));
  if (IsFloat(target) || target == bftCurrency) return out.Float(v);
  switch (target) {
    case bftDate: return out.Value(ToInt32(TruncToInt64(v)));
    // The truncated value is reduced to its remainder after whole days, its sign following the C++
    // remainder.
    case bftTime: return out.Value(static_cast<int32_t>(TruncToInt64(v) % MSecsPerDay));
    case bftDateTime: {
      // The integer part becomes the day and the fraction, scaled by MSecsPerDay and truncated,
      // the milliseconds: 2.5 gives day 2 at half a day.
      int32_t day = ToInt32(TruncToInt64(v));
      long double fraction = v - std::trunc(v);
      return out.DateTime(day, static_cast<int32_t>(std::trunc(fraction * MSecsPerDay)));
    }
    case bftLogical: return out.Logical(v != 0);
    default: return out.None();
  }
}

char* FromText(std::string_view text, TKestrinBaseFieldType target, TCastResult& out) {
  // String and blob targets keep the text as is, converted to the target's character width by
  // Text.
  if (target <= bftWideVarchar || IsBLOBFieldType(target)) return out.Text(text);
  if (IsInteger(target)) {
    int64_t v = 0;
    // A parsed number outside int32 is reported as a conversion error only for bftSignedInt32;
    // other narrow integer types reach Integer and fail there with ERangeError.
    if (!platform::TextToInt64(text, v) || (target == bftSignedInt32 && (v < INT32_MIN || v > INT32_MAX)))
      ThrowConvertError(text, "integer value");
    return out.Integer(v);
  }
  if (IsFloat(target) || target == bftCurrency) {
    double v = 0;
    // Parsed as double, so an extended target gets at most double precision.
    if (!platform::TextToFloat(text, v)) ThrowConvertError(text, "floating point value");
    return out.Float(v);
  }
  double when = 0;
  switch (target) {
    case bftDate:
      // Dates, times and date-times are parsed into the platform's double form first and then
      // converted to the engine's day and millisecond encoding.
      if (!platform::TextToDate(text, when)) ThrowConvertError(text, "date");
      return out.Value(DateToKestrinDate(when));
    case bftTime:
      if (!platform::TextToTime(text, when)) ThrowConvertError(text, "time");
      return out.Value(TimeToKestrinTime(when));
    case bftDateTime: {
      if (!platform::TextToDateTime(text, when)) ThrowConvertError(text, "date and time");
      TKestrinDateTime v = DateTimeToKestrinDateTime(when);
      return out.DateTime(v.Date, v.Time);
    }
    case bftLogical: {
      std::string upper = platform::AnsiUpperCase(text);
      // Case-insensitive: "true" and "1" give true, and any other text, "yes" for instance, gives
      // false without an error.
      return out.Logical(upper == "1" || upper == "TRUE");
    }
    default: return out.None();
  }
}

char* FromDate(TKestrinDate day, TKestrinBaseFieldType target, TCastResult& out) {
  // A null date gives no value instead of text.
  if (target <= bftWideVarchar)
    return day == DATE_IS_NULL ? out.None() : out.Text(platform::DateToText(KestrinDateToDate(day)));
  switch (target) {
    // The day number is reduced to its remainder after whole days and stored as a time.
    case bftTime: return out.Value(static_cast<int32_t>(day % MSecsPerDay));
    case bftDateTime: return out.DateTime(day, 0);
    // Every date except the null date is true.
    case bftLogical: return out.Logical(day != DATE_IS_NULL);
    // Numeric targets receive the day number itself, so a float target gets a whole number.
    default: return FromInteger(day, target, out);
  }
}

char* FromTime(TKestrinTime msec, TKestrinBaseFieldType target, TCastResult& out) {
  // A zero time gives no value for string targets, so midnight converts to no text.
  if (target <= bftWideVarchar) return msec == 0 ? out.None() : out.Text(platform::TimeToText(KestrinTimeToTime(msec)));
  // The millisecond count is kept with the null date as its day.
  if (target == bftDateTime) return out.DateTime(DATE_IS_NULL, msec);
  // Other targets receive the millisecond count as an integer.
  return FromInteger(msec, target, out);
}

char* FromDateTime(TKestrinDateTime v, TKestrinBaseFieldType target, TCastResult& out) {
  const bool noDay = v.Date == DATE_IS_NULL;
  if (target <= bftWideVarchar) {
    // Without a day only the time of day is formatted, and a zero time gives no value.
    if (noDay) return v.Time == 0 ? out.None() : out.Text(platform::TimeToText(KestrinTimeToTime(v.Time)));
    return out.Text(platform::DateTimeToText(KestrinDateTimeToDateTime(v)));
  }
  // Integer targets keep the day number only and drop the time.
  if (IsInteger(target)) return out.Integer(v.Date);
  if (IsFloat(target) || target == bftCurrency)
    return out.Float((noDay ? 0.0L : v.Date) + static_cast<long double>(v.Time) / MSecsPerDay);
  switch (target) {
    case bftDate: return out.Value(v.Date);
    case bftTime: return out.Value(v.Time);
    // False only when the day is null and the time is zero together.
    case bftLogical: return out.Logical(!(noDay && v.Time == 0));
    default: return out.None();
  }
}

}  // namespace

char* CopyValueToNewBuffer(const void* data, int32_t size) {
  // Any std::exception from the allocator or the copy becomes the engine's error with its own
  // code; the text of the caught exception is dropped.
  try {
    char* buffer = MemoryManager.GetMem(size);
    std::memcpy(buffer, data, static_cast<size_t>(size));
    return buffer;
  } catch (const std::exception&) {
    throw EKestrinException(codes::kCannotCopyDataIntoNew, "Cannot copy data into new memory");
  }
}

std::u16string ReadWideText(const void* buffer, int32_t length) {
  const char* bytes = static_cast<const char*>(buffer);
  std::u16string text;
  // A negative length reads until the first zero unit; otherwise at most `length` units are read.
  for (size_t i = 0; length < 0 || i < static_cast<size_t>(length); ++i) {
    // Each unit is loaded unaligned, so the buffer may start at an odd address.
    char16_t unit = LoadUnaligned<char16_t>(bytes + 2 * i);
    if (unit == 0) break;
    text += unit;
  }
  return text;
}

bool HoldsAnsiText(TKestrinBaseFieldType t) {
  // bftWideClob is not listed because its buffer holds wide text.
  return t == bftChar || t == bftVarchar || t == bftBlob || t == bftClob;
}

long double ReadExtended(const void* buffer) {
  long double value = 0;
  // Only 10 bytes are copied; any further storage of the long double stays zero from its
  // initializer.
  std::memcpy(&value, buffer, 10);
  return value;
}

// Writes exactly 10 bytes, so the target needs room for them.
void WriteExtended(long double value, void* buffer) { std::memcpy(buffer, &value, 10); }

TKestrinBaseFieldType GetCommonDataType(TKestrinBaseFieldType first, TKestrinBaseFieldType second) {
  // Codes outside bftChar..bftCurrency never index the table.
  if (first < bftChar || first > bftCurrency || second < bftChar || second > bftCurrency) return bftUnknown;
  // The first type picks the row and the second the column, so swapping operands can change the
  // result; an entry of 0 means no common type.
  return static_cast<TKestrinBaseFieldType>(CommonTypes[first - 1][second - 1]);
}

TKestrinAdvancedFieldType GetCommonDataType(TKestrinAdvancedFieldType first, TKestrinAdvancedFieldType second) {
  TKestrinBaseFieldType firstBase = AdvancedFieldTypeToBaseFieldType(first);
  TKestrinBaseFieldType secondBase = AdvancedFieldTypeToBaseFieldType(second);
  TKestrinBaseFieldType common = GetCommonDataType(firstBase, secondBase);
  // When both storage types equal the common one, the first declared type wins.
  if (common == firstBase) return first;
  if (common == secondBase) return second;
  return BaseFieldTypeToAdvancedFieldType(common);
}

char* CastToNewBuffer(const void* buffer, TKestrinBaseFieldType sourceType, TKestrinBaseFieldType targetType,
                      int32_t& size) {
  // Constructed before any check, so even the early returns leave `size` at 0.
  TCastResult out(targetType, size);
  // Unknown types and every code from bftBytes on have no conversion.
  if (buffer == nullptr || sourceType >= bftBytes || targetType >= bftBytes || sourceType == bftUnknown ||
      targetType == bftUnknown)
    return out.None();
  // ANSI text is read up to its terminator and then parsed or copied by FromText.
  if (HoldsAnsiText(sourceType)) return FromText(AnsiView(buffer), targetType, out);
  if (IsWideStringFieldType(sourceType)) {
    // Read up to the first zero unit.
    std::u16string text = ReadWideText(buffer);
    // Wide to wide keeps every character; anything else reads the narrowed
    // text.
    if (IsWideStringFieldType(targetType)) return out.Wide(text);
    return FromText(platform::WideToWin1251(text), targetType, out);
  }
  switch (sourceType) {
    // Every integer width, unsigned 32-bit included, widens to int64 without loss, so FromInteger
    // serves them all.
    case bftSignedInt8: return FromInteger(LoadUnaligned<int8_t>(buffer), targetType, out);
    case bftSignedInt16: return FromInteger(LoadUnaligned<int16_t>(buffer), targetType, out);
    case bftSignedInt32: return FromInteger(LoadUnaligned<int32_t>(buffer), targetType, out);
    case bftSignedInt64: return FromInteger(LoadUnaligned<int64_t>(buffer), targetType, out);
    case bftUnsignedInt8: return FromInteger(LoadUnaligned<uint8_t>(buffer), targetType, out);
    case bftUnsignedInt16: return FromInteger(LoadUnaligned<uint16_t>(buffer), targetType, out);
    case bftUnsignedInt32: return FromInteger(LoadUnaligned<uint32_t>(buffer), targetType, out);
    case bftSingle: return FromFloat(LoadUnaligned<float>(buffer), targetType, out);
    case bftDouble: return FromFloat(LoadUnaligned<double>(buffer), targetType, out);
    case bftExtended: return FromFloat(ReadExtended(buffer), targetType, out);
    case bftDate: return FromDate(LoadUnaligned<TKestrinDate>(buffer), targetType, out);
    case bftTime: return FromTime(LoadUnaligned<TKestrinTime>(buffer), targetType, out);
    case bftDateTime: return FromDateTime(LoadUnaligned<TKestrinDateTime>(buffer), targetType, out);
    case bftLogical: {
      bool v = LoadUnaligned<TKestrinLogical>(buffer) != 0;
      // Truth values become the words "True" and "False".
      if (targetType <= bftWideVarchar) return out.Text(v ? "True" : "False");
      if (targetType == bftLogical) return out.Logical(v);
      // Codes bftDate through bftWideClob and bftCurrency get no value; the remaining numeric
      // targets receive 1 or 0.
      if ((targetType >= bftDate && targetType <= bftWideClob) || targetType == bftCurrency) return out.None();
      return FromInteger(v ? 1 : 0, targetType, out);
    }
    case bftCurrency: {
      double v = LoadUnaligned<double>(buffer);
      // Currency text is rounded to four decimals first: 1.23456 becomes round(12345.6) / 10000,
      // that is 1.2346.
      if (targetType <= bftWideVarchar) return out.Text(platform::FloatToText(std::round(v * 10000) / 10000));
      if (targetType >= bftDate && targetType <= bftWideClob) return out.None();
      // Other targets treat the amount as a plain double.
      return FromFloat(v, targetType, out);
    }
    default: return out.None();
  }
}

char* CastToNewBuffer(const void* buffer, TKestrinBaseFieldType sourceType, TKestrinBaseFieldType targetType) {
  // For callers that need only the buffer and not its size.
  int32_t size = 0;
  return CastToNewBuffer(buffer, sourceType, targetType, size);
}

namespace {

template <typename T>
TKestrinCompareResult Order(T a, T b) {
  // Uses only operator<, so NaN compared with anything, another NaN included, gives cmprEqual.
  return a < b ? cmprLower : (b < a ? cmprGreater : cmprEqual);
}

// Folds any negative or positive integer onto the three value outcomes.
TKestrinCompareResult FromSign(int sign) { return sign < 0 ? cmprLower : (sign > 0 ? cmprGreater : cmprEqual); }

// Compares two values of one type.
TKestrinCompareResult CompareSameType(const void* a, const void* b, TKestrinBaseFieldType type, int32_t length,
                                      bool ignoreCase) {
  switch (type) {
    case bftChar:
    case bftVarchar:
    // A `length` of -1 compares whole strings; otherwise AnsiView cuts both sides to that many
    // bytes.
    case bftClob: return FromSign(platform::CompareAnsi(AnsiView(a, length), AnsiView(b, length), ignoreCase));
    case bftWideChar:
    case bftWideVarchar:
    // The same cut counts UTF-16 units here instead of bytes.
    case bftWideClob: return FromSign(platform::CompareWide(ReadWideText(a, length), ReadWideText(b, length), ignoreCase));
    case bftSignedInt8: return Order(LoadUnaligned<int8_t>(a), LoadUnaligned<int8_t>(b));
    case bftSignedInt16: return Order(LoadUnaligned<int16_t>(a), LoadUnaligned<int16_t>(b));
    case bftSignedInt32:
    case bftDate:
    // Dates and times are int32 day numbers and millisecond counts, so they share the int32 order.
    case bftTime: return Order(LoadUnaligned<int32_t>(a), LoadUnaligned<int32_t>(b));
    case bftSignedInt64: return Order(LoadUnaligned<int64_t>(a), LoadUnaligned<int64_t>(b));
    case bftUnsignedInt8: return Order(LoadUnaligned<uint8_t>(a), LoadUnaligned<uint8_t>(b));
    case bftUnsignedInt16: return Order(LoadUnaligned<uint16_t>(a), LoadUnaligned<uint16_t>(b));
    case bftUnsignedInt32: return Order(LoadUnaligned<uint32_t>(a), LoadUnaligned<uint32_t>(b));
    case bftSingle: return Order(LoadUnaligned<float>(a), LoadUnaligned<float>(b));
    case bftDouble:
    // Currency compares as double.
    case bftCurrency: return Order(LoadUnaligned<double>(a), LoadUnaligned<double>(b));
    case bftExtended: return Order(ReadExtended(a), ReadExtended(b));
    case bftDateTime: {
      TKestrinDateTime x = LoadUnaligned<TKestrinDateTime>(a), y = LoadUnaligned<TKestrinDateTime>(b);
      TKestrinCompareResult days = Order(x.Date, y.Date);
      // The day decides first; the time only breaks a tie.
      return days != cmprEqual ? days : Order(x.Time, y.Time);
    }
    // Compares truth rather than bits: 1 and 0xFFFF are equal, and false sorts before true.
    case bftLogical: return Order(LoadUnaligned<TKestrinLogical>(a) != 0, LoadUnaligned<TKestrinLogical>(b) != 0);
    // Every other type, bftBlob and the byte types included, has no order and throws with its
    // name.
    default:
      throw EKestrinException(codes::kUnknownDataTypeInCompareSameType, "Unknown DataType: '%s'",
                              BftToStr(type));
  }
}

}  // namespace

TKestrinCompareResult CompareValueBuffers(const void* buffer1, const void* buffer2, TKestrinBaseFieldType type1,
                                          TKestrinBaseFieldType type2, bool isNull1, bool isNull2, int32_t length,
                                          bool ignoreCase) {
  // The null check comes before any type check, so a null side compares without conversion, even
  // against an incompatible type.
  if (isNull1 || isNull2) return isNull1 && isNull2 ? cmprBothNull : (isNull1 ? cmprLeftNull : cmprRightNull);
  // Identical types compare directly, with no allocation.
  if (type1 == type2) return CompareSameType(buffer1, buffer2, type1, length, ignoreCase);
  TKestrinBaseFieldType common = GetCommonDataType(type1, type2);
  if (common == bftUnknown)
    throw EKestrinException(codes::kCannotCompareIncompatibleDataTypes,
                            "Cannot compare Incompatible DataTypes: '%s' and '%s'", BftToStr(type1),
                            BftToStr(type2));
  // Only a side whose type differs from the common one is converted; the owning pointers free the
  // copies on every return and on a throw.
  TKestrinBufferPtr converted1(type1 == common ? nullptr : CastToNewBuffer(buffer1, type1, common));
  TKestrinBufferPtr converted2(type2 == common ? nullptr : CastToNewBuffer(buffer2, type2, common));
  const void* a = type1 == common ? buffer1 : converted1.get();
  const void* b = type2 == common ? buffer2 : converted2.get();
  // A conversion with no value, such as empty text, cannot be ordered and throws.
  if (a == nullptr || b == nullptr)
    throw EKestrinException(codes::kValueNullInCompareValueBuffers, "Value is Null");
  return CompareSameType(a, b, common, length, ignoreCase);
}

int CompareValueBuffersForOrder(const void* buffer1, const void* buffer2, TKestrinBaseFieldType type1,
                                TKestrinBaseFieldType type2, bool isNull1, bool isNull2, int32_t length,
                                bool ignoreCase) {
  // Two nulls are equal and a null sorts before any value.
  if (isNull1 || isNull2) return isNull1 == isNull2 ? 0 : (isNull1 ? -1 : 1);
  // Same-type ANSI text goes straight to the collation, skipping the conversion path, with the
  // same result CompareSameType gives.
  if (type1 == type2 && (type1 == bftVarchar || type1 == bftChar)) {
    int sign = platform::CompareAnsi(AnsiView(buffer1, length), AnsiView(buffer2, length), ignoreCase);
    return sign < 0 ? -1 : (sign > 0 ? 1 : 0);
  }
  // Nulls were handled above, so false is passed and only the three value outcomes can come back.
  switch (CompareValueBuffers(buffer1, buffer2, type1, type2, false, false, length, ignoreCase)) {
    case cmprLower: return -1;
    case cmprGreater: return 1;
    default: return 0;
  }
}

}  // namespace kestrin
