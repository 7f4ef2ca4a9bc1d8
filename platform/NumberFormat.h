// Number text in the user's locale: general float formatting and parsing.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The locale's decimal separator ("." or "," for the usual locales).
char DecimalSeparator();

// Shortest general form with at most 15 significant digits and the locale's
// decimal separator; scientific notation ("1.5E20", "1E-7") once the integer
// part needs more than 15 digits or the magnitude is below 0.00001.
// 7.52 -> "7.52" (or "7,52"), 8 -> "8", 0 -> "0"; "NAN", "INF", "-INF".
std::string FloatToText(double value);

// Parses a floating number that fills the whole text (surrounding blanks
// allowed).  "." is always accepted as the decimal separator, and so is the
// locale's own.  Returns false for anything else (empty text included).
bool TextToFloat(std::string_view text, double& value);

// Parses a whole decimal integer (optional sign, surrounding blanks
// allowed, "$"-prefixed hexadecimal too).  False on junk or overflow.
bool TextToInt64(std::string_view text, int64_t& value);

}  // namespace platform
