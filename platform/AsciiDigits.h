// Decimal and hexadecimal digits of ASCII text, for the parsers and
// writers of numbers in stored text, pages and binary dumps.  They never
// look at the locale, unlike the C library's character tests.
#pragma once

namespace platform {

// The hexadecimal digits in upper case, by value.
inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// True for "0" to "9" (of any character type: 8-bit, UTF-16 or UTF-32).
template <typename Char>
constexpr bool IsAsciiDigit(Char c) {
  return c >= Char('0') && c <= Char('9');
}

// The value of a hexadecimal digit in either case, or -1 for any other
// character.
constexpr int HexDigitValue(char c) {
  if (IsAsciiDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace platform
