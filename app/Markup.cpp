// Tag search, tag removal, character references and the compact Japanese
// form.  Every scan moves forward only, so each function is linear in its
// input.
#include "app/Markup.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/Codepage.h"

namespace zemlato {

namespace {

constexpr std::string_view kTableName = "table";

bool IsPlainChar(char16_t c) { return c < 0x7F || (c >= 0x0400 && c <= 0x0451); }

// The Windows-1251 byte of a plain (ASCII or Cyrillic) character, "?" when
// the code page lacks it.
char PlainByte(char16_t c) {
  int byte = platform::WideCharToWin1251(c);
  return byte < 0 ? '?' : static_cast<char>(byte);
}

void AppendCharRef(std::string& out, char16_t c) {
  char buffer[16];
  int length = std::snprintf(buffer, sizeof buffer, "&#%d;", static_cast<int>(c));
  out.append(buffer, static_cast<std::size_t>(length));
}

void AppendWin1251(std::u16string& out, std::string_view text) {
  for (char byte : text) out.push_back(platform::Win1251CharToWide(static_cast<unsigned char>(byte)));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::size_t FindCloseTag(std::string_view text, std::string_view tag, const TagWarning& warn) {
  const std::size_t n = text.size();
  std::size_t depth = 0;
  std::size_t i = 0;
  while (i < n) {
    i = text.find('<', i);
    if (i == std::string_view::npos) return n;
    if (i + 1 < n && text[i + 1] == '/') {
      if (text.compare(i + 2, kTableName.size(), kTableName) == 0) {
        i += 5;
        if (depth > 0) {
          --depth;
        } else if (tag == kTableName) {
          return i - 5;
        } else if (warn) {
          std::string_view rest = text.substr(i);
          std::string excerpt(rest.substr(0, kTagWarningExcerpt));
          if (rest.size() > kTagWarningExcerpt) excerpt.append("...");
          warn({MessageId::kTableNesting, {platform::Win1251ToUtf8(excerpt)}});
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
    if (close == std::string_view::npos) break;
    i = close + 1;
  }
  return out;
}

int ExtractTagText(std::string_view name, std::string_view text, std::string& output) {
  // Appended, not prepended: a text put in front of a temporary string
  // sets off GCC's false overlap warning.
  const std::string open = std::string("<").append(name).append(">");
  const std::string close = std::string("</").append(name).append(">");
  std::size_t openAt = text.find(open);
  std::size_t closeAt = text.find(close);
  if (openAt == std::string_view::npos || closeAt == std::string_view::npos) return -1;
  std::size_t start = openAt + open.size();
  if (closeAt < start) return -1;
  output.assign(text.substr(start, closeAt - start));
  return 0;
}

std::string_view TrimText(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

int32_t LeadingInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < kLimit; ++i)
    value = value * 10 + (text[i] - '0');
  if (negative) return static_cast<int32_t>(-std::min(value, kLimit));
  return static_cast<int32_t>(std::min<int64_t>(value, kLimit - 1));
}

std::u16string DecodeCharRefs(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t ref = text.find("&#", pos);
    if (ref == std::string_view::npos) {
      AppendWin1251(out, text.substr(pos));
      break;
    }
    AppendWin1251(out, text.substr(pos, ref - pos));
    pos = ref + 2;
    out.push_back(static_cast<char16_t>(LeadingInt(text.substr(pos)) & 0xFFFF));
    std::size_t semicolon = text.find(';', pos);
    if (semicolon == std::string_view::npos || semicolon + 1 == text.size()) break;
    pos = semicolon + 1;
  }
  return out;
}

std::string WideToCharRefs(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (IsPlainChar(c))
      out.push_back(PlainByte(c));
    else if (c == 0x3000)
      out.push_back(' ');
    else
      AppendCharRef(out, c);
  }
  return out;
}

std::string EncodeJapanese(std::u16string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  bool run = false;
  for (char16_t c : text) {
    if (c >= 0x3000) {
      if (!run) out.push_back('#');
      run = true;
      unsigned low = c & 0xFF;
      out.push_back(static_cast<char>(c >> 8));
      out.push_back(low >= 0x10 ? kHex[low >> 4] : ' ');
      out.push_back(kHex[low & 0xF]);
    } else if (run && c == u' ') {
      out.append("000");
    } else if (!IsPlainChar(c)) {
      AppendCharRef(out, c);
    } else {
      if (run) out.push_back('#');
      run = false;
      out.push_back(c == u'#' ? '+' : PlainByte(c));
    }
  }
  return out;
}

std::u16string DecodeJapanese(std::string_view form) {
  const std::size_t n = form.size();
  std::u16string out;
  out.reserve(n);
  bool run = false;
  // The first ";" at or after the last place asked for; once none is left
  // it stays npos, which keeps runs of unterminated references linear.
  std::size_t semicolon = 0;
  bool semicolonKnown = false;
  std::size_t i = 0;
  while (i < n) {
    unsigned char byte = static_cast<unsigned char>(form[i]);
    if (byte == '&' && i + 1 < n && form[i + 1] == '#') {
      out.push_back(static_cast<char16_t>(LeadingInt(form.substr(i + 2)) & 0xFFFF));
      if (!semicolonKnown || semicolon < i + 2) {
        semicolon = form.find(';', i + 2);
        semicolonKnown = true;
      }
      i = semicolon == std::string_view::npos ? i + 2 : semicolon + 1;
    } else if (byte == '#') {
      run = !run;
      ++i;
    } else if (run) {
      std::size_t k = i + 1;
      const std::size_t end = std::min(i + 3, n);
      while (k < end && form[k] == ' ') ++k;
      unsigned low = 0;
      for (; k < end && HexDigit(form[k]) >= 0; ++k) low = low * 16 + HexDigit(form[k]);
      out.push_back(static_cast<char16_t>(byte * 256 + low));
      i = end;
    } else {
      out.push_back(byte);
      ++i;
    }
  }
  return out;
}

std::string SplitCommaList(std::string_view caption, std::string_view text, const SplitQuestion& ask) {
  std::string_view list = TrimText(text);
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
