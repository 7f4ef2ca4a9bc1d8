// Code-page conversion and casing of 8-bit and wide text.
#include <gtest/gtest.h>

#include "platform/Codepage.h"
#include "platform/TextCase.h"
#include "platform/TrimBlanks.h"

namespace {

TEST(Codepage, RoundTripsEveryDefinedByteAndMarksTheUndefinedOne) {
  for (int b = 0; b < 256; ++b) {
    std::string one(1, char(b));
    std::u16string wide = platform::Win1251ToWide(one);
    ASSERT_EQ(wide.size(), 1u);
    if (b == 0x98) {
      EXPECT_EQ(wide[0], u'\uFFFD');
      EXPECT_EQ(platform::WideToWin1251(wide), "?");
    } else {
      EXPECT_EQ(platform::WideToWin1251(wide), one) << b;
    }
  }
}

TEST(Codepage, KnownCharactersAndReplacement) {
  struct Case {
    std::u16string wide;
    std::string ansi;
  } cases[] = {
      {u"\u0416\u0451", "\xC6\xB8"},       // Zhe, yo
      {u"\u2116 \u20AC", "\xB9 \x88"},     // numero sign, euro
      {u"\u65E5\u672C", "??"},             // Japanese is not in the code page
      {u"a\U0001F600b", "a?b"},            // one '?' for a surrogate pair
  };
  for (const auto& c : cases) EXPECT_EQ(platform::WideToWin1251(c.wide), c.ansi);
  EXPECT_EQ(platform::Win1251ToUtf8("\xC0\xE1\x98"), "\xD0\x90\xD0\xB1\xEF\xBF\xBD");
  EXPECT_EQ(platform::Utf8ToWide("\xE6\x97\xA5"), u"\u65E5");
  EXPECT_EQ(platform::WideToUtf8(u"\u65E5x"), "\xE6\x97\xA5x");
}

TEST(TextCase, LatinAndCyrillicBothWays) {
  EXPECT_EQ(platform::AnsiUpperCase("naruto \xE0\xE1\xB8\xFF"), "NARUTO \xC0\xC1\xA8\xDF");
  EXPECT_EQ(platform::AnsiLowerCase("NARUTO \xC0\xC1\xA8\xDF"), "naruto \xE0\xE1\xB8\xFF");
  // Characters without a case partner in the code page stay as they are.
  EXPECT_EQ(platform::AnsiUpperCase("1-2 \xB9 \xDF"), "1-2 \xB9 \xDF");
  EXPECT_EQ(platform::WideUpperCase(u"abc\u0436\u65E5"), u"ABC\u0416\u65E5");
  EXPECT_EQ(platform::WideLowerCase(u"ABC\u0416"), u"abc\u0436");
}

TEST(TrimBlanks, DropsBlanksAndControlCharactersAtEitherEnd) {
  EXPECT_EQ(platform::TrimBlanks(" \t\r\n a b \x01"), "a b");
  EXPECT_EQ(platform::TrimBlanks(std::string_view("\0x\0", 3)), "x");
  EXPECT_EQ(platform::TrimBlanks("\xA0x\xA0"), "\xA0x\xA0");  // bytes above 0x7F stay
  EXPECT_EQ(platform::TrimBlanks("   "), "");
  EXPECT_EQ(platform::TrimBlanks(u" \u3000x\u00A0\t"), u"\u3000x\u00A0");  // as do wide characters above it
  EXPECT_EQ(platform::TrimLeadingBlanks(std::string_view(" a ")), "a ");
  EXPECT_EQ(platform::TrimTrailingBlanks(std::u16string_view(u" a ")), u" a");
}

}  // namespace
