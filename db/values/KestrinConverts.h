// The engine's encodings of dates, times, date-times, truth values and
// currency, and their conversions to and from the host's floating day count
// (whole days since 30 December 1899 plus the fraction of the day).  Also
// the range and integer-overflow errors that conversions raise when a value
// does not fit its target.
#pragma once

#include "platform/Errors.h"

#include <cstdint>
#include <stdexcept>

namespace kestrin {

// Day number in which 1 January of the year 1 is day 1 (the host's day
// count + 693,594).  DATE_IS_NULL means "no date".
using TKestrinDate = int32_t;
// Milliseconds since midnight.
using TKestrinTime = int32_t;
// 16-bit truth value: 0 is false, anything else true (0xFFFF when written).
using TKestrinLogical = uint16_t;
// The amount itself as an IEEE double (no scaling).
using TKestrinCurrency = double;

// A date followed by a time, 8 bytes, each field little-endian.
struct TKestrinDateTime {
  TKestrinDate Date;
  TKestrinTime Time;
};
static_assert(sizeof(TKestrinDateTime) == 8);

inline constexpr TKestrinDate DATE_IS_NULL = INT32_MIN;  // bit pattern 0x80000000
// Day number of the host's day 0 (30 December 1899).
inline constexpr int32_t KestrinDateDelta = 693594;
inline constexpr int32_t MSecsPerDay = 86400000;

// A value outside the range of its target type ("Range check error").
using platform::ERangeError;
// An integer operation whose result does not fit ("Integer overflow").
using platform::EIntOverflow;

// Host day count -> day number: truncation toward zero + 693,594.
// ERangeError when the result is outside 32 bits (or x is not finite).
TKestrinDate DateToKestrinDate(double x);

// Day number -> host day count (d - 693,594).  EIntOverflow when the
// subtraction leaves 32 bits, as it does for DATE_IS_NULL: test for that
// first.
double KestrinDateToDate(TKestrinDate d);

// The fraction of x (negative for negative x) in milliseconds, rounded to
// the nearest integer, ties to even.  ERangeError when x is not finite.
TKestrinTime TimeToKestrinTime(double x);

// Milliseconds -> fraction of a day; a whole day or more wraps
// (86,400,000 -> 0.0).
double KestrinTimeToTime(TKestrinTime t);

// Both of the above on a date-time.
TKestrinDateTime DateTimeToKestrinDateTime(double x);
double KestrinDateTimeToDateTime(const TKestrinDateTime& v);

}  // namespace kestrin
