// Dates and times as the host counts them - a floating number of days since
// 30 December 1899 with the time of day as the fraction - their text forms
// in the user's locale, and the current date and time.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Days since 30 December 1899 for a proleptic Gregorian date; false when the
// date does not exist (month 13, 30 February, year 0 or above 9999).
bool EncodeDate(int year, int month, int day, double& dateTime);
// The inverse; the fraction (time of day) is ignored.  Negative values are
// dates before 1899-12-30, truncated toward zero as the host does.
void DecodeDate(double dateTime, int& year, int& month, int& day);
// Fraction of a day; false for hour >= 24, minute or second >= 60, ms >= 1000.
bool EncodeTime(int hour, int minute, int second, int msec, double& time);
void DecodeTime(double dateTime, int& hour, int& minute, int& second, int& msec);

// The locale's short date pattern in the host's letters (d, m, y), its date
// separator, its long time pattern (h, n, s, with "ampm" when it uses a
// 12-hour clock) and its time separator, e.g. "dd.mm.yyyy", '.',
// "hh:nn:ss", ':'.
struct TLocaleDateFormats {
  std::string ShortDateFormat;
  char DateSeparator;
  std::string LongTimeFormat;
  char TimeSeparator;
};
const TLocaleDateFormats& LocaleDateFormats();

// Text forms: the date in the short date pattern, the time in the long time
// pattern, and both separated by a blank (the time left out when it is
// exactly midnight).
std::string DateToText(double dateTime);
std::string TimeToText(double dateTime);
std::string DateTimeToText(double dateTime);

// Parses texts in the locale's forms (day, month and year in the order of
// the short date pattern, any of "/.-" accepted as separator, a two-digit
// year taken as 19xx/20xx within 50 years of now; times as h[:n[:s[.zzz]]]
// with optional AM/PM).  False for anything that is not a valid date or time.
bool TextToDate(std::string_view text, double& dateTime);
bool TextToTime(std::string_view text, double& dateTime);
bool TextToDateTime(std::string_view text, double& dateTime);

// The current local date and time.
double Now();

}  // namespace platform
