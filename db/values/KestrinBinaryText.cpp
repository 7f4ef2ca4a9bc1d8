// Hexadecimal and MIME base64 text of binary buffers, both directions.
#include "db/values/KestrinBinaryText.h"

#include <cstring>
#include <vector>

#include "db/values/KestrinMemory.h"
#include "platform/AsciiDigits.h"

namespace kestrin {

namespace {

// Inverse of kBase64Alphabet: the 6-bit value of an alphabet character, or -1 for anything else,
// which the decoder then skips.
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The decoded bytes in a buffer of their own, or nullptr when there are none.
char* ToManagedBuffer(const std::vector<char>& bytes) {
  if (bytes.empty()) return nullptr;
  char* p = MemoryManager.GetMem(static_cast<int64_t>(bytes.size()));
  std::memcpy(p, bytes.data(), bytes.size());
  return p;
}

}  // namespace

std::string KestrinBinaryToHEX(const void* buffer, int32_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
  std::string text;
  if (size <= 0) return text;
  text.reserve(2 * static_cast<size_t>(size));
  for (int32_t i = 0; i < size; ++i) {
    text += platform::kUpperHexDigits[bytes[i] >> 4];
    text += platform::kUpperHexDigits[bytes[i] & 15];
  }
  return text;
}

std::string KestrinBinaryToMIME64(const void* buffer, int32_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
  std::string text;
  if (size <= 0) return text;
  // Four characters per started group of three bytes, padding included: 5 bytes reserve 4 * ((5 +
  // 2) / 3) = 8.
  text.reserve(4 * ((static_cast<size_t>(size) + 2) / 3));
  int32_t i = 0;
  for (; i + 3 <= size; i += 3) {
    // Three bytes form one 24-bit group split into four 6-bit indices, high first: "Man" is
    // 0x4D616E, giving 19, 22, 5 and 46, that is "TWFu".
    uint32_t group = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    text += kBase64Alphabet[group >> 18];
    text += kBase64Alphabet[(group >> 12) & 63];
    text += kBase64Alphabet[(group >> 6) & 63];
    text += kBase64Alphabet[group & 63];
  }
  // One or two leftover bytes are padded with zero bits: one byte yields two characters and "==",
  // two yield three and "=". For 0xFF the group 0xFF0000 gives indices 63 and 48, so "/w==".
  if (i < size) {
    uint32_t group = uint32_t{bytes[i]} << 16;
    if (i + 1 < size) group |= uint32_t{bytes[i + 1]} << 8;
    text += kBase64Alphabet[group >> 18];
    text += kBase64Alphabet[(group >> 12) & 63];
    text += i + 1 < size ? kBase64Alphabet[(group >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

char* KestrinHEXToBinary(std::string_view text) {
  std::vector<char> bytes;
  bytes.reserve(text.size() / 2);
  int high = -1;
  for (char c : text) {
    int v = platform::HexDigitValue(c);
    // A digit waits in `high` until its partner arrives, so separators may fall between the two
    // digits of a byte ("4 1" gives 0x41), and an unpaired last digit is never written.
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      bytes.push_back(static_cast<char>((high << 4) | v));
      high = -1;
    }
  }
  return ToManagedBuffer(bytes);
}

char* KestrinMIME64ToBinary(std::string_view text) {
  std::vector<char> bytes;
  bytes.reserve(text.size() / 4 * 3 + 2);
  uint32_t group = 0;
  int count = 0;  // sextets in `group`
  for (char c : text) {
    // Anything after the first "=" is ignored, even further alphabet characters.
    if (c == '=') break;
    int v = Base64Value(c);
    if (v < 0) continue;
    group = (group << 6) | static_cast<uint32_t>(v);
    if (++count == 4) {
      bytes.push_back(static_cast<char>(group >> 16));
      bytes.push_back(static_cast<char>(group >> 8));
      bytes.push_back(static_cast<char>(group));
      group = 0;
      count = 0;
    }
  }
  // An incomplete last group: two sextets carry one byte, three carry two.
  if (count == 2) {
    // Two sextets hold 12 bits, the top 8 being the byte: "/w" gives 63 << 6 | 48 = 0xFF0, shifted
    // right by 4 = 0xFF.
    bytes.push_back(static_cast<char>(group >> 4));
  } else if (count == 3) {
    // Three sextets hold 18 bits; the shifts by 10 and 2 bring each byte to the bottom and the
    // char cast drops the higher bits.
    bytes.push_back(static_cast<char>(group >> 10));
    bytes.push_back(static_cast<char>(group >> 2));
  }
  return ToManagedBuffer(bytes);
}

}  // namespace kestrin
