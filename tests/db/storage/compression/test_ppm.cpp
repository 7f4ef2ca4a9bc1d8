// The PPM coder on its own: model memory per level, restarting when memory
// runs out, extreme ratios, the stored form, and forged headers.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "db/storage/compression/KestrinPPM.h"

namespace kestrin {
namespace {

// Text of many distinct words, so that contexts keep growing.
std::vector<uint8_t> VariedText(size_t n) {
  // A fixed seed makes every run produce the same text, so sizes and failures repeat.
  std::mt19937 gen(11);
  std::vector<uint8_t> text;
  while (text.size() < n) {
    // Each word has 2 to 9 lowercase letters, from 2 + gen() % 8.
    for (int len = 2 + gen() % 8; len > 0; --len) text.push_back(static_cast<uint8_t>('a' + gen() % 26));
    // A draw with gen() % 7 equal to zero ends the word with a newline, about one word in seven.
    text.push_back(gen() % 7 ? ' ' : '\n');
  }
  // Cuts the last word so the result has exactly n bytes.
  text.resize(n);
  return text;
}

// The ASSERT_* macros here return only from this helper, so a failed call skips the comparison
// while the calling test goes on; packedSize is set only when both calls succeed.
void ExpectRoundTrip(const std::vector<uint8_t>& data, int level, size_t* packedSize = nullptr) {
  std::vector<uint8_t> packed, unpacked;
  ASSERT_TRUE(PPMCompressBuffer(data.data(), data.size(), level, packed));
  // Passing data.size() makes the decoder also check the length; 0 skips that check, as the last
  // call of RejectsForgedHeaders shows.
  ASSERT_TRUE(PPMDecompressBuffer(packed.data(), packed.size(), data.size(), unpacked));
  EXPECT_TRUE(unpacked == data);
  if (packedSize) *packedSize = packed.size();
}

TEST(PPMModel, MemoryStaysWithinTheLevelsTable) {
  for (int level = 1; level <= 9; ++level) {
    // The table counts megabytes: shifting left by 20 turns 2 into 2,097,152 bytes.
    const size_t table = static_cast<size_t>(PPM_SA[level - 1]) << 20;
    // A 4 GB input needs the table's full size, while a 1000-byte input needs less.
    EXPECT_EQ(PPMModelMemory(level, size_t{1} << 32), table) << level;
    EXPECT_LT(PPMModelMemory(level, 1000), table) << level;
  }
}

TEST(PPMModel, RestartsWhenItsMemoryIsUsedUp) {
  // Level 1 has 2 MB of model memory, less than the text it must keep.
  const auto text = VariedText(2600000);
  // Guards the premise: the text must outgrow the model, or no restart happens.
  ASSERT_GT(text.size(), PPMModelMemory(1, text.size()));
  size_t packed = 0;
  ExpectRoundTrip(text, 1, &packed);
  // Under three quarters of the input means the coder still compresses after restarting.
  EXPECT_LT(packed, text.size() * 3 / 4);
}

TEST(PPMModel, LongRunsCompressFarAndComeBack) {
  const std::vector<uint8_t> zeros(3000000, 0);
  for (int level : {1, 9}) {
    size_t packed = 0;
    ExpectRoundTrip(zeros, level, &packed);
    // 3,000,000 zeros must pack into fewer than 3,000 bytes at both the smallest and the largest
    // level.
    EXPECT_LT(packed, zeros.size() / 1000) << level;
  }
}

TEST(PPMFormat, StoresWhatItCannotShrink) {
  std::mt19937 gen(12);
  std::vector<uint8_t> noise(5000);
  for (auto& b : noise) b = static_cast<uint8_t>(gen());
  std::vector<uint8_t> packed;
  ASSERT_TRUE(PPMCompressBuffer(noise.data(), noise.size(), 9, packed));
  EXPECT_EQ(packed[0], 0);  // stored
  // Storing may add at most 12 bytes to the 5000.
  EXPECT_LE(packed.size(), noise.size() + 12);
  ExpectRoundTrip(noise, 9);
}

TEST(PPMFormat, RejectsForgedHeaders) {
  const auto text = VariedText(3000);
  std::vector<uint8_t> good;
  ASSERT_TRUE(PPMCompressBuffer(text.data(), text.size(), 5, good));
  const std::vector<uint8_t> code(good.begin() + 4, good.end());  // after format, level, 2-byte size
  // Puts a given header before the good stream's coded bytes, so only the header is at fault.
  auto with = [&](std::vector<uint8_t> head) {
    head.insert(head.end(), code.begin(), code.end());
    return head;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> data;
    size_t expected;
  } cases[] = {
      {"empty", {}, 0},
      {"format only", {1}, 0},
      {"unknown format", with({7, 5, 0xB8, 0x17}), 0},
      {"level 0", with({1, 0, 0xB8, 0x17}), 0},
      {"level 10", with({1, 10, 0xB8, 0x17}), 0},
      {"size 0", with({1, 5, 0}), 0},
      {"size never ends", {1, 5, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, 0},
      {"size of 2^40 bytes", with({1, 5, 0x80, 0x80, 0x80, 0x80, 0x80, 0x20}), 0},
      {"other expected size", good, text.size() + 1},
      {"stored, short", {0, 5, 'a', 'b'}, 0},
      {"stored, long", {0, 1, 'a', 'b'}, 0},
  };
  // Confirms that the good header's size field takes two bytes and holds 3000, so slicing from
  // byte 4 leaves only coded data.
  ASSERT_EQ(good[2] | (good[3] & 0x7F) << 7, 3000);
  for (const auto& c : cases) {
    // Starting with one byte shows that a failed decode empties the output instead of leaving old
    // contents.
    std::vector<uint8_t> out = {9};
    EXPECT_FALSE(PPMDecompressBuffer(c.data.data(), c.data.size(), c.expected, out)) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
  }
  std::vector<uint8_t> out;
  EXPECT_TRUE(PPMDecompressBuffer(good.data(), good.size(), 0, out));
  EXPECT_TRUE(out == text);
}

}  // namespace
}  // namespace kestrin
