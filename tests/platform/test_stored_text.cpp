// The stored-text codec: every class of character both ways, the bytes of
// the code page checked against the C library's own Windows-1251
// converter, and malformed input kept visible.
#include <gtest/gtest.h>
#include <iconv.h>

#include <iterator>
#include <random>
#include <string>

#include "platform/Codepage.h"
#include "platform/StoredText.h"

namespace {

using platform::ShownText;
using platform::ShownUtf8;
using platform::StoredText;
using platform::ToStored;
using platform::Utf8ToStored;

// One byte of Windows-1251 as UTF-8 according to iconv, or nothing when it
// has no character.
std::optional<std::string> IconvWin1251(unsigned char byte) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  char in[1] = {static_cast<char>(byte)};
  char out[8];
  char* inPtr = in;
  char* outPtr = out;
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) return std::nullopt;
  return std::string(out, outPtr);
}

TEST(StoredText, EveryClassOfCharacterBothWays) {
  const struct {
    std::string utf8, stored;
  } cases[] = {
      {"Naruto 1-26 (TV)", "Naruto 1-26 (TV)"},
      {"Привет ёЁ №", "\xCF\xF0\xE8\xE2\xE5\xF2 \xB8\xA8 \xB9"},
      {"—«»€", "\x97\xAB\xBB\x88"},  // punctuation the code page holds
      {"Pokémon", "Pok&#233;mon"},   // Latin outside the code page
      {"進撃", "&#36914;&#25731;"},
      {"日本\u3000語", "&#26085;&#26412;&#12288;&#35486;"},  // the ideographic space too
      {"😀", "&#128512;"},                                    // one reference of the code point
      {"a𝄞b", "a&#119070;b"},
      {"\U0010FFFF", "&#1114111;"},
      {"\x7F", "\x7F"},
      {"&amp; & #1", "&amp; & #1"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToStored(c.utf8).bytes, c.stored) << c.utf8;
    EXPECT_EQ(ToStored(platform::Utf8ToWide(c.utf8)).bytes, c.stored) << c.utf8;
    EXPECT_EQ(ShownUtf8(c.stored), c.utf8) << c.utf8;
    EXPECT_EQ(ShownText(StoredText{c.stored}), platform::Utf8ToWide(c.utf8)) << c.utf8;
  }
}

TEST(StoredText, EveryHighByteIsTheCharacterTheCodePageGivesIt) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::optional<std::string> expected = IconvWin1251(static_cast<unsigned char>(b));
    if (!expected) {
      // The one hole of the code page shows as the replacement character,
      // and that character is stored as a reference, not as the hole.
      EXPECT_EQ(b, 0x98);
      EXPECT_EQ(ShownUtf8(byte), "\xEF\xBF\xBD");
      EXPECT_EQ(Utf8ToStored("\xEF\xBF\xBD").bytes, "&#65533;");
      continue;
    }
    EXPECT_EQ(ShownUtf8(byte), *expected) << b;
    EXPECT_EQ(Utf8ToStored(*expected).bytes, byte) << b;
  }
}

TEST(StoredText, OlderFormsReadAsTheyDid) {
  const struct {
    std::string stored, utf8;
  } cases[] = {
      {"&#8212;", "—"},  // a character the code page holds, as a reference
      {"&#1055;&#1088;&#1080;", "При"},
      {"&#55357;&#56832;", "😀"},  // the two halves of a pair
      {"x&#55357;&#56832;&#55357;&#56832;", "x😀😀"},
      {"&#0065;", "A"},  // leading zeros within seven digits
  };
  for (const auto& c : cases) EXPECT_EQ(ShownUtf8(c.stored), c.utf8) << c.stored;
}

// Text stored by an older version, or taken from a page, is rewritten in
// the current form without changing what it means.
TEST(StoredText, CurrentFormOfOlderText) {
  const struct {
    std::string stored, current;
  } cases[] = {
      {"Kaze &#8212; Tachinu", "Kaze \x97 Tachinu"},
      {"&#1055;&#1088;&#1080;", "\xCF\xF0\xE8"},
      {"&#55357;&#56832;", "&#128512;"},
      {"&#0128512;", "&#128512;"},
      {"a&#124;b &#38;#65; &#35;", "a&#124;b &#38;#65; &#35;"},  // ASCII stays a reference
      {"&#36914;&#25731;", "&#36914;&#25731;"},
      {"&#55357; &#0; &#8212", "&#55357; &#0; &#8212"},  // what is no reference stays
      {"&#\x97&#8212;", "&#\x97\x97"},
      {"\x98&#152;", "\x98&#152;"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::CurrentStoredForm(c.stored).bytes, c.current) << c.stored;
    EXPECT_EQ(ShownText(c.current), ShownText(c.stored)) << c.stored;
  }
  // Any mix of pieces means the same in its current form.
  const std::string pieces[] = {"&", "#", "&#", "8212", ";", "55357", "56832", "124", "x", "\x97", "1", "|"};
  std::mt19937 random(3);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (int i = random() % 12; i > 0; --i) text += pieces[random() % std::size(pieces)];
    const std::string current = platform::CurrentStoredForm(text).bytes;
    EXPECT_EQ(ShownText(current), ShownText(text)) << text;
    EXPECT_EQ(platform::CurrentStoredForm(current).bytes, current) << text;
  }
}

TEST(StoredText, MalformedInputStaysVisible) {
  // References that name no character show as the text they are.
  for (const std::string text :
       {"&#;", "&#12", "&#12 ;", "&#0;", "&#1114112;", "&#99999999;", "&#x41;", "& #65;", "&#", "&#55357;",
        "&#56832;", "&#56832;&#55357;", "&#55357;x", "&#55357;&#55357;"})
    EXPECT_EQ(ShownUtf8(text), text) << text;
  EXPECT_EQ(ShownUtf8("&#55357;&#65;"), "&#55357;A");

  // A lone surrogate is stored as the reference of its value, so it shows
  // as that text rather than vanishing or joining a neighbour.
  const struct {
    std::u16string wide;
    std::string stored;
  } lone[] = {
      {u"a\xD83D"
       u"b",
       "a&#55357;b"},
      {u"\xDE00", "&#56832;"},
      {u"x\xD83D", "x&#55357;"},
      {u"\xDE00\xD83D", "&#56832;&#55357;"},
  };
  for (const auto& c : lone) {
    EXPECT_EQ(ToStored(c.wide).bytes, c.stored);
    EXPECT_EQ(ShownUtf8(c.stored), c.stored);
  }

  // Ill-formed UTF-8 shows as the replacement character where it stood.
  const struct {
    std::string utf8, stored;
  } bad[] = {
      {"a\xFF"
       "b",
       "a&#65533;b"},
      {"\xE6\x97", "&#65533;"},
      {"\xC0\xAF", "&#65533;&#65533;"},
      {"\xED\xA0\xBD", "&#65533;&#65533;&#65533;"},  // an encoded surrogate
      {"x\x80", "x&#65533;"},
  };
  for (const auto& c : bad) EXPECT_EQ(Utf8ToStored(c.utf8).bytes, c.stored) << c.stored;
}

TEST(StoredText, CutsOutsideReferences) {
  const struct {
    std::string text;
    std::size_t size, kept;
  } cases[] = {
      {"ab&#233;c", 3, 2},         {"ab&#233;c", 8, 8},           {"ab&#233;c", 9, 9}, {"ab&#233;c", 7, 2},
      {"&#55357;&#56832;", 10, 0}, {"&#55357;&#56832;x", 16, 16}, {"&#12", 3, 3},      {"abc", 9, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::StoredCutLength(c.text, c.size), c.kept) << c.text << c.size;
}

}  // namespace
