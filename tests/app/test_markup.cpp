// Tag search, tag removal, element text, leading numbers and comma-list
// splitting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Markup.h"

namespace zemlato {
namespace {

// The result is the offset of the "<" of the closing tag that belongs to the current level. Opens
// of the same tag, and open tables, raise the level, so their closes are skipped. When no close is
// found, the result is the length of the text.
TEST(FindCloseTag, FindsTheCloseOfTheCurrentLevel) {
  struct Case {
    std::string text;
    std::string tag;
    std::size_t expected;
  };
  const std::string nested = "<table><tr><td>x</td></tr></table></td>";
  // "a</tdx>" gives 1 because the name is matched as a prefix, and "x</table" gives 1 even though
  // no ">" follows it.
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

// Each "</table>" found while looking for another tag at level zero gives one warning, and the
// search goes on past it. The quote starts five bytes after the "<": in "x</table>y…" the "<" is
// at 1, so the quote starts at 6 ("le>y…"). The td close at 19 is the result.
TEST(FindCloseTag, WarnsAboutEachTableClosedAtLevelZeroAndGoesOn) {
  std::vector<Message> warnings;
  TagWarning warn = [&](const Message& message) { warnings.push_back(message); };
  std::string text = "x</table>y</table>z</td>";
  EXPECT_EQ(FindCloseTag(text, "td", warn), 19u);
  EXPECT_EQ(warnings, (std::vector<Message>{{MessageId::kTableNesting, {"le>y</table>z</td>"}},
                                            {MessageId::kTableNesting, {"le>z</td>"}}}));

  // Looking for the table itself is not an error.
  warnings.clear();
  // The first "</table>", at offset 1, is the close being sought, so nothing is warned.
  EXPECT_EQ(FindCloseTag(text, "table", warn), 1u);
  EXPECT_TRUE(warnings.empty());
}

TEST(FindCloseTag, QuotesOnlyTheStartOfALongRest) {
  std::vector<Message> warnings;
  std::string text = "</table>" + std::string(100000, 'q') + "</td>";
  EXPECT_EQ(FindCloseTag(text, "td", [&](const Message& m) { warnings.push_back(m); }), text.size() - 5);
  // Only kTagWarningExcerpt bytes of the rest are quoted, and "..." follows them.
  EXPECT_EQ(warnings,
            (std::vector<Message>{{MessageId::kTableNesting, {text.substr(5, kTagWarningExcerpt) + "..."}}}));
}

// The result is the offset just past the first ">" after the marker. After "Title" that ">" ends
// "</b>", so the result lands on "</td>". Searching from 9, "</td>" does not match "<td", so the
// next match is the cell before "Value".
TEST(SkipPastTag, LandsAfterTheFirstBracketFromTheMarker) {
  std::string text = "<tr><td><b>Title</b></td><td>Value";
  EXPECT_EQ(SkipPastTag(text, 0, "Title"), text.find("</td>"));
  EXPECT_EQ(SkipPastTag(text, 0, "<td"), 8u);
  EXPECT_EQ(SkipPastTag(text, 9, "<td"), text.find("Value"));
  EXPECT_EQ(SkipPastTag(text, 0, "<th"), std::nullopt);            // no marker
  EXPECT_EQ(SkipPastTag("<td class", 0, "<td"), std::nullopt);      // no ">" after it
  EXPECT_EQ(SkipPastTag(text, text.size() + 1, "<td"), std::nullopt);
}

// Everything from a "<" to the next ">" goes. A ">" with no "<" before it stays, and an unclosed
// "<" drops the rest of the text.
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

// The content between the first open tag and the close after it is given, which may be empty. A
// missing open, a missing close, or a close that comes before the open all give nullopt.
TEST(ExtractTagText, GivesTheFirstElementsContent) {
  EXPECT_EQ(ExtractTagText("RESULT", "<OUTPUT><RESULT>3</RESULT></OUTPUT>"), "3");
  EXPECT_EQ(ExtractTagText("R", "<R></R>"), "");
  EXPECT_EQ(ExtractTagText("RESULT", "<RESULT>3"), std::nullopt);
  EXPECT_EQ(ExtractTagText("RESULT", "3</RESULT>"), std::nullopt);
  // A close before the open is not a valid reply.
  EXPECT_EQ(ExtractTagText("RESULT", "</RESULT><RESULT>3"), std::nullopt);
}

// Leading whitespace is skipped, then one sign, then digits up to the first non-digit. "- 5" gives
// 0 because a space follows the sign. Values beyond the int32 range are clamped to its ends.
TEST(LeadingInt, ReadsLikeTheStandardConversion) {
  const std::pair<std::string, int32_t> cases[] = {
      {"42", 42},           {"  42 eps", 42},     {"\t\n-7x", -7},       {"+3", 3},
      {"abc", 0},           {"", 0},              {"- 5", 0},            {"1998-2000", 1998},
      {"2147483647", 2147483647}, {"99999999999999999999", 2147483647},
      {"-2147483648", -2147483647 - 1}, {"-99999999999", -2147483647 - 1},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(LeadingInt(text), value) << text;
}

// The text is trimmed and one trailing comma is dropped ("A,," becomes "A,", so "A|"). With a
// comma-free caption, each comma becomes "|". With a caption of n commas, the text is grouped n+1
// items at a time: "x,y,z" groups 1..8 as 1,2,3|4,5,6|7,8.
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
    // The question is asked when both the caption and the text hold a comma, as the cases show. It
    // gets the caption, the text as prompt and the proposed split, and its answer becomes the
    // result.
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
