// Writing and reading the compact Japanese form.  One forward pass each.
#include "app/JapaneseForm.h"

#include <optional>

#include "platform/AsciiDigits.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"

namespace zemlato {

namespace {

constexpr char16_t kRunStart = 0x3000;
constexpr char16_t kReplacement = 0xFFFD;
constexpr std::size_t kTriple = 3;

// The code unit of the triple at `at` of a run: its raw high byte, then two
// hexadecimal digits of which the first may be a blank ("%2X").  "000" is
// the ASCII space.
char16_t TripleUnit(std::string_view form, std::size_t at) {
  // A real code unit never writes "000". A low byte below 0x10 gets a blank as its first digit, so
  // U+3000 itself is written "0 0".
  if (form.compare(at, kTriple, "000") == 0) return u' ';
  const int high = form[at + 1] == ' ' ? 0 : platform::HexDigitValue(form[at + 1]);
  const int low = platform::HexDigitValue(form[at + 2]);
  // A blank or a character that is not a hexadecimal digit counts as 0.
  const unsigned lowByte = static_cast<unsigned>((high < 0 ? 0 : high) * 16 + (low < 0 ? 0 : low));
  // For example, 日 is U+65E5: the raw byte 'e' is 0x65, and "E5" gives 0xE5.
  return static_cast<char16_t>(static_cast<unsigned char>(form[at]) * 256 + lowByte);
}

// Surrogates without their other half become U+FFFD.
void ReplaceLoneSurrogates(std::u16string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A valid high-low pair is stepped over whole, so its low half is not replaced.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      text[i] = kReplacement;
    }
  }
}

}  // namespace

std::string EncodeJapanese(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * kTriple);
  bool run = false;
  for (char16_t c : text) {
    if (c >= kRunStart) {
      // Only the first character of a run writes "#", and the characters after it share that run.
      // A form may end inside a run with no closing "#", as in "#eE5g2C".
      if (!run) out.push_back('#');
      run = true;
      const unsigned low = c & 0xFF;
      out.push_back(static_cast<char>(c >> 8));
      out.push_back(low >= 0x10 ? platform::kUpperHexDigits[low >> 4] : ' ');
      out.push_back(platform::kUpperHexDigits[low & 0xF]);
    } else if (run && c == u' ') {
      out.append("000");
    } else if (c == u'#' || c == u'&') {
      out += platform::CharRefText(c);
    } else {
      const int byte = platform::WideCharToWin1251(c);
      if (byte < 0) {
        out += platform::CharRefText(c);  // a reference does not close a run
        continue;
      }
      // A code-page character closes an open run with "#" before its own byte.
      if (run) out.push_back('#');
      run = false;
      out.push_back(static_cast<char>(byte));
    }
  }
  return out;
}

std::u16string DecodeJapanese(std::string_view form) {
  std::u16string out;
  out.reserve(form.size());
  bool run = false;
  std::size_t i = 0;
  while (i < form.size()) {
    // References are tried first, both in and out of runs, so an encoded "#" never toggles a run.
    if (std::optional<platform::CharRef> ref = platform::ReadCharRef(form, i)) {
      out += platform::ShownText(form.substr(i, ref->length));
      i += ref->length;
    } else if (form[i] == '#') {
      run = !run;
      ++i;
    } else if (run) {
      // When fewer than three bytes are left, the result is U+FFFD, and `i` passes the end, which
      // ends the loop.
      out.push_back(i + kTriple <= form.size() ? TripleUnit(form, i) : kReplacement);
      i += kTriple;
    } else {
      out.push_back(platform::Win1251CharToWide(static_cast<unsigned char>(form[i++])));
    }
  }
  // Triples can give any code unit, so a damaged form can leave halves of surrogate pairs
  // unmatched.
  ReplaceLoneSurrogates(out);
  return out;
}

std::size_t JapaneseCutLength(std::string_view form, std::size_t size) {
  if (form.size() <= size) return form.size();
  bool run = false;
  std::size_t i = 0;
  // The form is walked in the same units that DecodeJapanese reads. For example, "#eE5g2C" with
  // size 5 gives "#" (ending at 1), then "eE5" (ending at 4), and "g2C" would reach 7, so the
  // result is 4.
  while (i < size) {
    std::size_t length = 1;
    if (std::optional<platform::CharRef> ref = platform::ReadCharRef(form, i)) {
      length = ref->length;
    } else if (form[i] == '#') {
      run = !run;
    } else if (run) {
      length = kTriple;
    }
    // The walk stops at the first unit that would cross `size`, so that unit is dropped whole.
    if (i + length > size) break;
    i += length;
  }
  return i;
}

}  // namespace zemlato
