// The program's general variant value (what a field's Value, a locate key
// or a parameter holds outside the engine) and its exchange with the
// engine's TKestrinVariant.  Its kinds carry the host's numbers, which
// error messages show.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "db/values/KestrinVariant.h"

namespace kestrin {

enum THostVarType : uint16_t {
  varEmpty = 0,
  varNull = 1,
  varSmallint = 2,
  varInteger = 3,
  varSingle = 4,
  varDouble = 5,
  varCurrency = 6,
  varDate = 7,     // day count with the time as fraction
  varOleStr = 8,   // wide text
  varBoolean = 11,
  varShortInt = 16,
  varByte = 17,
  varWord = 18,
  varLongWord = 19,
  varInt64 = 20,
  varString = 0x100,  // 8-bit text
};

struct THostVariant {
  THostVarType Type = varEmpty;
  // Integers of every width, numbers (single, double, currency, date),
  // truth values, 8-bit and wide text.
  std::variant<std::monostate, int64_t, double, bool, std::string, std::u16string> Value;

  static THostVariant Null() { return {varNull, std::monostate{}}; }
  static THostVariant Integer(THostVarType type, int64_t v) { return {type, v}; }
  static THostVariant Number(THostVarType type, double v) { return {type, v}; }
  static THostVariant Boolean(bool v) { return {varBoolean, v}; }
  static THostVariant Text(std::string v) { return {varString, std::move(v)}; }
  static THostVariant WideText(std::u16string v) { return {varOleStr, std::move(v)}; }
};

// Stores `host` in `value`: null sets it null; each other kind goes in
// through the setter of its own type (small integer as 16-bit, integer as
// 32-bit, single, double, currency, date as a date-time, wide and 8-bit
// text, truth value, signed byte, byte, word, long word).  The empty
// variant, 64-bit integers and other kinds raise 30113 "Unsupported
// Variant Type %s" with the kind's number.
void SetDataAsVariant(TKestrinVariant& value, const THostVariant& host);

// The engine value as a host variant: 8-bit strings and blobs as 8-bit
// text, wide strings as wide text, integers up to 32 bits as an integer,
// floating and currency values as a double, a date or a time as its day
// count (a double), a date-time as a date, truth values as a boolean, and
// a null of any type as null.  A value of any other type (64-bit integers,
// character large objects, bytes) raises 30114 "Unsupported Variant Type
// %s" with the type's name.
THostVariant GetDataAsVariant(const TKestrinVariant& value);

// The value as 8-bit host text: a binary blob's exact bytes (the zero that
// ends it in the variant is not part of it, zeros before it are), the text
// of any other value up to its first zero.  The value must not be null.
std::string GetDataAsHostString(const TKestrinVariant& value);

}  // namespace kestrin
