// Conversions between the engine's date/time encodings and the host's
// floating day count.
#include "db/values/KestrinConverts.h"

#include <cmath>

namespace kestrin {

TKestrinDate DateToKestrinDate(double x) {
  if (!std::isfinite(x)) throw ERangeError();
  double days = std::trunc(x) + KestrinDateDelta;
  if (days < INT32_MIN || days > INT32_MAX) throw ERangeError();
  return static_cast<TKestrinDate>(days);
}

double KestrinDateToDate(TKestrinDate d) {
  int32_t days;
  if (__builtin_sub_overflow(d, KestrinDateDelta, &days)) throw EIntOverflow();
  return days;
}

TKestrinTime TimeToKestrinTime(double x) {
  if (!std::isfinite(x)) throw ERangeError();
  // |fraction| < 1, so the product stays within one day's milliseconds.
  // nearbyint rounds ties to even in the default rounding mode.
  return static_cast<TKestrinTime>(std::nearbyint((x - std::trunc(x)) * MSecsPerDay));
}

double KestrinTimeToTime(TKestrinTime t) {
  double days = static_cast<double>(t) / MSecsPerDay;
  return days - std::trunc(days);
}

TKestrinDateTime DateTimeToKestrinDateTime(double x) {
  return {DateToKestrinDate(x), TimeToKestrinTime(x)};
}

double KestrinDateTimeToDateTime(const TKestrinDateTime& v) {
  return KestrinDateToDate(v.Date) + KestrinTimeToTime(v.Time);
}

}  // namespace kestrin
