// The fast 8-bit comparison must order exactly as the collator does, for
// every locale we care about and in both case modes.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/Codepage.h"
#include "platform/Collation.h"
#include "platform/UserLocale.h"

namespace {

class CollationTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { platform::SetUserLocale(GetParam()); }
  void TearDown() override { platform::SetUserLocale(""); }
};

int Sign(int v) { return (v > 0) - (v < 0); }

TEST_P(CollationTest, FastPathAgreesWithCollatorOnEveryPairOfCharacters) {
  for (bool ignoreCase : {false, true}) {
    for (int x = 0; x < 256; ++x) {
      for (int y = 0; y < 256; ++y) {
        std::string a(1, char(x)), b(1, char(y));
        ASSERT_EQ(Sign(platform::CompareAnsi(a, b, ignoreCase)), Sign(platform::CompareAnsiSlow(a, b, ignoreCase)))
            << "bytes " << x << " " << y << " ignoreCase " << ignoreCase;
      }
    }
  }
}

TEST_P(CollationTest, FastPathAgreesWithCollatorOnRandomStrings) {
  // Short strings over an alphabet heavy in letters of both cases, digits,
  // punctuation, the characters that expand or are ignorable and those of
  // contractions ("ch", "l" with a middle dot).  The primary prefixes of
  // two texts, where both have one and they differ, order them too.
  const std::string alphabet =
      "aAbBzZ09 -.,'!&\xE0\xC0\xE5\xC5\xB8\xA8\xFF\xDF\x85\x99\xAD\x96\x97\xB9\x9C\x8C"
      "cChHlL\xB74\xC8\xE8\xA0\x88\x93";
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    std::string a, b;
    for (int k = rng() % 6; k > 0; --k) a += alphabet[rng() % alphabet.size()];
    b = a;
    for (int k = rng() % 3; k >= 0; --k) {
      size_t pos = b.empty() ? 0 : rng() % (b.size() + 1);
      b.insert(b.begin() + pos, alphabet[rng() % alphabet.size()]);
      if (rng() % 2 && !b.empty()) b.erase(b.begin() + rng() % b.size());
    }
    if (a.find('\0') != std::string::npos || b.find('\0') != std::string::npos) continue;
    for (bool ignoreCase : {false, true}) {
      int expected = Sign(platform::CompareAnsiSlow(a, b, ignoreCase));
      ASSERT_EQ(Sign(platform::CompareAnsi(a, b, ignoreCase)), expected) << "'" << a << "' vs '" << b << "'";
      ASSERT_EQ(Sign(platform::CompareAnsiZ(a.c_str(), b.c_str(), ignoreCase)), expected);
      // One word of weights, so that texts longer than it share numbers.
      uint64_t pa, pb;
      if (platform::AnsiPrimaryPrefix(a.c_str(), &pa, 1) && platform::AnsiPrimaryPrefix(b.c_str(), &pb, 1) &&
          pa != pb)
        ASSERT_EQ(pa < pb ? -1 : 1, expected) << "'" << a << "' vs '" << b << "'";
    }
  }
}

TEST_P(CollationTest, FastPathAgreesWithCollatorAroundContractions) {
  // Every text of up to three characters of "ch", "l" with a middle dot
  // and their neighbours, against every other.
  const std::string alphabet = "cChlL\xB7";
  std::vector<std::string> texts;
  for (size_t n = 1; n <= 3; ++n) {
    size_t count = 1;
    for (size_t k = 0; k < n; ++k) count *= alphabet.size();
    for (size_t i = 0; i < count; ++i) {
      std::string text;
      for (size_t k = 0, v = i; k < n; ++k, v /= alphabet.size()) text += alphabet[v % alphabet.size()];
      texts.push_back(text);
    }
  }
  for (bool ignoreCase : {false, true})
    for (const std::string& a : texts)
      for (const std::string& b : texts)
        ASSERT_EQ(Sign(platform::CompareAnsiZ(a.c_str(), b.c_str(), ignoreCase)),
                  Sign(platform::CompareAnsiSlow(a, b, ignoreCase)))
            << "'" << a << "' vs '" << b << "'";
}

INSTANTIATE_TEST_SUITE_P(Locales, CollationTest, ::testing::Values("", "en_US", "ru_RU", "cs_CZ", "fr_CA"));

TEST(Collation, CaseModesAndPunctuation) {
  platform::SetUserLocale("ru_RU");
  const std::string lowerA = "\xE0", upperA = "\xC0";  // Cyrillic a / A
  EXPECT_NE(platform::CompareAnsi(lowerA, upperA, false), 0);
  EXPECT_EQ(platform::CompareAnsi(lowerA, upperA, true), 0);
  EXPECT_EQ(platform::CompareAnsi("Naruto", "NARUTO", true), 0);
  EXPECT_LT(platform::CompareAnsi("Naruto", "Naruto Shippuuden", false), 0);
  // Punctuation counts: the strings differ.
  EXPECT_NE(platform::CompareAnsi("co-op", "coop", false), 0);
  // The Russian order puts Cyrillic before Latin; "a" comes before "B".
  EXPECT_GT(platform::CompareAnsi("zeta", "\xE0\xE1\xE2", false), 0);
  EXPECT_LT(platform::CompareAnsi("a", "B", false), 0);
  EXPECT_EQ(platform::CompareWide(u"\u0436", u"\u0416", true), 0);
  platform::SetUserLocale("");
}

}  // namespace
