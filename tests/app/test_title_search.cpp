// Reading and rendering search replies, the click on a listed title, and
// whole searches against loopback search servers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProxyExchange.h"
#include "app/TitleSearch.h"
#include "tests/app/LoopbackServer.h"

namespace zemlato {
namespace {

using testing::LoopbackServer;

constexpr const char* kListHint =
    "__________\ncopy title (click it) to search field above and repeat search to obtain title "
    "description\n";

const std::string kServerError =
    "Server returned error #3, Please check " + std::string(kSearchServiceHome) + " for more details";

struct ReplyCase {
  const char* name;
  std::string reply;
  int result;
  std::string message;
  std::string shown;
  bool title_list;
};

class ParseSearchReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ParseSearchReplyTest, RendersOrReportsTheReply) {
  const ReplyCase& c = GetParam();
  std::string message;
  SearchView view;
  EXPECT_EQ(ParseSearchReply(message, c.reply, view), c.result);
  EXPECT_EQ(message, c.message);
  EXPECT_EQ(view.text.PlainText(), c.shown);
  EXPECT_EQ(view.title_list, c.title_list);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ParseSearchReplyTest,
    ::testing::Values(
        ReplyCase{"TwoTitles",
                  "<OUTPUT><RESULT>2</RESULT><ITEM1>Evangelion</ITEM1><ITEM2>Eva 2.0</ITEM2>"
                  "</OUTPUT>",
                  0, "", "Found 2 results or more\n* Evangelion\n* Eva 2.0\n" + std::string(kListHint), true},
        ReplyCase{"MissingItemRepeatsThePreviousOne", "<OUTPUT><RESULT>3</RESULT><ITEM2>B</ITEM2></OUTPUT>",
                  0, "", "Found 3 results or more\n* \n* B\n* B\n" + std::string(kListHint), true},
        ReplyCase{"ItemTagsMatchOnlyTheirExactNumber",
                  "<OUTPUT><RESULT>3</RESULT><ITEM01>zero</ITEM01></ITEM2><ITEM10>ten</ITEM10>"
                  "<ITEM1>one</ITEM1><ITEM1>dup</ITEM1><ITEM2>two</ITEM2><ITEM3>x</ITEM3 ></OUTPUT>",
                  0, "", "Found 3 results or more\n* one\n* one\n* one\n" + std::string(kListHint), true},
        ReplyCase{"NegativeCountListsNothing", "<OUTPUT><RESULT>-2</RESULT></OUTPUT>", 0, "",
                  "Found -2 results or more\n" + std::string(kListHint), true},
        ReplyCase{"ServerError", "<OUTPUT><ERROR>3</ERROR></OUTPUT>", -1, kServerError, "", false},
        ReplyCase{"ErrorWinsOverResult", "<OUTPUT><RESULT>1</RESULT><ERROR>3</ERROR></OUTPUT>", -1,
                  kServerError, "", false},
        ReplyCase{"NoOutputEvenWithResult", "<RESULT>2</RESULT><ITEM1>x</ITEM1>", -1, kErroneousResultText,
                  "", false},
        ReplyCase{"NoResult", "<OUTPUT></OUTPUT>", -1, kErroneousResultText, "", false},
        ReplyCase{"ClosingTagBeforeOpeningTag", "<OUTPUT></RESULT>2<RESULT></OUTPUT>", -1,
                  kErroneousResultText, "", false},
        ReplyCase{"ZeroResults", "<OUTPUT><RESULT>0</RESULT></OUTPUT>", -1, kNoResultsText, "", false},
        ReplyCase{"ResultNotANumber", "<OUTPUT><RESULT>many</RESULT></OUTPUT>", -1, kNoResultsText, "",
                  false},
        ReplyCase{"EmptyReply", "", -1, kErroneousResultText, "", false},
        ReplyCase{"SingleTitleShowsOnlyPresentFields",
                  "<OUTPUT><RESULT> 1</RESULT><TITLE>Haibane</TITLE><YEAR>2002</YEAR>"
                  "<DESCRIPTION>Wings.</DESCRIPTION></OUTPUT>",
                  0, "", "Title: Haibane\nYear: 2002\nDescription:\nWings.\n", false}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return info.param.name; });

TEST(SearchReply, SingleTitleRendersEveryFieldInOrderAndSetsTheLink) {
  const std::string reply =
      "<OUTPUT><RESULT>1</RESULT><DESCRIPTION>D</DESCRIPTION><UPDATED>U</UPDATED>"
      "<LINK>http://x/1</LINK><RATING>R</RATING><USDISTRO>S</USDISTRO><STUDIO>St</STUDIO>"
      "<YEAR>Y</YEAR><GENRE>G</GENRE><TOTAL>T</TOTAL><CATEGORY>C</CATEGORY>"
      "<TITLE>Ti</TITLE></OUTPUT>";
  std::string message;
  SearchView view;
  ASSERT_EQ(ParseSearchReply(message, reply, view), 0);
  EXPECT_EQ(view.link, "http://x/1");
  EXPECT_EQ(view.text.PlainText(),
            "Title: Ti\nCategory: C\nTotal: T\nGenre: G\nYear: Y\nStudio: St\n"
            "US Distribution: S\nRating: R\nURL: http://x/1\nUpdated: U\nDescription:\nD\n");
  const std::vector<TextRun> first_field = {view.text.Runs().begin(), view.text.Runs().begin() + 2};
  EXPECT_EQ(first_field, (std::vector<TextRun>{{"Title: ", TextColour::kBlack, true},
                                               {"Ti\n", TextColour::kBlack, false}}));
}

TEST(SearchReply, LinkIsKeptWhenTheRecordHasNoneAndCutWhenTooLong) {
  std::string message;
  SearchView view;
  view.link = "previous";
  ASSERT_EQ(ParseSearchReply(message, "<OUTPUT><RESULT>1</RESULT></OUTPUT>", view), 0);
  EXPECT_EQ(view.link, "previous");
  EXPECT_TRUE(view.text.Empty());

  const std::string long_link(3 * kSearchLinkCapacity, 'l');
  ASSERT_EQ(
      ParseSearchReply(message, "<OUTPUT><RESULT>1</RESULT><LINK>" + long_link + "</LINK></OUTPUT>", view),
      0);
  EXPECT_EQ(view.link, long_link.substr(0, kSearchLinkCapacity));
}

TEST(SearchReply, LongServerErrorIsCutAtTheMessageCapacity) {
  std::string message;
  SearchView view;
  const std::string reply =
      "<OUTPUT><ERROR>" + std::string(2 * kSearchMessageCapacity, '9') + "</ERROR></OUTPUT>";
  ASSERT_EQ(ParseSearchReply(message, reply, view), -1);
  EXPECT_EQ(message, ("Server returned error #" + std::string(kSearchMessageCapacity, '9'))
                         .substr(0, kSearchMessageCapacity));
}

TEST(SearchReply, ListFormatsCountAndBulletsInBlueBold) {
  std::string message;
  SearchView view;
  ASSERT_EQ(ParseSearchReply(message, "<OUTPUT><RESULT>12</RESULT><ITEM1>A</ITEM1></OUTPUT>", view), 0);
  const std::vector<TextRun>& runs = view.text.Runs();
  ASSERT_GE(runs.size(), 5u);
  EXPECT_EQ(runs[0], (TextRun{"Found ", TextColour::kBlack, false}));
  EXPECT_EQ(runs[1], (TextRun{"12", TextColour::kBlue, true}));
  EXPECT_EQ(runs[2], (TextRun{" results or more\n", TextColour::kBlack, false}));
  EXPECT_EQ(runs[3], (TextRun{"* ", TextColour::kBlue, true}));
  EXPECT_EQ(runs[4], (TextRun{"A\n", TextColour::kBlack, false}));
}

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
    std::string message;
    SearchView view;
    ASSERT_EQ(
        ParseSearchReply(
            message, "<OUTPUT><RESULT>" + c.count + "</RESULT><ITEM1>" + c.title + "</ITEM1></OUTPUT>", view),
        0);
    const std::string shown = view.text.PlainText();
    EXPECT_TRUE(shown.starts_with("Found " + c.count + " results or more\n"));
    const std::string line = "* " + c.title + "\n";
    std::size_t lines = 0;
    for (std::size_t at = shown.find(line); at != std::string::npos; at = shown.find(line, at + 1)) ++lines;
    EXPECT_EQ(lines, c.lines) << c.count;
    EXPECT_TRUE(shown.ends_with(kListHint));
  }
}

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
  EXPECT_EQ(ClickedTitle(SearchView{}, "* Evangelion"), std::nullopt);
}

TEST(SearchTitles, QueryLengthIsCheckedBeforeConnecting) {
  struct Case {
    std::string query;
    const char* message;
  } cases[] = {{std::string(kMaxQueryLength + 1, 'q'), kQueryTooLongText}, {"", kEmptyQueryText}};
  for (const Case& c : cases) {
    std::string message;
    SearchView view;
    // Nothing listens on port 1: reaching the network would give a connect error.
    EXPECT_EQ(SearchTitles(c.query, message, view, "127.0.0.1", "1"), -1);
    EXPECT_EQ(message, c.message);
  }
}

// A search server that greets, reads one query document and answers `reply`.
struct AnsweringServer : testing::OneRequestServer {
  explicit AnsweringServer(std::string reply) : OneRequestServer("HELLO\n", "</ANIME>", std::move(reply)) {}
};

TEST(SearchTitles, QueryOfTheFullLengthIsSentAsADocument) {
  const std::string query(kMaxQueryLength, 'q');
  AnsweringServer server(
      "<OUTPUT><RESULT>2</RESULT><ITEM1>Evangelion</ITEM1><ITEM2>Eva 2.0</ITEM2></OUTPUT>");
  SearchView view;
  RunTitleSearch(query, view, "127.0.0.1", server.PortText());
  EXPECT_EQ(server.Received(),
            "<ANIME><TITLE>" + query +
                "</TITLE><FIELD>TITLE CATEGORY TOTAL GENRE YEAR STUDIO USDISTRO RATING LINK "
                "UPDATED DESCRIPTION</FIELD></ANIME>");
  EXPECT_EQ(view.text.PlainText(),
            "Found 2 results or more\n* Evangelion\n* Eva 2.0\n" + std::string(kListHint));
  EXPECT_TRUE(view.title_list);
  EXPECT_EQ(ClickedTitle(view, "* Evangelion"), "Evangelion");
}

TEST(SearchTitles, SingleTitleSearchSetsTheLinkAndANewSearchClearsIt) {
  SearchView view;
  {
    AnsweringServer server(
        "<OUTPUT><RESULT>1</RESULT><TITLE>Lain</TITLE><LINK>http://x/lain</LINK>"
        "</OUTPUT>");
    RunTitleSearch("lain", view, "127.0.0.1", server.PortText());
  }
  EXPECT_EQ(view.link, "http://x/lain");
  EXPECT_EQ(view.text.PlainText(), "Title: Lain\nURL: http://x/lain\n");
  {
    AnsweringServer server("<OUTPUT><RESULT>0</RESULT></OUTPUT>");
    RunTitleSearch("nothing", view, "127.0.0.1", server.PortText());
  }
  EXPECT_EQ(view.link, "");
  EXPECT_EQ(view.text.Runs(), (std::vector<TextRun>{{kNoResultsText, TextColour::kRed, true}}));
}

TEST(SearchTitles, FailureBeforeTheReplyIsAddedAfterTheConnectingText) {
  SearchView view;
  view.title_list = true;
  RunTitleSearch("lain", view, "127.0.0.1", "1");
  EXPECT_FALSE(view.title_list);
  EXPECT_EQ(view.text.Runs(), (std::vector<TextRun>{{kConnectingText, TextColour::kBlack, false},
                                                    {kCannotConnectText, TextColour::kRed, true}}));
}

TEST(SearchTitles, ServerThatClosesAtOnceGivesTheErroneousResultText) {
  LoopbackServer server([](int, LoopbackServer&) {});
  SearchView view;
  RunTitleSearch("lain", view, "127.0.0.1", server.PortText());
  EXPECT_EQ(view.text.PlainText(), kErroneousResultText);
}

TEST(SearchTitles, SilentServerGivesAnEmptyGreetingAndAnEmptyReply) {
  LoopbackServer server([](int connection, LoopbackServer& self) { self.WaitForClose(connection); });
  SearchView view;
  RunTitleSearch("lain", view, "127.0.0.1", server.PortText());
  EXPECT_EQ(view.text.PlainText(), kErroneousResultText);
  server.Join();
  EXPECT_TRUE(server.Received().starts_with("<ANIME><TITLE>lain</TITLE>"));
}

TEST(SearchTitles, EndlessReplyIsCutAtTheReplyCapacity) {
  LoopbackServer server([](int connection, LoopbackServer& self) {
    LoopbackServer::Send(connection, "HELLO\n");
    self.ReadUntil(connection, "</ANIME>");
    LoopbackServer::Send(connection, "<OUTPUT></OUTPUT><RESULT>1</RESULT><TITLE>Big</TITLE>");
    const std::string padding(4096, ' ');
    for (int i = 0; i < 1000 && LoopbackServer::Send(connection, padding); ++i) {
    }
  });
  SearchView view;
  RunTitleSearch("big", view, "127.0.0.1", server.PortText());
  EXPECT_EQ(view.text.PlainText(), "Title: Big\n");
}

}  // namespace
}  // namespace zemlato
