// Reading and rendering search replies, the click on a listed title, and
// whole searches against loopback search servers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/ProxyExchange.h"
#include "app/TitleSearch.h"
#include "tests/app/LoopbackServer.h"
#include "tests/support/AppFailure.h"
#include "tests/support/LabelWords.h"

namespace zemlato {
namespace {

using testing::LoopbackServer;

// Every listed reply ends with this hint, and the tests compare the whole shown text against it,
// so its exact wording, line of underscores and final newline all count.
constexpr const char* kListHint =
    "__________\ncopy title (click it) to search field above and repeat search to obtain title "
    "description\n";

// The server's error code, here "3", and the search service's home travel as the message's two
// arguments, not as shown text.
const Message kServerError{MessageId::kServerError, {"3", kSearchServiceHome}};
const Message kErroneous{MessageId::kErroneousReply};
const Message kNoResults{MessageId::kNoResults};

// One reply and everything parsing it must leave: the failure message if any, the text shown, and
// whether the view became a clickable title list.
struct ReplyCase {
  const char* name;
  std::string reply;
  std::optional<Message> failure;
  std::string shown;
  bool title_list;
};

class ParseSearchReplyTest : public ::testing::TestWithParam<ReplyCase> {};

// Each case checks all three results together, so a failing reply must also leave the text empty
// and title_list false.
TEST_P(ParseSearchReplyTest, RendersOrReportsTheReply) {
  const ReplyCase& c = GetParam();
  SearchView view;
  EXPECT_EQ(testing::FailureOf([&] { ParseSearchReply(c.reply, view); }), c.failure);
  EXPECT_EQ(testing::ShownText(view.text), c.shown);
  EXPECT_EQ(view.title_list, c.title_list);
}

// As traced in the cases: a missing ITEMn repeats item n-1, and a missing first item is empty.
// Only the exact tag counts, so ITEM01 and ITEM10 are not ITEM1, and the first ITEM1 wins over the
// duplicate. A stray "</ITEM2>" before "<ITEM2>" and a closing tag written "</ITEM3 >" leave items
// 2 and 3 unread, so both repeat "one". ERROR is checked before RESULT. A RESULT that is not a
// number counts as zero, and a leading blank in " 1" is accepted.
INSTANTIATE_TEST_SUITE_P(
    Replies, ParseSearchReplyTest,
    ::testing::Values(
        ReplyCase{"TwoTitles",
                  "<OUTPUT><RESULT>2</RESULT><ITEM1>Evangelion</ITEM1><ITEM2>Eva 2.0</ITEM2>"
                  "</OUTPUT>",
                  std::nullopt, "Found 2 results or more\n* Evangelion\n* Eva 2.0\n" + std::string(kListHint),
                  true},
        ReplyCase{"MissingItemRepeatsThePreviousOne", "<OUTPUT><RESULT>3</RESULT><ITEM2>B</ITEM2></OUTPUT>",
                  std::nullopt, "Found 3 results or more\n* \n* B\n* B\n" + std::string(kListHint), true},
        ReplyCase{"ItemTagsMatchOnlyTheirExactNumber",
                  "<OUTPUT><RESULT>3</RESULT><ITEM01>zero</ITEM01></ITEM2><ITEM10>ten</ITEM10>"
                  "<ITEM1>one</ITEM1><ITEM1>dup</ITEM1><ITEM2>two</ITEM2><ITEM3>x</ITEM3 ></OUTPUT>",
                  std::nullopt, "Found 3 results or more\n* one\n* one\n* one\n" + std::string(kListHint),
                  true},
        ReplyCase{"NegativeCountListsNothing", "<OUTPUT><RESULT>-2</RESULT></OUTPUT>", std::nullopt,
                  "Found -2 results or more\n" + std::string(kListHint), true},
        ReplyCase{"ServerError", "<OUTPUT><ERROR>3</ERROR></OUTPUT>", kServerError, "", false},
        ReplyCase{"ErrorWinsOverResult", "<OUTPUT><RESULT>1</RESULT><ERROR>3</ERROR></OUTPUT>", kServerError,
                  "", false},
        ReplyCase{"NoOutputEvenWithResult", "<RESULT>2</RESULT><ITEM1>x</ITEM1>", kErroneous, "", false},
        ReplyCase{"NoResult", "<OUTPUT></OUTPUT>", kErroneous, "", false},
        ReplyCase{"ClosingTagBeforeOpeningTag", "<OUTPUT></RESULT>2<RESULT></OUTPUT>", kErroneous, "", false},
        ReplyCase{"ZeroResults", "<OUTPUT><RESULT>0</RESULT></OUTPUT>", kNoResults, "", false},
        ReplyCase{"ResultNotANumber", "<OUTPUT><RESULT>many</RESULT></OUTPUT>", kNoResults, "", false},
        ReplyCase{"EmptyReply", "", kErroneous, "", false},
        ReplyCase{"SingleTitleShowsOnlyPresentFields",
                  "<OUTPUT><RESULT> 1</RESULT><TITLE>Haibane</TITLE><YEAR>2002</YEAR>"
                  "<DESCRIPTION>Wings.</DESCRIPTION></OUTPUT>",
                  std::nullopt, "Title: Haibane\nYear: 2002\nDescription:\nWings.\n", false}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return info.param.name; });

// Fields are rendered in one fixed order whatever their order in the reply, and LINK both fills
// view.link and shows as the URL line.
TEST(SearchReply, SingleTitleRendersEveryFieldInOrderAndSetsTheLink) {
  const std::string reply =
      "<OUTPUT><RESULT>1</RESULT><DESCRIPTION>D</DESCRIPTION><UPDATED>U</UPDATED>"
      "<LINK>http://x/1</LINK><RATING>R</RATING><USDISTRO>S</USDISTRO><STUDIO>St</STUDIO>"
      "<YEAR>Y</YEAR><GENRE>G</GENRE><TOTAL>T</TOTAL><CATEGORY>C</CATEGORY>"
      "<TITLE>Ti</TITLE></OUTPUT>";
  SearchView view;
  ParseSearchReply(reply, view);
  EXPECT_EQ(view.link, "http://x/1");
  EXPECT_EQ(testing::ShownText(view.text),
            "Title: Ti\nCategory: C\nTotal: T\nGenre: G\nYear: Y\nStudio: St\n"
            "US Distribution: S\nRating: R\nURL: http://x/1\nUpdated: U\nDescription:\nD\n");
  // A field label is a bold run holding a translatable message with empty text, then a bold blank,
  // then the plain value with its newline.
  const std::vector<TextRun> first_field = {view.text.Runs().begin(), view.text.Runs().begin() + 3};
  EXPECT_EQ(first_field, (std::vector<TextRun>{{"", TextColour::kBlack, true, Message{MessageId::kFieldTitle, {}}},
                                               {" ", TextColour::kBlack, true, std::nullopt},
                                               {"Ti\n", TextColour::kBlack, false, std::nullopt}}));
}

// A record without LINK leaves the earlier link in place, and with no fields present the text
// stays empty.
TEST(SearchReply, LinkIsKeptWhenTheRecordHasNoneAndCutWhenTooLong) {
  SearchView view;
  view.link = "previous";
  ParseSearchReply("<OUTPUT><RESULT>1</RESULT></OUTPUT>", view);
  EXPECT_EQ(view.link, "previous");
  EXPECT_TRUE(view.text.Empty());

  // For a link three times the capacity, only its first kSearchLinkCapacity bytes are kept.
  const std::string long_link(3 * kSearchLinkCapacity, 'l');
  ParseSearchReply("<OUTPUT><RESULT>1</RESULT><LINK>" + long_link + "</LINK></OUTPUT>", view);
  EXPECT_EQ(view.link, long_link.substr(0, kSearchLinkCapacity));
}

// The error text becomes the message's first argument, cut to kSearchMessageCapacity characters.
TEST(SearchReply, LongServerErrorIsCutAtTheMessageCapacity) {
  SearchView view;
  const std::string reply =
      "<OUTPUT><ERROR>" + std::string(2 * kSearchMessageCapacity, '9') + "</ERROR></OUTPUT>";
  EXPECT_EQ(
      testing::FailureOf([&] { ParseSearchReply(reply, view); }),
      (Message{MessageId::kServerError, {std::string(kSearchMessageCapacity, '9'), kSearchServiceHome}}));
}

// The count sits in blue bold between two translatable messages, and each bullet "* " is blue bold
// while the title after it is not.
TEST(SearchReply, ListFormatsCountAndBulletsInBlueBold) {
  SearchView view;
  ParseSearchReply("<OUTPUT><RESULT>12</RESULT><ITEM1>A</ITEM1></OUTPUT>", view);
  const std::vector<TextRun>& runs = view.text.Runs();
  // Asserted first so that reading runs[6] below cannot index past the end.
  ASSERT_GE(runs.size(), 7u);
  EXPECT_EQ(runs[0], (TextRun{"", TextColour::kBlack, false, Message{MessageId::kFoundTitles, {}}}));
  EXPECT_EQ(runs[1], (TextRun{" ", TextColour::kBlack, false, std::nullopt}));
  EXPECT_EQ(runs[2], (TextRun{"12", TextColour::kBlue, true, std::nullopt}));
  EXPECT_EQ(runs[3], (TextRun{" ", TextColour::kBlack, false, std::nullopt}));
  EXPECT_EQ(runs[4], (TextRun{"", TextColour::kBlack, false, Message{MessageId::kFoundOrMore, {}}}));
  EXPECT_EQ(runs[5], (TextRun{"\n", TextColour::kBlack, false, std::nullopt}));
  EXPECT_EQ(runs[6], (TextRun{"* ", TextColour::kBlue, true, std::nullopt}));
}

// The server's count does not size the list by itself. A huge count stops at kMaxListedTitles
// lines, and long titles stop when their bytes reach kMaxListedTitleBytes; a 1000-byte title gives
// kMaxListedTitleBytes / 1000 lines. The heading still shows the count as sent, and the hint still
// ends the text. The missing items repeat ITEM1, which fills every line.
TEST(SearchReply, ForgedCountListsNoMoreTitlesThanAReplyCanHold) {
  const std::string long_title(1000, 'L');
  struct Case {
    std::string count;
    std::string title;
    std::size_t lines;
  } cases[] = {
      {"2000000000", "A", static_cast<std::size_t>(kMaxListedTitles)},
      {"100", long_title, kMaxListedTitleBytes / long_title.size()},
  };
  for (const Case& c : cases) {
    SearchView view;
    ParseSearchReply("<OUTPUT><RESULT>" + c.count + "</RESULT><ITEM1>" + c.title + "</ITEM1></OUTPUT>", view);
    const std::string shown = testing::ShownText(view.text);
    EXPECT_TRUE(shown.starts_with("Found " + c.count + " results or more\n"));
    const std::string line = "* " + c.title + "\n";
    std::size_t lines = 0;
    // Each match moves the search one byte on, so each bullet line is counted once.
    for (std::size_t at = shown.find(line); at != std::string::npos; at = shown.find(line, at + 1)) ++lines;
    EXPECT_EQ(lines, c.lines) << c.count;
    EXPECT_TRUE(shown.ends_with(kListHint));
  }
}

// A click picks a title only in a title list. The line must start with "* " and have at least one
// character after it, and trailing blanks and '\r' are trimmed after that check. So "* " gives
// nothing, but "*  " gives an empty title.
TEST(SearchReply, ClickOnATitleLinePicksTheTitle) {
  SearchView list;
  list.title_list = true;
  struct Case {
    const char* line;
    std::optional<std::string> title;
  } cases[] = {
      {"* Evangelion", "Evangelion"},
      {"* Eva 2.0 \r", "Eva 2.0"},
      {"Found 2 results or more", std::nullopt},
      {"* ", std::nullopt},
      {"*  ", ""},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ClickedTitle(list, c.line), c.title) << c.line;
  // A default view is not a title list, so even a proper bullet line picks nothing.
  EXPECT_EQ(ClickedTitle(SearchView{}, "* Evangelion"), std::nullopt);
}

// Both a query one character over kMaxQueryLength and an empty query must fail before any
// connection is tried.
TEST(SearchTitles, QueryLengthIsCheckedBeforeConnecting) {
  struct Case {
    std::string query;
    MessageId failure;
  } cases[] = {{std::string(kMaxQueryLength + 1, 'q'), MessageId::kQueryTooLong},
               {"", MessageId::kEmptyQuery}};
  for (const Case& c : cases) {
    SearchView view;
    // Nothing listens on port 1: reaching the network would give a connect error.
    EXPECT_EQ(testing::FailureOf([&] { SearchTitles(c.query, view, "127.0.0.1", "1"); }), Message{c.failure});
  }
}

// A search server that greets, reads one query document and answers `reply`.
struct AnsweringServer : testing::OneRequestServer {
  // The server sends the greeting "HELLO\n", reads until "</ANIME>", then sends the given reply.
  explicit AnsweringServer(std::string reply) : OneRequestServer("HELLO\n", "</ANIME>", std::move(reply)) {}
};

// A query of exactly kMaxQueryLength is accepted. The request wraps it in TITLE with a FIELD list
// whose order matches the order in which a single title is rendered.
TEST(SearchTitles, QueryOfTheFullLengthIsSentAsADocument) {
  const std::string query(kMaxQueryLength, 'q');
  AnsweringServer server(
      "<OUTPUT><RESULT>2</RESULT><ITEM1>Evangelion</ITEM1><ITEM2>Eva 2.0</ITEM2></OUTPUT>");
  SearchView view;
  // RunTitleSearch keeps failures in view.error, as the later tests read them, instead of passing
  // them to FailureOf as SearchTitles does.
  RunTitleSearch(query, view, "127.0.0.1", server.PortText());
  EXPECT_EQ(server.Received(),
            "<ANIME><TITLE>" + query +
                "</TITLE><FIELD>TITLE CATEGORY TOTAL GENRE YEAR STUDIO USDISTRO RATING LINK "
                "UPDATED DESCRIPTION</FIELD></ANIME>");
  EXPECT_EQ(testing::ShownText(view.text),
            "Found 2 results or more\n* Evangelion\n* Eva 2.0\n" + std::string(kListHint));
  EXPECT_TRUE(view.title_list);
  EXPECT_EQ(ClickedTitle(view, "* Evangelion"), "Evangelion");
}

// Each server sits in its own block, so it is gone before the view is checked and the second
// search gets a fresh port.
TEST(SearchTitles, SingleTitleSearchSetsTheLinkAndANewSearchClearsIt) {
  SearchView view;
  {
    AnsweringServer server(
        "<OUTPUT><RESULT>1</RESULT><TITLE>Lain</TITLE><LINK>http://x/lain</LINK>"
        "</OUTPUT>");
    RunTitleSearch("lain", view, "127.0.0.1", server.PortText());
  }
  EXPECT_EQ(view.link, "http://x/lain");
  EXPECT_EQ(testing::ShownText(view.text), "Title: Lain\nURL: http://x/lain\n");
  {
    // A search that finds nothing still clears the earlier link and text, and it marks the view
    // replied with kNoResults.
    AnsweringServer server("<OUTPUT><RESULT>0</RESULT></OUTPUT>");
    RunTitleSearch("nothing", view, "127.0.0.1", server.PortText());
  }
  EXPECT_EQ(view.link, "");
  EXPECT_TRUE(view.replied);
  EXPECT_TRUE(view.text.Empty());
  EXPECT_EQ(view.error, kNoResults);
}

// If connecting fails, a title_list left by an earlier search is reset, and the view stays
// unreplied with kCannotConnect.
TEST(SearchTitles, FailureBeforeTheReplyLeavesTheViewUnreplied) {
  SearchView view;
  view.title_list = true;
  RunTitleSearch("lain", view, "127.0.0.1", "1");
  EXPECT_FALSE(view.title_list);
  EXPECT_FALSE(view.replied);
  EXPECT_TRUE(view.text.Empty());
  EXPECT_EQ(view.error, Message{MessageId::kCannotConnect});
}

// A server that closes without a greeting or a reply gives the erroneous-reply message, not a
// connection error.
TEST(SearchTitles, ServerThatClosesAtOnceGivesTheErroneousResultText) {
  LoopbackServer server([](int, LoopbackServer&) {});
  SearchView view;
  RunTitleSearch("lain", view, "127.0.0.1", server.PortText());
  EXPECT_TRUE(view.text.Empty());
  EXPECT_EQ(view.error, kErroneous);
}

// With an empty greeting the client still sends its query. Join waits for the server thread, so
// Received holds everything the client sent.
TEST(SearchTitles, SilentServerGivesAnEmptyGreetingAndAnEmptyReply) {
  LoopbackServer server([](int connection, LoopbackServer& self) { self.WaitForClose(connection); });
  SearchView view;
  RunTitleSearch("lain", view, "127.0.0.1", server.PortText());
  EXPECT_TRUE(view.text.Empty());
  EXPECT_EQ(view.error, kErroneous);
  server.Join();
  EXPECT_TRUE(server.Received().starts_with("<ANIME><TITLE>lain</TITLE>"));
}

// A complete OUTPUT pair comes first and the fields follow it, then about 4 MB of blanks. The
// search still ends, and the tags found after "</OUTPUT>" are rendered.
TEST(SearchTitles, EndlessReplyIsCutAtTheReplyCapacity) {
  LoopbackServer server([](int connection, LoopbackServer& self) {
    LoopbackServer::Send(connection, "HELLO\n");
    self.ReadUntil(connection, "</ANIME>");
    LoopbackServer::Send(connection, "<OUTPUT></OUTPUT><RESULT>1</RESULT><TITLE>Big</TITLE>");
    const std::string padding(4096, ' ');
    // The empty loop stops early once Send fails, which happens after the client has stopped
    // reading and closed.
    for (int i = 0; i < 1000 && LoopbackServer::Send(connection, padding); ++i) {
    }
  });
  SearchView view;
  RunTitleSearch("big", view, "127.0.0.1", server.PortText());
  EXPECT_EQ(testing::ShownText(view.text), "Title: Big\n");
}

}  // namespace
}  // namespace zemlato
