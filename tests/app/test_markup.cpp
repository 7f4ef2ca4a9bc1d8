// Tag search, tag removal, character references, the compact Japanese form
// and comma-list splitting.
#include "app/Markup.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zemlato {
namespace {

TEST(FindCloseTag, FindsTheCloseOfTheCurrentLevel) {
  struct Case {
    std::string text;
    std::string tag;
    std::size_t expected;
  };
  const std::string nested = "<table><tr><td>x</td></tr></table></td>";
  const Case cases[] = {
      {"<td>a</td></td>", "td", 5},
      {nested, "td", nested.size() - 5},        // the nested table's cells are skipped
      {"<td>no close at all", "td", 19},        // none: the text's length
      {"a</tdx>", "td", 1},                     // the tag name is a prefix match
      {"a</tr></td>", "td", 6},
      {"able><table>a</table>b</table>", "table", 22},  // one nested level skipped
      {"x</table", "table", 1},
      {"<table><td></td>", "td", 16},           // an open table hides the close
      {"", "td", 0},
      {"<", "td", 1},
      {"</", "td", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(FindCloseTag(c.text, c.tag), c.expected) << c.text;
}

TEST(FindCloseTag, WarnsAboutEachTableClosedAtLevelZeroAndGoesOn) {
  std::vector<Message> warnings;
  TagWarning warn = [&](const Message& message) { warnings.push_back(message); };
  std::string text = "x</table>y</table>z</td>";
  EXPECT_EQ(FindCloseTag(text, "td", warn), 19u);
  EXPECT_EQ(warnings, (std::vector<Message>{{MessageId::kTableNesting, {"le>y</table>z</td>"}},
                                            {MessageId::kTableNesting, {"le>z</td>"}}}));

  // Looking for the table itself is not an error.
  warnings.clear();
  EXPECT_EQ(FindCloseTag(text, "table", warn), 1u);
  EXPECT_TRUE(warnings.empty());
}

TEST(FindCloseTag, QuotesOnlyTheStartOfALongRest) {
  std::vector<Message> warnings;
  std::string text = "</table>" + std::string(100000, 'q') + "</td>";
  EXPECT_EQ(FindCloseTag(text, "td", [&](const Message& m) { warnings.push_back(m); }), text.size() - 5);
  EXPECT_EQ(warnings,
            (std::vector<Message>{{MessageId::kTableNesting, {text.substr(5, kTagWarningExcerpt) + "..."}}}));
}

TEST(SkipPastTag, LandsAfterTheFirstBracketFromTheMarker) {
  std::string text = "<tr><td><b>Title</b></td><td>Value";
  EXPECT_EQ(SkipPastTag(text, 0, "Title"), text.find("</td>"));
  EXPECT_EQ(SkipPastTag(text, 0, "<td"), 8u);
  EXPECT_EQ(SkipPastTag(text, 9, "<td"), text.find("Value"));
  EXPECT_EQ(SkipPastTag(text, 0, "<th"), std::nullopt);            // no marker
  EXPECT_EQ(SkipPastTag("<td class", 0, "<td"), std::nullopt);      // no ">" after it
  EXPECT_EQ(SkipPastTag(text, text.size() + 1, "<td"), std::nullopt);
}

TEST(StripTags, DropsEveryTag) {
  const std::pair<std::string, std::string> cases[] = {
      {"<a href=x>Studio</a> Pierrot", "Studio Pierrot"},
      {"plain", "plain"},
      {"a > b", "a > b"},
      {"cut <b off", "cut "},
      {"<><>x<", "x"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(StripTags(in), out) << in;
}

TEST(ExtractTagText, GivesTheFirstElementsContent) {
  std::string out = "untouched";
  EXPECT_EQ(ExtractTagText("RESULT", "<OUTPUT><RESULT>3</RESULT></OUTPUT>", out), 0);
  EXPECT_EQ(out, "3");
  EXPECT_EQ(ExtractTagText("R", "<R></R>", out), 0);
  EXPECT_EQ(out, "");

  out = "untouched";
  EXPECT_EQ(ExtractTagText("RESULT", "<RESULT>3", out), -1);
  EXPECT_EQ(ExtractTagText("RESULT", "3</RESULT>", out), -1);
  // A close before the open is not a valid reply.
  EXPECT_EQ(ExtractTagText("RESULT", "</RESULT><RESULT>3", out), -1);
  EXPECT_EQ(out, "untouched");
}

TEST(TrimText, DropsBlanksAndControlCharacters) {
  EXPECT_EQ(TrimText(" \t\r\n a b \x01"), "a b");
  EXPECT_EQ(TrimText("\xA0x\xA0"), "\xA0x\xA0");  // bytes above 0x7F stay
  EXPECT_EQ(TrimText("   "), "");
}

TEST(LeadingInt, ReadsLikeTheStandardConversion) {
  const std::pair<std::string, int32_t> cases[] = {
      {"42", 42},           {"  42 eps", 42},     {"\t\n-7x", -7},       {"+3", 3},
      {"abc", 0},           {"", 0},              {"- 5", 0},            {"1998-2000", 1998},
      {"2147483647", 2147483647}, {"99999999999999999999", 2147483647},
      {"-2147483648", -2147483647 - 1}, {"-99999999999", -2147483647 - 1},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(LeadingInt(text), value) << text;
}

TEST(DecodeCharRefs, TurnsReferencesIntoCodeUnits) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"&#26085;&#26412;", u"日本"},
      {"A&#66;C", u"ABC"},
      {"A&#66", u"AB"},                 // no ";": the rest is dropped
      {"A&#66;", u"AB"},
      {"A&#66xyz", u"AB"},
      {"&#65601;", u"A"},               // low 16 bits
      {"x&#;y", std::u16string(u"x\0y", 3)},
      {"\xCF\xF0\xE8&#1074;\x98", u"Прив\uFFFD"},
      {"", u""},
  };
  for (const auto& [text, wide] : cases) EXPECT_EQ(DecodeCharRefs(text), wide) << text;
}

TEST(WideToCharRefs, KeepsAsciiAndCyrillicAndReferencesTheRest) {
  const std::pair<std::u16string, std::string> cases[] = {
      {u"日本 ok", "&#26085;&#26412; ok"},
      {u"\u3000", " "},
      {u"Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"},
      {u"é\u007F", "&#233;&#127;"},
      {u"\u0400", "?"},                 // in the Cyrillic range, not in the code page
  };
  for (const auto& [wide, text] : cases) EXPECT_EQ(WideToCharRefs(wide), text);
}

TEST(JapaneseForm, EncodesAndDecodesTheWorkedExamples) {
  const std::pair<std::u16string, std::string> cases[] = {
      {u"日本", "#eE5g2C"},
      {u"東京 Tokyo", "#g71NAC000#Tokyo"},
      {u"C#", "C+"},
      {u"é", "&#233;"},
      {u"\u3005", "#0 5"},
      {u"日é本", "#eE5&#233;g2C"},      // a reference does not close a run
      {u"Я", "\xDF"},
      {u"", ""},
  };
  for (const auto& [wide, form] : cases) EXPECT_EQ(EncodeJapanese(wide), form);

  const std::pair<std::string, std::u16string> decoded[] = {
      {"#eE5g2C", u"日本"},
      {"#0 5", u"\u3005"},
      {"#g71NAC000#Tokyo", u"東京\u3000Tokyo"},  // a space in a run comes back ideographic
      {"C+", u"C+"},
      {"\xDF", u"\u00DF"},                        // bytes read back as Latin-1
      {"&#65", u"A65"},                           // no ";": the digits come again
      {"&#233;x", u"éx"},
      {"#e", u"\u6500"},                          // a cut run
      {"#e5", u"\u6505"},
      {"#eZZ", u"\u6500"},
  };
  for (const auto& [form, wide] : decoded) EXPECT_EQ(DecodeJapanese(form), wide) << form;
}

TEST(JapaneseForm, RoundTripsCjkAsciiAndReferencedCharacters) {
  const std::u16string alphabet = u"日本語東京星界の戦旗漢字ア\u3000\uFFEEAbc019,.!()é\u00DF\u4E00";
  std::mt19937 random(7);
  for (int round = 0; round < 500; ++round) {
    std::u16string text;
    std::size_t length = random() % 12;
    for (std::size_t i = 0; i < length; ++i) text.push_back(alphabet[random() % alphabet.size()]);
    // No ASCII space or "#" in the alphabet: those do not come back as they
    // were (a space inside a run returns as U+3000, "#" as "+").
    EXPECT_EQ(DecodeJapanese(EncodeJapanese(text)), text);
  }
}

TEST(SplitCommaList, SplitsOnCommasOrProposesASplit) {
  struct Case {
    std::string caption;
    std::string text;
    std::string result;  // with the question left unanswered
    bool asks;
  };
  const Case cases[] = {
      {"Title", "A, B", "A| B", false},
      {"", "  Alpha, Beta,  ", "Alpha| Beta", false},
      {"Title", "Single", "Single", false},
      {"Title", "   ", "", false},
      {"Title", ",", "", false},
      {"Title", "A,,", "A|", false},
      {"One, Two", "Single", "Single", false},
      {"One, Two", "a, b, c, d", "a, b| c, d", true},
      {"One, Two", "a, b, c,", "a, b| c", true},
      {"One, Two", "a, b,", "a, b", true},
      {"x,y,z", "1,2,3,4,5,6,7,8", "1,2,3|4,5,6|7,8", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitCommaList(c.caption, c.text), c.result) << c.text;
    bool asked = false;
    SplitQuestion ask = [&](std::string_view caption, std::string_view prompt, std::string_view proposal) {
      asked = true;
      EXPECT_EQ(caption, c.caption);
      EXPECT_EQ(prompt, c.text);
      EXPECT_EQ(proposal, c.result);
      return std::string("answer");
    };
    EXPECT_EQ(SplitCommaList(c.caption, c.text, ask), c.asks ? "answer" : c.result) << c.text;
    EXPECT_EQ(asked, c.asks) << c.text;
  }
}

}  // namespace
}  // namespace zemlato
