// The compact form of AnimeInfo.Jap: the worked examples, round trips,
// forms written by older versions, damaged forms shown whole, and cuts that
// never split a reference or a triple.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app/JapaneseForm.h"

namespace zemlato {
namespace {

TEST(JapaneseForm, EncodesAndDecodesTheWorkedExamples) {
  const std::pair<std::u16string, std::string> cases[] = {
      {u"日本", "#eE5g2C"},
      {u"東京 Tokyo", "#g71NAC000#Tokyo"},
      {u"C#", "C&#35;"},                   // "#" as its reference, not as a run mark
      {u"&\u3042\u3B00", "&#38;#042; 0"},  // "&" too, or "&" and a run would read as one
      {u"é", "&#233;"},
      {u"\u3005", "#0 5"},
      {u"日é本", "#eE5&#233;g2C"},  // a reference does not close a run
      {u"Я—", "\xDF\x97"},          // what the code page holds, as its bytes
      {u"\u0400", "&#1024;"},       // in the Cyrillic block, not in the code page
      {u"", ""},
  };
  for (const auto& [wide, form] : cases) {
    EXPECT_EQ(EncodeJapanese(wide), form);
    EXPECT_EQ(DecodeJapanese(form), wide) << form;
  }
}

TEST(JapaneseForm, ReadsOlderFormsAsTheyWereMeant) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"C+", u"C+"},              // "#" was written as "+"
      {"A&B", u"A&B"},            // "&" was written as itself
      {"&#8212;&#1025;", u"—Ё"},  // references of characters the code page holds
      {"#f1Fu4C06E", u"星界の"},
      {"#g71NAC0 0", u"東京\u3000"},  // the ideographic space as a triple
      {"&#55357;&#56832;", u"😀"},     // the two halves of a pair
  };
  for (const auto& [form, wide] : cases) EXPECT_EQ(DecodeJapanese(form), wide) << form;
}

TEST(JapaneseForm, ShowsDamagedFormsWhole) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"#e", u"\uFFFD"},  // a triple cut short
      {"#eE5g2", u"日\uFFFD"},
      {"#f1Fu4C06E}", u"星界の\uFFFD"},
      {"#eZZ", u"\u6500"},  // digits that are not hexadecimal count as 0
      {"#\xD8"
       "00",
       u"\uFFFD"},  // a lone surrogate
      {"#", u""},
      {"\x98", u"\uFFFD"},
  };
  for (const auto& [form, wide] : cases) EXPECT_EQ(DecodeJapanese(form), wide) << form;
}

TEST(JapaneseForm, RoundTripsEveryKindOfCharacter) {
  const std::u16string alphabet =
      u"日本語東京星界の戦旗漢字ア \u3000\uFFEEAbc019,.!()é\u00DF\u4E00#&—Ж\u0400\U0001F600";
  std::mt19937 random(7);
  for (int round = 0; round < 500; ++round) {
    std::u16string text;
    const std::size_t length = random() % 12;
    for (std::size_t i = 0; i < length; ++i) {
      std::size_t at = random() % alphabet.size();
      if (at > 0 && alphabet[at] >= 0xDC00 && alphabet[at] <= 0xDFFF) --at;  // whole pairs only
      text.push_back(alphabet[at]);
      if (alphabet[at] >= 0xD800 && alphabet[at] <= 0xDBFF) text.push_back(alphabet[at + 1]);
    }
    EXPECT_EQ(DecodeJapanese(EncodeJapanese(text)), text);
  }
}

TEST(JapaneseForm, CutsBeforeAReferenceOrATriple) {
  const struct {
    std::string form;
    std::size_t size, kept;
  } cases[] = {
      {"#eE5g2C", 6, 4},  // inside the second triple
      {"#eE5g2C", 7, 7},         {"#eE5g2C#ab", 9, 9},
      {"x#eE5", 2, 2},           {"#eE5&#233;g2C", 9, 4},  // inside a reference within a run
      {"#eE5&#233;g2C", 10, 10},
  };
  for (const auto& c : cases) EXPECT_EQ(JapaneseCutLength(c.form, c.size), c.kept) << c.form << " " << c.size;
}

}  // namespace
}  // namespace zemlato
