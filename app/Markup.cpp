// Tag search, tag removal, element text and comma lists.  Every scan moves
// forward only, so each function is linear in its input.
#include "app/Markup.h"

#include <algorithm>
#include <limits>

#include "platform/AsciiDigits.h"
#include "platform/StoredText.h"
#include "platform/TrimBlanks.h"

namespace zemlato {

namespace {

constexpr std::string_view kTableName = "table";

}  // namespace

// Each "<" is scanned once while a count of open tables is kept. A "</table" inside a deeper table
// only closes that level, so a close tag matches only at depth 0. Searching "td" in
// "<table></table></td>" deepens at 0, closes at 7 and returns 15.
std::size_t FindCloseTag(std::string_view text, std::string_view tag, const TagWarning& warn) {
  const std::size_t n = text.size();
  std::size_t depth = 0;
  std::size_t i = 0;
  while (i < n) {
    i = text.find('<', i);
    if (i == std::string_view::npos) return n;
    if (i + 1 < n && text[i + 1] == '/') {
      if (text.compare(i + 2, kTableName.size(), kTableName) == 0) {
        // Stepping five bytes past the "<" makes the warning excerpt start there. The ++i below
        // skips one byte more, so this "<" is never read again.
        i += 5;
        if (depth > 0) {
          --depth;
        } else if (tag == kTableName) {
          // Taking the five bytes off again gives the offset of the "<" itself.
          return i - 5;
        } else if (warn) {
          std::string_view rest = text.substr(i);
          std::string excerpt(rest.substr(0, kTagWarningExcerpt));
          if (rest.size() > kTagWarningExcerpt) excerpt.append("...");
          warn({MessageId::kTableNesting, {platform::ShownUtf8(excerpt)}});
        }
      } else if (depth == 0 && text.compare(i + 2, tag.size(), tag) == 0) {
        return i;
      }
    } else if (text.compare(i + 1, kTableName.size(), kTableName) == 0) {
      ++depth;
    }
    ++i;
  }
  return n;
}

std::optional<std::size_t> SkipPastTag(std::string_view text, std::size_t from, std::string_view marker) {
  if (from > text.size()) return std::nullopt;
  std::size_t at = text.find(marker, from);
  if (at == std::string_view::npos) return std::nullopt;
  // The ">" is sought from the marker's own start, so a marker such as "<td>" ends right after
  // itself.
  std::size_t close = text.find('>', at);
  if (close == std::string_view::npos) return std::nullopt;
  return close + 1;
}

std::string StripTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t open = text.find('<', i);
    if (open == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, open - i));
    std::size_t close = text.find('>', open + 1);
    // A "<" with no later ">" ends the output and drops the rest: "a<b>c<d" gives "ac".
    if (close == std::string_view::npos) break;
    i = close + 1;
  }
  return out;
}

std::optional<std::string> ExtractTagText(std::string_view name, std::string_view text) {
  // Appended, not prepended: a text put in front of a temporary string
  // sets off GCC's false overlap warning.
  const std::string open = std::string("<").append(name).append(">");
  const std::string close = std::string("</").append(name).append(">");
  std::size_t openAt = text.find(open);
  std::size_t closeAt = text.find(close);
  if (openAt == std::string_view::npos || closeAt == std::string_view::npos) return std::nullopt;
  std::size_t start = openAt + open.size();
  // Both tags are sought from the start of the text. A first close that lies before the first
  // open, as in "</x><x>", therefore gives nothing.
  if (closeAt < start) return std::nullopt;
  return std::string(text.substr(start, closeAt - start));
}

int32_t LeadingInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulation stops once the value reaches 2^31, so the int64 never overflows. The clamps then
  // give -2^31 with a minus sign and 2^31 - 1 otherwise, so "-99999999999" gives -2147483648.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t value = 0;
  for (; i < text.size() && platform::IsAsciiDigit(text[i]) && value < kLimit; ++i)
    value = value * 10 + (text[i] - '0');
  if (negative) return static_cast<int32_t>(-std::min(value, kLimit));
  return static_cast<int32_t>(std::min<int64_t>(value, kLimit - 1));
}

std::string SplitCommaList(std::string_view caption, std::string_view text, const SplitQuestion& ask) {
  std::string_view list = platform::TrimBlanks(text);
  if (list.empty()) return {};
  if (list.back() == ',') list.remove_suffix(1);
  std::string result(list);
  if (list.find(',') == std::string_view::npos) return result;
  if (caption.find(',') == std::string_view::npos) {
    std::replace(result.begin(), result.end(), ',', '|');
    return result;
  }
  // Every title is guessed to hold as many commas as the caption, so every
  // (n + 1)-th comma separates two titles.
  const int64_t perTitle = std::count(caption.begin(), caption.end(), ',');
  // result is a copy of list, so index i marks the same comma in both. With caption "A, B" (one
  // comma), "A, B, C, D" becomes "A, B| C, D": every second comma turns into "|".
  int64_t counter = perTitle;
  for (std::size_t i = 0; i + 1 < list.size(); ++i) {
    if (list[i] != ',') continue;
    if (--counter < 0) {
      counter = perTitle;
      result[i] = '|';
    }
  }
  return ask ? ask(caption, text, result) : result;
}

}  // namespace zemlato
