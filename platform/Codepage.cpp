// Windows-1251 <-> UTF-16 through tables built once from ICU's converter, and
// UTF-16 <-> UTF-8 through ICU's string functions.
#include "platform/Codepage.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <array>
#include <stdexcept>
#include <unordered_map>

namespace platform {

namespace {

// Holds both directions of the code page, filled once from ICU's converter. toWide has an entry
// for every byte; fromWide has only bytes whose character is defined, so a miss there means the
// character has no byte.
struct Win1251Tables {
  std::array<char16_t, 256> toWide{};
  std::unordered_map<char16_t, unsigned char> fromWide;

  Win1251Tables() {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open("windows-1251", &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU has no windows-1251 converter");
    // Undefined bytes must surface as U+FFFD, not as ICU's substitution.
    ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
    // Each byte is converted alone, with the converter reset first, so no state from the previous
    // byte carries over.
    for (int b = 0; b < 256; ++b) {
      char in = static_cast<char>(b);
      UChar out[4];
      UErrorCode st = U_ZERO_ERROR;
      ucnv_reset(conv);
      int32_t n = ucnv_toUChars(conv, out, 4, &in, 1, &st);
      // The byte counts as undefined on a failed conversion, on any result but exactly one unit,
      // or on ICU's substitution character.
      char16_t ch = (U_SUCCESS(st) && n == 1 && out[0] != 0x1A) ? out[0] : u'\uFFFD';
      if (ch >= 0x80 && ch <= 0x9F) ch = u'\uFFFD';  // a C1 control only stands in for a hole
      if (b == 0x1A) ch = 0x1A;  // SUB is a real character of the code page
      toWide[b] = ch;
      // emplace keeps the first byte when two bytes give the same character.
      if (ch != u'\uFFFD') fromWide.emplace(ch, static_cast<unsigned char>(b));
    }
    ucnv_close(conv);
  }
};

// A function-local static is built on first use, and the language makes concurrent first calls
// wait. If the constructor throws, the next call tries again.
const Win1251Tables& Tables() {
  static const Win1251Tables tables;
  return tables;
}

}  // namespace

char16_t Win1251CharToWide(unsigned char byte) { return Tables().toWide[byte]; }

int WideCharToWin1251(char16_t ch) {
  // Below 0x80 the code page is ASCII, so these characters map to themselves without the table.
  if (ch < 0x80) return ch;
  const auto& map = Tables().fromWide;
  auto it = map.find(ch);
  return it == map.end() ? -1 : it->second;
}

std::u16string Win1251ToWide(std::string_view text) {
  const auto& t = Tables().toWide;
  std::u16string out(text.size(), u'\0');
  for (size_t i = 0; i < text.size(); ++i) out[i] = t[static_cast<unsigned char>(text[i])];
  return out;
}

std::string WideToWin1251(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t ch = text[i];
    // A valid high-low surrogate pair is one character above U+FFFF, which the code page never
    // has, so it gives a single "?". An unpaired surrogate falls through to the lookup, misses,
    // and also gives "?".
    if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      ++i;  // one character outside the code page, however many units
      out += '?';
      continue;
    }
    int b = WideCharToWin1251(ch);
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

std::string WideToUtf8(std::u16string_view text) {
  std::string out;
  if (text.empty()) return out;
  int32_t needed = 0;
  UErrorCode status = U_ZERO_ERROR;
  // With no buffer, this first call only reports the needed length through needed and leaves an
  // overflow status. That status is why it is reset before the second call writes.
  u_strToUTF8WithSub(nullptr, 0, &needed, reinterpret_cast<const UChar*>(text.data()),
                     static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  out.resize(needed);
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), needed, &needed, reinterpret_cast<const UChar*>(text.data()),
                     static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  return out;
}

std::u16string Utf8ToWide(std::string_view text) {
  std::u16string out;
  if (text.empty()) return out;
  int32_t needed = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(nullptr, 0, &needed, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                       &status);
  out.resize(needed);
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), needed, &needed, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  return out;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  return text.starts_with(kUtf8ByteOrderMark) ? text.substr(kUtf8ByteOrderMark.size()) : text;
}

std::string Win1251ToUtf8(std::string_view text) { return WideToUtf8(Win1251ToWide(text)); }

std::string Utf8ToWin1251(std::string_view text) { return WideToWin1251(Utf8ToWide(text)); }

}  // namespace platform
