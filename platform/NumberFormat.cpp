// General float formatting and parsing with the locale's decimal separator
// (from ICU's number symbols for the user's locale).
#include "platform/NumberFormat.h"

#include <unicode/unum.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/AsciiDigits.h"
#include "platform/TrimBlanks.h"
#include "platform/UserLocale.h"

namespace platform {

namespace {

// Reads ICU's decimal separator for the locale; '.' is kept when no formatter opens or the symbol
// is not a single ASCII code unit.
char SeparatorFor(const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  UNumberFormat* fmt = unum_open(UNUM_DECIMAL, nullptr, 0, locale.c_str(), nullptr, &status);
  char sep = '.';
  if (U_SUCCESS(status)) {
    UChar symbol[8];
    int32_t len = unum_getSymbol(fmt, UNUM_DECIMAL_SEPARATOR_SYMBOL, symbol, 8, &status);
    if (U_SUCCESS(status) && len == 1 && symbol[0] < 0x80) sep = static_cast<char>(symbol[0]);
  }
  if (fmt) unum_close(fmt);
  return sep;
}

}  // namespace

// Cached under a lock: ICU is asked again only when the user locale's generation differs from the
// cached one, so a locale change shows on the next call.
char DecimalSeparator() {
  static std::mutex lock;
  static unsigned generation = 0;
  static char separator = '.';
  std::lock_guard<std::mutex> guard(lock);
  if (generation != UserLocaleGeneration()) {
    generation = UserLocaleGeneration();
    separator = SeparatorFor(UserLocaleName());
  }
  return separator;
}

std::string FloatToText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  // 15 significant digits: d.dddddddddddddde[+-]x
  char buffer[64];
  // The exponent is read from the already rounded text, so 999999999999999.9 rounds to
  // 1.00000000000000e+15 and takes the scientific form.
  std::snprintf(buffer, sizeof buffer, "%.14e", value);
  std::string text(buffer);
  size_t epos = text.find('e');
  int exponent = std::atoi(text.c_str() + epos + 1);
  std::string digits;
  bool negative = text[0] == '-';
  for (size_t i = negative ? 1 : 0; i < epos; ++i)
    if (text[i] != '.') digits += text[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const char sep = DecimalSeparator();
  std::string out = negative ? "-" : "";
  // Examples: 7.52 gives digits "752" and exponent 0, so "7.52"; 1.5e20 gives "1.5E20"; 0.00012
  // has exponent -4, so three zeros follow the separator; 1e-7 is below -5 and gives "1E-7".
  if (exponent >= 15 || exponent < -5) {
    out += digits[0];
    if (digits.size() > 1) out += sep + digits.substr(1);
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    out += '0';
    out += sep;
    out += std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else {
    size_t intDigits = static_cast<size_t>(exponent) + 1;
    // Trailing zeros were dropped, so 1200 (digits "12", exponent 3) gets two zeros back to fill
    // its four integer digits.
    if (digits.size() <= intDigits) {
      out += digits + std::string(intDigits - digits.size(), '0');
    } else {
      out += digits.substr(0, intDigits);
      out += sep;
      out += digits.substr(intDigits);
    }
  }
  return out;
}

bool TextToFloat(std::string_view text, double& value) {
  text = TrimBlanks(text);
  if (text.empty()) return false;
  const char sep = DecimalSeparator();
  std::string normal;
  for (char ch : text) {
    // The locale's separator becomes '.', and any character other than digits, '.', signs or
    // exponent letters refuses the whole text.
    if (ch == sep) ch = '.';
    if (!(IsAsciiDigit(ch) || ch == '.' || ch == '-' || ch == '+' || ch == 'e' || ch == 'E')) return false;
    normal += ch;
  }
  const char* begin = normal.data();
  if (*begin == '+') ++begin;
  // from_chars takes no leading '+', so one is skipped here; a second sign after it ("++1", "+-1")
  // is refused rather than parsed.
  if (*begin == '+' || (begin != normal.data() && *begin == '-')) return false;
  auto [ptr, ec] = std::from_chars(begin, normal.data() + normal.size(), value);
  return ec == std::errc() && ptr == normal.data() + normal.size();
}

// Reads the sign, then a "$" or "0x" prefix for base 16, then an unsigned magnitude, so the bounds
// are checked without overflowing.
bool TextToInt64(std::string_view text, int64_t& value) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (ec != std::errc() || ptr != text.data() + text.size()) return false;
  if (negative) {
    // A negative magnitude may reach 2^63, which is INT64_MIN; negating in unsigned arithmetic
    // yields it without signed overflow.
    if (magnitude > uint64_t(INT64_MAX) + 1) return false;
    value = static_cast<int64_t>(0 - magnitude);
  } else {
    // Above INT64_MAX only hexadecimal is kept, as its bit pattern: "$FFFFFFFFFFFFFFFF" gives -1.
    if (magnitude > uint64_t(INT64_MAX)) {
      if (base != 16) return false;
      value = static_cast<int64_t>(magnitude);  // hexadecimal may spell the sign bit
      return true;
    }
    value = static_cast<int64_t>(magnitude);
  }
  return true;
}

}  // namespace platform
