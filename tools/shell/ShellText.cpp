// The shell's conversions between UTF-8 and engine text with character
// references.
#include "tools/shell/ShellText.h"

#include "platform/Codepage.h"

namespace kestrin::shell {

namespace {

// The code point is encoded in 1 to 4 bytes by range. For example, U+0416 is below 0x800, so it
// becomes 0xD0 0x96.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The code point of a well-formed reference at the start of `text` and the
// reference's length; 0 when there is none.
char32_t ReferenceAt(std::string_view text, std::size_t& length) {
  if (text.size() < 4 || text[0] != '&' || text[1] != '#') return 0;
  char32_t value = 0;
  std::size_t i = 2;
  // At most 7 digits are read (i runs up to 8), so the value cannot overflow. An 8th digit makes
  // the ';' check below fail.
  for (; i < text.size() && i < 9 && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + static_cast<char32_t>(text[i] - '0');
  if (i == 2 || i >= text.size() || text[i] != ';') return 0;
  // Zero, values past U+10FFFF and surrogates are refused, so "&#0;" stays as written.
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  length = i + 1;
  return value;
}

}  // namespace

std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  // substr is safe on text shorter than the mark: it compares a shorter view, which then does not
  // match.
  return text.substr(0, kMark.size()) == kMark ? text.substr(kMark.size()) : text;
}

std::string EngineText(std::string_view utf8) {
  const std::u16string wide = platform::Utf8ToWide(utf8);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    // A high surrogate followed by a low one is joined into one code point. For example, D83D DE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A surrogate without its partner becomes U+FFFD.
      c = 0xFFFD;
    }
    // A code point above U+FFFF is never looked up and is always written as a reference. A
    // negative byte means Windows-1251 lacks the character.
    const int byte = c < 0x10000 ? platform::WideCharToWin1251(static_cast<char16_t>(c)) : -1;
    if (byte >= 0)
      out.push_back(static_cast<char>(byte));
    else
      out.append("&#").append(std::to_string(static_cast<uint32_t>(c))).push_back(';');
  }
  return out;
}

std::string DisplayText(std::string_view engine) {
  std::string out;
  out.reserve(engine.size());
  for (std::size_t i = 0; i < engine.size();) {
    std::size_t length = 0;
    // A reference is tried at every byte. When none matches, only that one byte is read as
    // Windows-1251, so a malformed reference is copied character by character.
    if (char32_t c = ReferenceAt(engine.substr(i), length)) {
      AppendUtf8(out, c);
      i += length;
    } else {
      AppendUtf8(out, platform::Win1251CharToWide(static_cast<unsigned char>(engine[i])));
      ++i;
    }
  }
  return out;
}

}  // namespace kestrin::shell
