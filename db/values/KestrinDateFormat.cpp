// Tokenising date format templates and writing and reading date-times with
// them.
#include "db/values/KestrinDateFormat.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include <cmath>
#include <cstdio>
#include <mutex>
#include <stdexcept>

#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "platform/Codepage.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/NumberFormat.h"
#include "platform/TextCase.h"
#include "platform/UserLocale.h"

namespace kestrin {

namespace {

// Month and day names of the user's locale in 8-bit text, rebuilt when the
// locale changes.  Months are indexed 0-11, days 0-6 from Sunday.
struct TLocaleNames {
  std::array<std::string, 12> LongMonths, ShortMonths;
  std::array<std::string, 7> LongDays, ShortDays;
};

// ICU text is UTF-16; it is turned into the engine's 8-bit text through platform::WideToWin1251 so
// names can be appended to formatted strings.
std::string FromIcu(const icu::UnicodeString& text) {
  return platform::WideToWin1251(std::u16string_view(text.getBuffer(), static_cast<size_t>(text.length())));
}

template <size_t N>
void CopyNames(const icu::UnicodeString* names, int32_t count, int32_t first, std::array<std::string, N>& out) {
  // Slot i takes names[first + i]; slots past ICU's count become empty strings instead of reading
  // beyond the list.
  for (size_t i = 0; i < N; ++i) {
    int32_t index = first + static_cast<int32_t>(i);
    out[i] = index < count ? FromIcu(names[index]) : std::string();
  }
}

// One cached set per process, guarded by a mutex and rebuilt only when
// platform::UserLocaleGeneration differs from the generation recorded at the last build.
const TLocaleNames& LocaleNames() {
  static std::mutex lock;
  static TLocaleNames names;
  static unsigned generation = 0;
  static bool built = false;
  std::lock_guard<std::mutex> guard(lock);
  if (built && generation == platform::UserLocaleGeneration()) return names;
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(icu::Locale(platform::UserLocaleName().c_str()), status);
  // A locale ICU cannot load falls back to the root locale's names.
  if (U_FAILURE(status)) {
    status = U_ZERO_ERROR;
    symbols = icu::DateFormatSymbols(icu::Locale::getRoot(), status);
  }
  int32_t count = 0;
  using S = icu::DateFormatSymbols;
  const icu::UnicodeString* list = symbols.getMonths(count, S::STANDALONE, S::WIDE);
  CopyNames(list, count, 0, names.LongMonths);
  list = symbols.getMonths(count, S::STANDALONE, S::ABBREVIATED);
  CopyNames(list, count, 0, names.ShortMonths);
  // ICU's weekday lists start with an unused slot; Sunday is index 1.
  list = symbols.getWeekdays(count, S::STANDALONE, S::WIDE);
  CopyNames(list, count, 1, names.LongDays);
  list = symbols.getWeekdays(count, S::STANDALONE, S::ABBREVIATED);
  CopyNames(list, count, 1, names.ShortDays);
  // Recording the generation last means the cache counts as current only once all four lists are
  // filled.
  generation = platform::UserLocaleGeneration();
  built = true;
  return names;
}

template <size_t N>
int LongestName(const std::array<std::string, N>& names) {
  size_t longest = 0;
  for (const std::string& name : names) longest = std::max(longest, name.size());
  return static_cast<int>(longest);
}

constexpr std::array<const char*, 12> RomanMonths = {"I",   "II", "III", "IV", "V",  "VI",
                                                     "VII", "VIII", "IX", "X", "XI", "XII"};

std::string Decimal(int value, bool twoDigits) {
  char text[16];
  // "%.2d" pads to at least two digits: 5 gives "05", 123 stays "123".
  std::snprintf(text, sizeof text, twoDigits ? "%.2d" : "%d", value);
  return text;
}

[[noreturn]] void ThrowUnknownKind() { throw std::runtime_error("Unknown DateFormatType"); }

// Day of the week of a host day count, 1 for Sunday to 7 for Saturday
// (day 0, 30 December 1899, was a Saturday).
int DayOfWeek(double value) {
  int64_t day = static_cast<int64_t>(std::trunc(value));
  // The double modulo keeps negative days in 0..6 before the shift that makes Sunday 0: day 0
  // gives 6 + 1 = 7 (Saturday), day 1 gives 1 (Sunday), day -1 gives 6 (Friday).
  return static_cast<int>(((day % 7 + 7) % 7 + 6) % 7) + 1;
}

// Reads the characters [pos, pos + width) of `text` (fewer at its end) as a
// decimal number and moves `pos` behind them.
int ReadNumber(std::string_view text, size_t& pos, size_t width) {
  // substr shortens the field at the end of the text and a pos already past the end gives an empty
  // field; pos moves only by what was taken.
  std::string_view field = pos < text.size() ? text.substr(pos, width) : std::string_view();
  pos += field.size();
  int64_t value = 0;
  if (!platform::TextToInt64(field, value) || value < INT32_MIN || value > INT32_MAX)
    throw platform::EConvertError("'" + std::string(field) + "' is not a valid integer value");
  return static_cast<int>(value);
}

// One character, or two when the second is a decimal digit too.
size_t OneOrTwo(std::string_view text, size_t pos) {
  // Only the character after pos is tested: "7/3" at 0 gives width 1, "12/3" gives 2.
  return pos + 1 < text.size() && text[pos + 1] >= '0' && text[pos + 1] <= '9' ? 2 : 1;
}

}  // namespace

TDateFormatType GetReservedWord(std::string_view text) {
  // Matching is case-insensitive through AnsiUpperCase, and the table index is returned as the
  // token type, so the order of DateFormatReservedWords must follow TDateFormatType.
  std::string upper = platform::AnsiUpperCase(text);
  for (size_t i = 0; i < DateFormatReservedWords.size(); ++i)
    if (DateFormatReservedWords[i] == upper) return static_cast<TDateFormatType>(i);
  return dfText;
}

TDateFormater::TDateFormater(std::string_view dateFormat) { ParseDateFormat(dateFormat); }

// At each unquoted position the longest reserved word starting there wins, lengths tried from
// DateFormatReservedWordsMaxLength down to 1; if both "MONTH" and "MON" are reserved, "MONTH"
// becomes one token rather than "MON" plus text "TH".
void TDateFormater::ParseDateFormat(std::string_view dateFormat) {
  size_t start = 0;  // where the pending literal text begins
  char quote = 0;    // the quote character of an open quoted section
  size_t pos = 0;
  // Emits the pending literal [start, end) as dfText; `evenEmpty` lets a quoted section such as ''
  // give a token even with no text.
  auto flushLiteral = [&](size_t end, bool evenEmpty) {
    if (end > start || evenEmpty) Tokens_.push_back({dfText, std::string(dateFormat.substr(start, end - start))});
  };
  while (pos < dateFormat.size()) {
    char c = dateFormat[pos];
    // Inside quotes every character is literal, reserved words and the other quote character
    // included, until the same quote character returns.
    if (quote != 0) {
      if (c == quote) {
        flushLiteral(pos, true);
        quote = 0;
        start = pos + 1;
      }
      ++pos;
      continue;
    }
    if (c == '\'' || c == '"') {
      // Text before the quote is flushed first, so quoted text is a token of its own; the quote
      // characters themselves belong to no token.
      flushLiteral(pos, false);
      quote = c;
      start = ++pos;
      continue;
    }
    size_t length = std::min(DateFormatReservedWordsMaxLength, dateFormat.size() - pos);
    for (; length > 0; --length) {
      TDateFormatType kind = GetReservedWord(dateFormat.substr(pos, length));
      if (kind != dfText) {
        flushLiteral(pos, false);
        Tokens_.push_back({kind, std::string(dateFormat.substr(pos, length))});
        pos += length;
        start = pos;
        break;
      }
    }
    // No reserved word starts here: the character stays in the pending literal, flushed when the
    // next token or the end arrives.
    if (length == 0) ++pos;
  }
  // An unclosed quote has left start just behind it, so the rest of the template becomes literal
  // text.
  flushLiteral(dateFormat.size(), false);
}

std::string TDateFormater::ToString(double value) const {
  int year, month, day, hour, minute, second, msec;
  // Only years 1 to 9999 can be written (and decoded safely).
  if (!(value > -693594.0 && value < 2958466.0)) throw platform::EConvertError("Invalid date-time value");
  platform::DecodeDate(value, year, month, day);
  platform::DecodeTime(value, hour, minute, second, msec);
  if (month < 1 || month > 12) throw platform::EConvertError("Invalid date-time value");
  std::string result;
  for (const TDateFormatToken& token : Tokens_) {
    switch (token.FormatType) {
      case dfYYYY:
      case dfYEAR: {
        char text[16];
        std::snprintf(text, sizeof text, "%.4d", year);
        result += text;
        break;
      }
      case dfYY: result += Decimal(year % 100, true); break;
      // Months 1-3 are quarter 1: November gives (11 - 1) / 3 + 1 = 4.
      case dfQ: result += Decimal((month - 1) / 3 + 1, false); break;
      case dfMONTH: result += LocaleNames().LongMonths[month - 1]; break;
      case dfMON: result += LocaleNames().ShortMonths[month - 1]; break;
      case dfMM: result += Decimal(month, true); break;
      case dfM: result += Decimal(month, false); break;
      case dfRM: result += RomanMonths[month - 1]; break;
      case dfDDD: {
        // Counted from the whole day so that dates before 1899-12-30, whose
        // time of day makes the number less negative, are not a day short.
        double january1 = 0;
        platform::EncodeDate(year, 1, 1, january1);
        // Example: value 0 (1899-12-30), with January 1, 1899 at -363, gives 0 + 363 + 1 = 364.
        result += Decimal(static_cast<int>(std::trunc(value) - january1) + 1, false);
        break;
      }
      case dfDD: result += Decimal(day, true); break;
      case dfD: result += Decimal(day, false); break;
      case dfDAY: result += LocaleNames().LongDays[DayOfWeek(value) - 1]; break;
      case dfDY: result += LocaleNames().ShortDays[DayOfWeek(value) - 1]; break;
      case dfDW: result += Decimal(DayOfWeek(value), false); break;
      case dfHH12:
      // Twelve-hour forms use hour % 12: 13 gives "01", and both 0 and 12 give "00".
      case dfHH: result += Decimal(hour % 12, true); break;
      case dfHH24: result += Decimal(hour, true); break;
      case dfH12:
      case dfH: result += Decimal(hour % 12, false); break;
      case dfH24: result += Decimal(hour, false); break;
      case dfNN: result += Decimal(minute, true); break;
      case dfN: result += Decimal(minute, false); break;
      case dfSS: result += Decimal(second, true); break;
      case dfS: result += Decimal(second, false); break;
      case dfAMPM: result += hour >= 12 ? "PM" : "AM"; break;
      case dfText: result += token.Text; break;
      default: ThrowUnknownKind();
    }
  }
  return result;
}

// Fields are read positionally from the start of `text`, each token consuming characters in
// template order; fields no token sets stay 0 until the fallback below.
double TDateFormater::ToDate(std::string_view text) const {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  size_t pos = 0;
  for (const TDateFormatToken& token : Tokens_) {
    switch (token.FormatType) {
      case dfYYYY:
      case dfYEAR: year = ReadNumber(text, pos, 4); break;
      case dfYY: {
        int y = ReadNumber(text, pos, 2);
        // Two-digit years pivot at 30: 07 gives 2007, 45 gives 1945.
        year = (y < 30 ? y + 100 : y) + 1900;
        break;
      }
      case dfQ: {
        // The first month of the quarter; 0 leaves the month absent.
        int quarter = ReadNumber(text, pos, 1);
        month = quarter == 0 ? 0 : (quarter - 1) * 3 + 1;
        break;
      }
      case dfMM: month = ReadNumber(text, pos, 2); break;
      case dfM: month = ReadNumber(text, pos, OneOrTwo(text, pos)); break;
      case dfDD: day = ReadNumber(text, pos, 2); break;
      case dfD: day = ReadNumber(text, pos, OneOrTwo(text, pos)); break;
      case dfHH24: hour = ReadNumber(text, pos, 2); break;
      case dfH24:
      case dfHH12:
      case dfHH:
      case dfH12:
      // All hour forms read one or two digits alike; only a PM marker adds 12.
      case dfH: hour = ReadNumber(text, pos, OneOrTwo(text, pos)); break;
      case dfNN: minute = ReadNumber(text, pos, 2); break;
      case dfN: minute = ReadNumber(text, pos, OneOrTwo(text, pos)); break;
      case dfSS: second = ReadNumber(text, pos, 2); break;
      case dfS: second = ReadNumber(text, pos, OneOrTwo(text, pos)); break;
      case dfAMPM: {
        // Exactly two characters are taken; PM adds 12 to the hour read so far, so an hour token
        // placed after AM/PM overwrites the adjustment.
        std::string marker = pos < text.size() ? std::string(text.substr(pos, 2)) : std::string();
        pos += marker.size();
        std::string upper = platform::AnsiUpperCase(marker);
        if (upper == "PM")
          hour += 12;
        else if (upper != "AM")
          throw EKestrinException(codes::kAmPmWordExpected, "AM/PM word expected, but '%s' found", marker);
        break;
      }
      case dfMONTH:
      case dfMON:
      case dfRM:
      case dfDDD:
      case dfDAY:
      case dfDY:
      case dfDW:
      // These advance by the length of the template's own text and never compare the input: a
      // "MONTH" token skips five characters whatever month name the input holds.
      case dfText: pos += token.Text.size(); break;
      default: ThrowUnknownKind();
    }
  }
  // If any of year, month or day is 0, all three become 1899-12-30, the host's day 0, so a
  // time-only template yields just the time fraction and a year read without a day is dropped.
  if (year == 0 || month == 0 || day == 0) {
    year = 1899;
    month = 12;
    day = 30;
  }
  double date = 0, time = 0;
  // Negative fields, and anything EncodeDate or EncodeTime reject, raise EConvertError.
  if (year < 1 || month < 1 || day < 1 || !platform::EncodeDate(year, month, day, date))
    throw platform::EConvertError("Invalid argument to date encode");
  if (hour < 0 || minute < 0 || second < 0 || !platform::EncodeTime(hour, minute, second, 0, time))
    throw platform::EConvertError("Invalid argument to time encode");
  // Before the zero day the time of day is counted away from zero.
  return date >= 0 ? date + time : date - time;
}

int TDateFormater::GetStringMaxSize() const {
  // Year counts 4 because ToString only writes years 1 to 9999; DDD counts 3 because no year has
  // more than 366 days.
  int size = 0;
  for (const TDateFormatToken& token : Tokens_) {
    switch (token.FormatType) {
      case dfYYYY:
      case dfYEAR: size += 4; break;
      case dfQ: size += 1; break;
      // Names are counted at least as long as the locale's longest one, so
      // that a column sized by this count holds every written value.
      case dfMONTH: size += std::max(9, LongestName(LocaleNames().LongMonths)); break;
      case dfMON: size += std::max(3, LongestName(LocaleNames().ShortMonths)); break;
      case dfDDD: size += 3; break;
      case dfDAY: size += std::max(12, LongestName(LocaleNames().LongDays)); break;
      case dfDY: size += std::max(3, LongestName(LocaleNames().ShortDays)); break;
      case dfRM: size += 4; break;  // "VIII"
      case dfText: size += static_cast<int>(token.Text.size()); break;
      // Counted as 2, the widest these print; DW writes a single digit but is counted 2 as well.
      case dfYY: case dfMM: case dfM: case dfDD: case dfD: case dfDW: case dfHH12: case dfHH24:
      case dfHH: case dfH12: case dfH24: case dfH: case dfNN: case dfN: case dfSS: case dfS:
      case dfAMPM: size += 2; break;
      default: ThrowUnknownKind();
    }
  }
  return size;
}

// One CR LF line per token, numbered from 1: the type's reserved word, or "Text" for dfText and
// any later value, then the token's text as written in the template.
std::string TDateFormater::DebugGetTotenList() const {
  std::string result;
  int number = 0;
  for (const TDateFormatToken& token : Tokens_) {
    result += std::to_string(++number);
    result += " <df";
    result += token.FormatType >= dfText ? std::string_view("Text") : DateFormatReservedWords[token.FormatType];
    result += "> = '";
    result += token.Text;
    result += "'\r\n";
  }
  return result;
}

}  // namespace kestrin
