// Date format templates such as 'DD.MM.YYYY HH24:NN'.  A TDateFormater
// splits its template into word and literal tokens once and then uses them
// both ways: to write a host date-time (days since 30 December 1899 plus the
// time of day as the fraction) as text, and to read one back from text.  The
// SQL functions TOSTRING and TODATE keep one formatter per function node.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// Token kinds: the 26 template words in the order of DateFormatReservedWords,
// then dfText for literal text.
enum TDateFormatType : uint8_t {
  dfYYYY, dfYY, dfYEAR, dfQ, dfMONTH, dfMON, dfMM, dfM, dfRM, dfDDD, dfDD, dfDAY, dfDY,
  dfDW, dfD, dfHH12, dfHH24, dfHH, dfH12, dfH24, dfH, dfNN, dfN, dfSS, dfS, dfAMPM,
  dfText
};

// The template words, upper case, indexed by TDateFormatType.
inline constexpr std::array<std::string_view, 26> DateFormatReservedWords = {
    "YYYY", "YY", "YEAR", "Q", "MONTH", "MON", "MM", "M", "RM", "DDD", "DD", "DAY", "DY",
    "DW", "D", "HH12", "HH24", "HH", "H12", "H24", "H", "NN", "N", "SS", "S", "AMPM"};

// Length of the longest template word (5, for MONTH).
inline constexpr size_t DateFormatReservedWordsMaxLength = [] {
  size_t longest = 0;
  for (std::string_view word : DateFormatReservedWords) longest = word.size() > longest ? word.size() : longest;
  return longest;
}();

// One token of a template.  For a word, Text is the word in the letter case
// of the template; for dfText it is the literal text.
struct TDateFormatToken {
  TDateFormatType FormatType;
  std::string Text;
};

// The kind of `text` (upper-cased by the ANSI rules) as a template word, or
// dfText when it is none of them.
TDateFormatType GetReservedWord(std::string_view text);

class TDateFormater {
 public:
  // Parses `dateFormat` (8-bit text) into tokens.  Never fails: whatever is
  // not a word is literal text.
  explicit TDateFormater(std::string_view dateFormat);

  // Writes `value` following the template.  Month and day names come from
  // the user's locale.  Throws std::runtime_error("Unknown DateFormatType")
  // for a token kind outside the enumeration, platform::EConvertError for a
  // value outside the years 1 to 9999.
  std::string ToString(double value) const;

  // Reads a date-time from `text` following the template.  A date whose
  // year, month or day stays 0 falls back to 30 December 1899.  Throws
  // EKestrinException 30129 for a bad AM/PM marker, platform::EConvertError
  // for a field that is not a number and for a date or time that does not
  // exist.
  double ToDate(std::string_view text) const;

  // The longest text ToString is counted to produce for this template.
  int GetStringMaxSize() const;

  // One line per token for debugging: "1 <dfYYYY> = 'yyyy'\r\n".
  std::string DebugGetTotenList() const;

  const std::vector<TDateFormatToken>& Tokens() const { return Tokens_; }

 private:
  // Appends the tokens of `dateFormat` to Tokens_.
  void ParseDateFormat(std::string_view dateFormat);

  std::vector<TDateFormatToken> Tokens_;
};

}  // namespace kestrin
