// Decoding stored names for display.  One forward pass per name.
#include "app/NameText.h"

#include <optional>

#include "platform/Codepage.h"

namespace zemlato {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Reference {
  char32_t code;
  std::size_t length;  // bytes, "&#" to ";" inclusive
};

// The well-formed reference at `at` (where "&#" stands): one to seven
// digits, then ";", naming a code point from 1 to U+10FFFF.
std::optional<Reference> ReadReference(std::string_view text, std::size_t at) {
  constexpr std::size_t kMaxDigits = 7;
  std::size_t i = at + 2;
  char32_t value = 0;
  while (i < text.size() && IsDigit(text[i]) && i - at - 2 < kMaxDigits) value = value * 10 + (text[i++] - '0');
  const std::size_t digits = i - at - 2;
  if (digits == 0 || i >= text.size() || text[i] != ';') return std::nullopt;
  if (value == 0 || value > 0x10FFFF) return std::nullopt;
  return Reference{value, i + 1 - at};
}

bool StartsReference(std::string_view text, std::size_t i) {
  return text[i] == '&' && i + 1 < text.size() && text[i + 1] == '#';
}

void AppendCodePoint(std::u16string& out, char32_t c) {
  if (c > 0xFFFF) {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(c));
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The low byte of a compact triple: two hexadecimal digits, the first of
// which may be a blank ("%2X").
unsigned TripleLow(char first, char second) {
  const int high = first == ' ' ? 0 : HexValue(first);
  const int low = HexValue(second);
  return static_cast<unsigned>((high < 0 ? 0 : high) * 16 + (low < 0 ? 0 : low));
}

// Surrogates without their other half become U+FFFD.
void ReplaceLoneSurrogates(std::u16string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      text[i] = kReplacement;
    }
  }
}

}  // namespace

std::u16string NameText(std::string_view stored, NameForm form) {
  std::u16string out;
  out.reserve(stored.size());
  bool run = false;
  std::size_t i = 0;
  while (i < stored.size()) {
    if (StartsReference(stored, i)) {
      if (std::optional<Reference> reference = ReadReference(stored, i)) {
        AppendCodePoint(out, reference->code);
        i += reference->length;
        continue;
      }
    }
    const unsigned char byte = static_cast<unsigned char>(stored[i]);
    if (form == NameForm::kCompact && byte == '#') {
      run = !run;
      ++i;
    } else if (run) {
      if (i + 2 >= stored.size()) break;  // a triple cut short
      // "000" is a blank inside a run ("%2X" writes the ideographic space,
      // 0x3000, as "0 0").
      const bool blank = stored.compare(i, 3, "000") == 0;
      out.push_back(blank ? u' ' : static_cast<char16_t>(byte * 256 + TripleLow(stored[i + 1], stored[i + 2])));
      i += 3;
    } else {
      out.push_back(platform::Win1251CharToWide(byte));
      ++i;
    }
  }
  ReplaceLoneSurrogates(out);
  return out;
}

std::string NameUtf8(std::string_view stored, NameForm form) {
  return platform::WideToUtf8(NameText(stored, form));
}

std::size_t SafeCutLength(std::string_view text, std::size_t size, NameForm form) {
  if (text.size() <= size) return text.size();
  std::size_t kept = 0;
  bool run = false;
  std::size_t i = 0;
  while (i < size) {
    std::size_t length = 1;
    if (StartsReference(text, i)) {
      if (std::optional<Reference> reference = ReadReference(text, i)) length = reference->length;
    } else if (form == NameForm::kCompact && text[i] == '#') {
      run = !run;
    } else if (run) {
      length = 3;
    }
    if (i + length > size) break;
    i += length;
    kept = i;
  }
  return kept;
}

}  // namespace zemlato
