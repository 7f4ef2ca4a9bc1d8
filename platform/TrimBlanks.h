// Trimming text of the blanks and control characters at its ends, one rule
// for every place that reads text typed, pasted or read from a file: a
// character up to the space (code 0x20 or below) is a blank.  Bytes above
// 0x7F (Windows-1251 letters, the no-break space 0xA0) are never blanks.
#pragma once

#include <string_view>
#include <type_traits>

namespace platform {

// True for a character up to the space: the space itself, tab, line ends
// and the other control characters.
template <typename Char>
constexpr bool IsBlank(Char c) {
  return static_cast<std::make_unsigned_t<Char>>(c) <= 0x20;
}

// `text` without the blanks at its start.
template <typename Char>
constexpr std::basic_string_view<Char> TrimLeadingBlanks(std::basic_string_view<Char> text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

// `text` without the blanks at its end.
template <typename Char>
constexpr std::basic_string_view<Char> TrimTrailingBlanks(std::basic_string_view<Char> text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// `text` without the blanks at either end.
constexpr std::string_view TrimBlanks(std::string_view text) { return TrimTrailingBlanks(TrimLeadingBlanks(text)); }
constexpr std::u16string_view TrimBlanks(std::u16string_view text) {
  return TrimTrailingBlanks(TrimLeadingBlanks(text));
}

}  // namespace platform
