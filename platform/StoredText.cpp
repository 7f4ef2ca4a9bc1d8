// The stored-text codec: one forward pass each way, with the Windows-1251
// tables of Codepage.h for the bytes and ICU's macros for code units.
#include "platform/StoredText.h"

#include <unicode/utf16.h>

#include "platform/AsciiDigits.h"
#include "platform/Codepage.h"

namespace platform {

namespace {

// Seven digits reach 1114111 (U+10FFFF) and keep the value far below char32_t's limit.
constexpr std::size_t kMaxRefDigits = 7;
constexpr char32_t kLastCodePoint = 0x10FFFF;

// The value of "&#<digits>;" at `at` whatever it names, with its length.
std::optional<CharRef> ReadRawRef(std::string_view text, std::size_t at) {
  if (text.compare(at, 2, "&#") != 0) return std::nullopt;
  std::size_t i = at + 2;
  char32_t value = 0;
  // Reading stops after seven digits, so an eighth leaves a digit where ';' must stand and the
  // whole reference is refused.
  while (i < text.size() && IsAsciiDigit(text[i]) && i - at - 2 < kMaxRefDigits)
    value = value * 10 + static_cast<char32_t>(text[i++] - '0');
  if (i == at + 2 || i >= text.size() || text[i] != ';') return std::nullopt;
  // The length counts "&#" through ';': "&#65;" gives code 65 and length 5.
  return CharRef{value, i + 1 - at};
}

void AppendCodePoint(std::u16string& out, char32_t code) {
  // Above U+FFFF the code point is split into a surrogate pair: U+1F600 becomes D83D DE00.
  if (code > 0xFFFF) {
    out.push_back(static_cast<char16_t>(U16_LEAD(code)));
    out.push_back(static_cast<char16_t>(U16_TRAIL(code)));
  } else {
    out.push_back(static_cast<char16_t>(code));
  }
}

}  // namespace

std::optional<CharRef> ReadCharRef(std::string_view text, std::size_t at) {
  std::optional<CharRef> ref = ReadRawRef(text, at);
  if (!ref || ref->code == 0 || ref->code > kLastCodePoint) return std::nullopt;
  // A surrogate counts only as a high one whose low partner follows at once: "&#55357;&#56832;" is
  // U+1F600 with length 16; a lone or reversed half is refused and so stays literal text.
  if (!U_IS_SURROGATE(ref->code)) return ref;
  if (!U16_IS_LEAD(ref->code)) return std::nullopt;
  std::optional<CharRef> trail = ReadRawRef(text, at + ref->length);
  if (!trail || !U16_IS_TRAIL(trail->code)) return std::nullopt;
  return CharRef{static_cast<char32_t>(U16_GET_SUPPLEMENTARY(ref->code, trail->code)),
                 ref->length + trail->length};
}

std::string CharRefText(char32_t code) { return "&#" + std::to_string(static_cast<uint32_t>(code)) + ";"; }

StoredText ToStored(std::u16string_view text) {
  StoredText out;
  out.bytes.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    UChar32 code;
    // A surrogate without its other half comes out as its own value.
    U16_NEXT(text.data(), i, text.size(), code);
    // Code points beyond U+FFFF and lone surrogates have no byte, and a negative result means the
    // table lacks the character, so each of these becomes a reference.
    const int byte =
        code <= 0xFFFF && !U_IS_SURROGATE(code) ? WideCharToWin1251(static_cast<char16_t>(code)) : -1;
    if (byte >= 0)
      out.bytes.push_back(static_cast<char>(byte));
    else
      out.bytes += CharRefText(static_cast<char32_t>(code));
  }
  return out;
}

StoredText Utf8ToStored(std::string_view utf8) { return ToStored(Utf8ToWide(utf8)); }

std::u16string ShownText(std::string_view stored) {
  std::u16string out;
  out.reserve(stored.size());
  std::size_t i = 0;
  while (i < stored.size()) {
    // Only '&' can begin a reference; a malformed one falls through and its '&' is shown as a
    // plain byte like the rest.
    if (stored[i] == '&') {
      if (std::optional<CharRef> ref = ReadCharRef(stored, i)) {
        AppendCodePoint(out, ref->code);
        i += ref->length;
        continue;
      }
    }
    out.push_back(Win1251CharToWide(static_cast<unsigned char>(stored[i++])));
  }
  return out;
}

std::string ShownUtf8(std::string_view stored) { return WideToUtf8(ShownText(stored)); }

StoredText CurrentStoredForm(std::string_view stored) {
  StoredText out;
  out.bytes.reserve(stored.size());
  std::size_t i = 0;
  while (i < stored.size()) {
    const std::optional<CharRef> ref = stored[i] == '&' ? ReadCharRef(stored, i) : std::nullopt;
    if (!ref) {
      out.bytes.push_back(stored[i++]);
      continue;
    }
    // ASCII references are left unmapped so they keep their spelling; a code point beyond U+FFFF,
    // possibly read from a surrogate-pair spelling, is rewritten as one reference; a character
    // without a byte keeps its original text.
    const int byte = ref->code >= 0x80 && ref->code <= 0xFFFF ? WideCharToWin1251(static_cast<char16_t>(ref->code)) : -1;
    if (byte >= 0)
      out.bytes.push_back(static_cast<char>(byte));
    else if (ref->code > 0xFFFF)
      out.bytes += CharRefText(ref->code);
    else
      out.bytes.append(stored.substr(i, ref->length));
    i += ref->length;
  }
  return out;
}

std::size_t StoredCutLength(std::string_view stored, std::size_t size) {
  if (stored.size() <= size) return stored.size();
  std::size_t i = 0;
  while (i < size) {
    // Steps over a whole well-formed reference or one byte at a time and stops before a step would
    // pass `size`: "ab&#8212;" cut at 5 gives 2.
    std::size_t length = 1;
    if (std::optional<CharRef> ref = ReadCharRef(stored, i)) length = ref->length;
    if (i + length > size) break;
    i += length;
  }
  return i;
}

}  // namespace platform
