// Case mapping.  8-bit text maps byte by byte through tables built from the
// Unicode simple case mapping of each Windows-1251 character (kept only when
// the result is in the code page too); wide text maps unit by unit.
#include "platform/TextCase.h"

#include <unicode/uchar.h>

#include <array>

#include "platform/Codepage.h"

namespace platform {

namespace {

struct CaseTables {
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
  CaseTables() {
    for (int b = 0; b < 256; ++b) {
      char16_t ch = Win1251CharToWide(static_cast<unsigned char>(b));
      int up = WideCharToWin1251(static_cast<char16_t>(u_toupper(ch)));
      int lo = WideCharToWin1251(static_cast<char16_t>(u_tolower(ch)));
      upper[b] = static_cast<unsigned char>(up < 0 ? b : up);
      lower[b] = static_cast<unsigned char>(lo < 0 ? b : lo);
    }
  }
};

const CaseTables& Tables() {
  static const CaseTables tables;
  return tables;
}

std::string MapBytes(std::string_view text, const std::array<unsigned char, 256>& table) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
  return out;
}

template <UChar32 (*Map)(UChar32)>
std::u16string MapUnits(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // leave surrogates alone
    UChar32 mapped = Map(c);
    if (mapped <= 0xFFFF) c = static_cast<char16_t>(mapped);
  }
  return out;
}

}  // namespace

unsigned char AnsiUpperChar(unsigned char byte) { return Tables().upper[byte]; }
unsigned char AnsiLowerChar(unsigned char byte) { return Tables().lower[byte]; }
std::string AnsiUpperCase(std::string_view text) { return MapBytes(text, Tables().upper); }
std::string AnsiLowerCase(std::string_view text) { return MapBytes(text, Tables().lower); }
std::u16string WideUpperCase(std::u16string_view text) { return MapUnits<u_toupper>(text); }
std::u16string WideLowerCase(std::u16string_view text) { return MapUnits<u_tolower>(text); }

}  // namespace platform
