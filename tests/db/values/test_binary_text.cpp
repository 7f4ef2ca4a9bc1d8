// Hexadecimal and base64 text of binary data, both directions.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

#include "db/values/KestrinBinaryText.h"
#include "db/values/KestrinMemory.h"

namespace kestrin {
namespace {

// The bytes of a decoder's buffer, freeing it; "<none>" for no buffer.
std::string Take(char* buffer) {
  if (!buffer) return "<none>";
  std::string bytes(buffer, static_cast<size_t>(MemoryManager.GetMemoryBufferSize(buffer)));
  MemoryManager.FreeAndNilMem(buffer);
  return bytes;
}

// Hex is written in upper case; base64 pads with "=" so that one trailing byte gives two
// characters plus "==", two give three plus "=", and three give four with no padding.
TEST(BinaryText, Encoders) {
  struct Case {
    std::string bytes;
    const char* hex;
    const char* base64;
  };
  const Case cases[] = {
      {"", "", ""},
      {std::string("\x0F\xA0", 2), "0FA0", "D6A="},
      {"f", "66", "Zg=="},
      {"fo", "666F", "Zm8="},
      {"foo", "666F6F", "Zm9v"},
      {"foobar", "666F6F626172", "Zm9vYmFy"},
      {std::string("\x00\xFF\xFB\xEF", 4), "00FFFBEF", "AP/77w=="},
  };
  for (const Case& c : cases) {
    int32_t size = static_cast<int32_t>(c.bytes.size());
    EXPECT_EQ(KestrinBinaryToHEX(c.bytes.data(), size), c.hex);
    EXPECT_EQ(KestrinBinaryToMIME64(c.bytes.data(), size), c.base64);
    if (size > 0) {
      EXPECT_EQ(Take(KestrinHEXToBinary(c.hex)), c.bytes);
      EXPECT_EQ(Take(KestrinMIME64ToBinary(c.base64)), c.bytes);
    }
  }
}

// Each text goes to both decoders, and each skips characters outside its own alphabet; in
// "Zm9v=Zm9v" the only hex digits are the two 9s, which gives one byte 0x99.
TEST(BinaryText, DecodersSkipForeignCharactersAndEndEarly) {
  struct Case {
    const char* text;
    std::string hex;
    std::string base64;
  };
  const Case cases[] = {
      {"", "<none>", "<none>"},
      {"  \r\n", "<none>", "<none>"},
      {"0f a0", "\x0F\xA0", "\xD1\xF6\xB4"},
      {"ab\ncd\n", "\xAB\xCD", "i\xB7\x1D"},
      {"abc", "\xAB", "i\xB7"},        // lone last hex digit dropped; 3 sextets = 2 bytes
      {"Zg", "<none>", "f"},            // no hex digits at all
      {"Zm9v=Zm9v", "\x99", "foo"},     // "=" ends base64 data
      {"A", "<none>", "<none>"},        // one digit / one sextet holds no whole byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Take(KestrinHEXToBinary(c.text)), c.hex);
    EXPECT_EQ(Take(KestrinMIME64ToBinary(c.text)), c.base64);
  }
  // Line breaks between base64 groups are skipped, so line-wrapped text decodes whole.
  EXPECT_EQ(Take(KestrinMIME64ToBinary("Zm9v\r\nYmFy")), "foobar");
}

TEST(BinaryText, RandomBuffersRoundTrip) {
  // The fixed seed makes any failing buffer reproducible; lengths 1 to 69 hit every remainder
  // modulo 3 many times.
  std::mt19937 rng(7);
  for (int length = 1; length < 70; ++length) {
    std::string bytes(static_cast<size_t>(length), '\0');
    for (char& b : bytes) b = static_cast<char>(rng());
    int32_t size = static_cast<int32_t>(length);
    std::string hex = KestrinBinaryToHEX(bytes.data(), size);
    std::string base64 = KestrinBinaryToMIME64(bytes.data(), size);
    EXPECT_EQ(base64.size() % 4, 0u);
    EXPECT_EQ(Take(KestrinHEXToBinary(hex)), bytes);
    EXPECT_EQ(Take(KestrinMIME64ToBinary(base64)), bytes);
    // The decoder must also accept lower-case hex digits.
    for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(Take(KestrinHEXToBinary(hex)), bytes);
  }
}

}  // namespace
}  // namespace kestrin
