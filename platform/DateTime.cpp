// Calendar arithmetic on the host's day count (days since 1899-12-30), the
// locale's date and time patterns (from ICU, reduced to the host's d/m/y and
// h/n/s letters) and the text forms built from them.
#include "platform/DateTime.h"

#include <sys/time.h>
#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#include "platform/AsciiDigits.h"
#include "platform/Codepage.h"
#include "platform/TrimBlanks.h"
#include "platform/UserLocale.h"

namespace platform {

namespace {

constexpr int64_t kUnixEpochDay = 25569;  // 1970-01-01 in host days
constexpr double kMsPerDay = 86400000.0;

// Days from 1970-01-01 for a proleptic Gregorian date (H. Hinnant's method).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Counting the year from March puts the leap day last, so day-of-year needs no leap test.
  // January and February count in the previous year.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Example: 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080; then 4 * 146097 +
  // 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  // Day 0 becomes 0000-03-01, the start of a March-based year. The era floor division keeps
  // negative counts in full 400-year cycles.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts from March: 0 to 9 are March to December, and 10 and 11 are January and February,
  // hence the year adjustment.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Reduces an ICU pattern to the host letters: d/dd, m/mm, yyyy for dates;
// h/hh, nn, ss and "AMPM" for times.  Literal text is kept as it stands.
std::string HostPattern(const std::string& icu, bool time) {
  std::string out;
  for (size_t i = 0; i < icu.size();) {
    char c = icu[i];
    // run is the length of a block of one repeated letter. It picks the short or long form (d or
    // dd) and is skipped as one unit.
    size_t run = 1;
    while (i + run < icu.size() && icu[i + run] == c) ++run;
    // A byte from 0x80 up starts a UTF-8 sequence; it and its continuation bytes together become a
    // single blank.
    if (static_cast<unsigned char>(c) >= 0x80) {  // a non-ASCII blank or mark: one plain blank
      out += ' ';
      ++i;
      while (i < icu.size() && (static_cast<unsigned char>(icu[i]) & 0xC0) == 0x80) ++i;
      continue;
    }
    if (c == '\'') {  // quoted literal
      size_t end = icu.find('\'', i + 1);
      if (end == std::string::npos) end = icu.size();
      out += icu.substr(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    // Example: "dd.MM.y" becomes "dd.mm.yyyy". A month name "MMM" also becomes "mm", so months
    // always show as numbers.
    if (!time && c == 'd') out += run >= 2 ? "dd" : "d";
    else if (!time && (c == 'M' || c == 'L')) out += run >= 2 ? "mm" : "m";
    else if (!time && c == 'y') out += "yyyy";
    else if (time && (c == 'H' || c == 'k')) out += "hh";
    else if (time && (c == 'h' || c == 'K')) out += run >= 2 ? "hh" : "h";
    else if (time && c == 'm') out += "nn";
    else if (time && c == 's') out += "ss";
    else if (time && c == 'a') out += "AMPM";
    else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      // fields we do not show (era, zone, weekday)
    } else {
      out += std::string(run, c);
    }
    i += run;
  }
  // Trim blanks left by dropped fields.
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  return out;
}

std::string IcuPattern(const std::string& locale, UDateFormatStyle timeStyle, UDateFormatStyle dateStyle) {
  UErrorCode status = U_ZERO_ERROR;
  UDateFormat* fmt = udat_open(timeStyle, dateStyle, locale.c_str(), u"UTC", -1, nullptr, 0, &status);
  // An empty pattern, on any ICU failure, makes Build fall back to its fixed defaults.
  if (U_FAILURE(status)) return "";
  UChar pattern[128];
  int32_t len = udat_toPattern(fmt, false, pattern, 128, &status);
  udat_close(fmt);
  if (U_FAILURE(status)) return "";
  return WideToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(pattern), len));
}

// Example: "dd.mm.yyyy" with letters "dmy" gives '.'; a pattern with only blanks between its
// fields gives the fallback.
char FirstSeparator(const std::string& pattern, const char* letters, char fallback) {
  bool seenLetter = false;
  for (char c : pattern) {
    bool letter = std::string_view(letters).find(c) != std::string_view::npos;
    if (letter) seenLetter = true;
    else if (seenLetter && c != ' ') return c;
  }
  return fallback;
}

TLocaleDateFormats Build(const std::string& locale) {
  TLocaleDateFormats f;
  f.ShortDateFormat = HostPattern(IcuPattern(locale, UDAT_NONE, UDAT_SHORT), false);
  // TextToDate relies on this pattern holding d, m and y. Any pattern lacking one, including the
  // empty one, is replaced by this order.
  if (f.ShortDateFormat.find('d') == std::string::npos || f.ShortDateFormat.find('m') == std::string::npos ||
      f.ShortDateFormat.find('y') == std::string::npos)
    f.ShortDateFormat = "yyyy-mm-dd";
  f.DateSeparator = FirstSeparator(f.ShortDateFormat, "dmy", '-');
  f.LongTimeFormat = HostPattern(IcuPattern(locale, UDAT_MEDIUM, UDAT_NONE), true);
  if (f.LongTimeFormat.find('h') == std::string::npos) f.LongTimeFormat = "hh:nn:ss";
  f.TimeSeparator = FirstSeparator(f.LongTimeFormat, "hns", ':');
  return f;
}

std::string TwoDigits(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// Applies a host pattern to the parts of a date-time.
std::string Apply(const std::string& pattern, int y, int mo, int d, int h, int mi, int s) {
  // The 12-hour clock is chosen once for the whole pattern, by the presence of the AMPM marker.
  bool twelve = pattern.find("AMPM") != std::string::npos;
  std::string out;
  for (size_t i = 0; i < pattern.size();) {
    auto at = [&](const char* token) { return pattern.compare(i, std::strlen(token), token) == 0; };
    // Tokens are tried longest first ("dd" before "d"), so a double letter is never read as two
    // single ones. A letter in no token, such as a lone "y", is copied as it stands.
    if (at("AMPM")) { out += h < 12 ? "AM" : "PM"; i += 4; }
    else if (at("yyyy")) { out += std::to_string(y); i += 4; }
    else if (at("dd")) { out += TwoDigits(d); i += 2; }
    else if (at("d")) { out += std::to_string(d); i += 1; }
    else if (at("mm")) { out += TwoDigits(mo); i += 2; }
    else if (at("m")) { out += std::to_string(mo); i += 1; }
    else if (at("hh") || at("h")) {
      // On the 12-hour clock hour 0 shows as 12 and hour 13 as 1, so "h:nn AMPM" turns 0:05 into
      // "12:05 AM".
      int hour = twelve ? (h % 12 == 0 ? 12 : h % 12) : h;
      out += at("hh") ? TwoDigits(hour) : std::to_string(hour);
      i += at("hh") ? 2 : 1;
    }
    else if (at("nn")) { out += TwoDigits(mi); i += 2; }
    else if (at("ss")) { out += TwoDigits(s); i += 2; }
    else out += pattern[i++];
  }
  return out;
}

// Splits text into runs of digits; false when anything but digits, blanks
// and the usual separators stands between them.
bool Numbers(std::string_view text, std::vector<int>& out, const char* separators) {
  out.clear();
  // value is -1 while no digit has been read, so separators in a row add no empty number. Example:
  // "1.2.2024" yields 1, 2 and 2024.
  int value = -1;
  for (char c : text) {
    if (IsAsciiDigit(c)) {
      if (value > 99999) return false;
      value = (value < 0 ? 0 : value * 10) + (c - '0');
    } else if (std::string_view(separators).find(c) != std::string_view::npos) {
      if (value >= 0) out.push_back(value);
      value = -1;
    } else {
      return false;
    }
  }
  if (value >= 0) out.push_back(value);
  return true;
}

}  // namespace

bool EncodeDate(int year, int month, int day, double& dateTime) {
  // The month length of that very year is used, so 29 February passes only in leap years. The day
  // count then moves from the Unix epoch to the host epoch.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  dateTime = static_cast<double>(DaysFromCivil(year, month, day) + kUnixEpochDay);
  return true;
}

void DecodeDate(double dateTime, int& year, int& month, int& day) {
  // trunc moves toward zero, so the date of -1.25 is day -1, 1899-12-29.
  CivilFromDays(static_cast<int64_t>(std::trunc(dateTime)) - kUnixEpochDay, year, month, day);
}

bool EncodeTime(int hour, int minute, int second, int msec, double& time) {
  if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60 || msec < 0 || msec >= 1000)
    return false;
  // The time is a fraction of a day: 12:00 gives 0.5, 06:00 gives 0.25.
  time = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsPerDay;
  return true;
}

void DecodeTime(double dateTime, int& hour, int& minute, int& second, int& msec) {
  // The fraction is taken as a magnitude, so -1.25 decodes to 06:00 just as 1.25 does.
  double fraction = std::fabs(dateTime - std::trunc(dateTime));
  int64_t ms = static_cast<int64_t>(std::llround(fraction * kMsPerDay));
  // Rounding a fraction just under one can give a full day; it is held at 23:59:59.999, so the
  // hour stays below 24.
  if (ms >= 86400000) ms = 86399999;
  hour = static_cast<int>(ms / 3600000);
  minute = static_cast<int>(ms / 60000 % 60);
  second = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

const TLocaleDateFormats& LocaleDateFormats() {
  static std::mutex lock;
  static unsigned generation = 0;
  static TLocaleDateFormats formats;
  std::lock_guard<std::mutex> guard(lock);
  // formats is rebuilt whenever the locale generation differs from the one it was built for. The
  // lock keeps two calls from rebuilding at once.
  if (generation != UserLocaleGeneration()) {
    generation = UserLocaleGeneration();
    formats = Build(UserLocaleName());
  }
  return formats;
}

std::string DateToText(double dateTime) {
  int y, m, d;
  DecodeDate(dateTime, y, m, d);
  return Apply(LocaleDateFormats().ShortDateFormat, y, m, d, 0, 0, 0);
}

std::string TimeToText(double dateTime) {
  int h, mi, s, ms;
  DecodeTime(dateTime, h, mi, s, ms);
  return Apply(LocaleDateFormats().LongTimeFormat, 0, 0, 0, h, mi, s);
}

std::string DateTimeToText(double dateTime) {
  std::string text = DateToText(dateTime);
  // A whole day count prints as a bare date; the time is added only when there is a fraction.
  if (dateTime != std::trunc(dateTime)) text += ' ' + TimeToText(dateTime);
  return text;
}

bool TextToDate(std::string_view text, double& dateTime) {
  std::vector<int> n;
  // Blanks count as date separators, so "1 2 2024" is a date. Any other character makes the text
  // no date.
  if (!Numbers(TrimBlanks(text), n, "/.- ") || n.size() < 2 || n.size() > 3) return false;
  const std::string& pattern = LocaleDateFormats().ShortDateFormat;
  size_t dPos = pattern.find('d'), mPos = pattern.find('m'), yPos = pattern.find('y');
  int y, m, d;
  int nowYear, nowMonth, nowDay;
  DecodeDate(Now(), nowYear, nowMonth, nowDay);
  if (n.size() == 2) {  // day and month of the current year
    y = nowYear;
    // Build guarantees d, m and y in the pattern, so none of these finds returns npos.
    if (dPos < mPos) { d = n[0]; m = n[1]; } else { m = n[0]; d = n[1]; }
  } else {
    // Rank of each field in the pattern gives its place in the text.
    int rankD = (dPos > mPos) + (dPos > yPos), rankM = (mPos > dPos) + (mPos > yPos),
        rankY = (yPos > dPos) + (yPos > mPos);
    d = n[rankD];
    m = n[rankM];
    y = n[rankY];
    // A two-digit year lands within 50 years of the current one. With a current year of 2030, 99
    // first gives 2099, which is over 50 ahead, so it becomes 1999.
    if (y < 100) {
      int candidate = nowYear / 100 * 100 + y;
      if (candidate > nowYear + 50) candidate -= 100;
      else if (candidate < nowYear - 50) candidate += 100;
      y = candidate;
    }
  }
  return EncodeDate(y, m, d, dateTime);
}

bool TextToTime(std::string_view text, double& dateTime) {
  text = TrimBlanks(text);
  int addHours = 0;
  bool twelve = false;
  auto ends = [&](const char* suffix) {
    // OR-ing 0x20 folds ASCII upper case to lower, so "am", "Pm" and "PM" all match.
    return text.size() >= 2 && (text[text.size() - 2] | 0x20) == (suffix[0] | 0x20) &&
           (text[text.size() - 1] | 0x20) == (suffix[1] | 0x20);
  };
  if (ends("AM") || ends("PM")) {
    twelve = true;
    addHours = ends("PM") ? 12 : 0;
    text = TrimBlanks(text.substr(0, text.size() - 2));
  }
  std::vector<int> n;
  std::string separators = ":.";
  separators += LocaleDateFormats().TimeSeparator;
  if (text.empty() || !Numbers(text, n, separators.c_str()) || n.empty() || n.size() > 4) return false;
  // One to four numbers are hours, minutes, seconds and milliseconds, in that order; any missing
  // ones are 0.
  int h = n[0], mi = n.size() > 1 ? n[1] : 0, s = n.size() > 2 ? n[2] : 0, ms = n.size() > 3 ? n[3] : 0;
  if (twelve) {
    if (h < 1 || h > 12) return false;
    // 12 AM becomes 0, 12 PM stays 12, and 1 PM becomes 13.
    h = h % 12 + addHours;
  }
  return EncodeTime(h, mi, s, ms, dateTime);
}

bool TextToDateTime(std::string_view text, double& dateTime) {
  text = TrimBlanks(text);
  // The text is tried as a date, then as a date and a time split at the first blank, then as a
  // time. "1.2.2024 10:30" fails the first try because ':' is no date separator.
  if (TextToDate(text, dateTime)) return true;
  size_t blank = text.find(' ');
  if (blank != std::string_view::npos) {
    double date, time;
    if (TextToDate(text.substr(0, blank), date) && TextToTime(text.substr(blank + 1), time)) {
      // For a negative day count the time goes away from zero, matching DecodeTime: day -1 plus
      // 06:00 is -1.25.
      dateTime = date + (date < 0 ? -time : time);
      return true;
    }
  }
  return TextToTime(text, dateTime);
}

double Now() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  time_t seconds = tv.tv_sec;
  tm local;
  localtime_r(&seconds, &local);
  double date = 0, time = 0;
  EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date);
  // tm_sec can reach 60 on a leap second, which EncodeTime refuses, so it is held at 59.
  EncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(tv.tv_usec / 1000),
             time);
  return date + time;
}

}  // namespace platform
