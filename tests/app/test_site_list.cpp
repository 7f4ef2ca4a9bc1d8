// The partner site's list request: its exact text, the route, the reading of
// the reply, and whole requests through a loopback proxy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SiteList.h"
#include "tests/app/LoopbackServer.h"
#include "tests/support/AppFailure.h"

namespace zemlato {
namespace {

using testing::LoopbackServer;
using Aids = std::vector<int32_t>;

TEST(SiteListRequest, IsTheFixedPostWithTheAbsoluteAddress) {
  // Content-length 42 counts only "query=GET_DOWNLOADABLE_ANIME&Submit=Submit" (6 + 22 + 14
  // bytes), not the "\r\n\r\n" sent after it.
  EXPECT_EQ(BuildSiteListRequest("site.example"),
            "POST http://site.example/server.php HTTP/1.0\r\n"
            "User-Agent: Zemlato/0.1 (tarnix07)\r\n"
            "Host: site.example\r\n"
            "Accept: text/html, */*;q=0.1\r\n"
            "Accept-Encoding: deflate, identity, *;q=0\r\n"
            "Proxy-Connection: close\r\n"
            "Content-type: application/x-www-form-urlencoded\r\n"
            "Content-length: 42\r\n"
            "\r\n"
            "query=GET_DOWNLOADABLE_ANIME&Submit=Submit"
            "\r\n\r\n");
}

// Only a usable host and a positive port send the request to the proxy: "3128 (squid)" gives 3128
// from its leading digits, while "prox", an empty host, and a port of "0", "" or "port" each fall
// back to the site itself on port 80.
TEST(SiteListRequest, GoesThroughTheProxyOnlyWithAUsableHostAndPort) {
  struct Case {
    const char* host;
    const char* port;
    SiteListRoute route;
  } cases[] = {
      {"proxy", "8080", {"proxy", 8080}},          {"proxy.lan", "3128 (squid)", {"proxy.lan", 3128}},
      {"prox", "8080", {"site.example", 80}},      {"", "8080", {"site.example", 80}},
      {"proxy.lan", "0", {"site.example", 80}},    {"proxy.lan", "", {"site.example", 80}},
      {"proxy.lan", "port", {"site.example", 80}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseSiteListRoute(c.host, c.port, "site.example"), c.route)
        << '"' << c.host << "\" \"" << c.port << '"';
}

// Entries are cut at commas and read from their leading digits: "12abc 9" gives 12, "+7" is kept,
// while 0, -4, "x" and empty entries are dropped; duplicates stay.
TEST(SiteListReply, ListEntriesThatAreNotPositiveNumbersAreSkipped) {
  struct Case {
    const char* text;
    Aids aids;
  } cases[] = {
      {"101,2054, 3030", {101, 2054, 3030}},
      {"1, 2,x,3", {1, 2, 3}},
      {"", {}},
      {",,,", {}},
      {"5,5", {5, 5}},
      {"0,-4,+7", {7}},
      {"12abc 9,13\n", {12, 13}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseAidList(c.text), c.aids) << c.text;
}

// The list begins one character after "SORABANE : OK", whatever that character is; after "\r\n"
// the leftover "\n" and spaces are skipped. The marker is case-sensitive: without it the result is
// nullopt, while a marker with nothing after it gives an empty list.
TEST(SiteListReply, ListFollowsTheMarkerAndOneSeparator) {
  const std::string head = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
  struct Case {
    std::string reply;
    std::optional<Aids> aids;
  } cases[] = {
      {head + "SORABANE : OK\n101,2054, 3030", Aids{101, 2054, 3030}},
      {head + "SORABANE : OK\r\n 7,8\r\n", Aids{7, 8}},
      {"SORABANE : OK5,6", Aids{6}},  // the character after the marker is skipped
      {head + "SORABANE : OK\n", Aids{}},
      {head + "SORABANE : OK", Aids{}},
      {head + "sorabane : ok\n1,2", std::nullopt},
      {"", std::nullopt},
      {"%Error: Cannot connect to server", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadSiteListReply(c.reply), c.aids) << c.reply;
}

TEST(SiteListReply, OnlyTheFirstTenThousandCharactersAfterTheMarkerAreRead) {
  // "12345" starts three characters before the limit: only "123" is read.
  const std::string reply = "SORABANE : OK\n" + std::string(kSiteListTextLimit - 3, ',') + "12345,6";
  // The limit counts from after the separator: L-3 commas plus "123" fill it, so "45,6" is never
  // read.
  EXPECT_EQ(ReadSiteListReply(reply), Aids{123});
}

// The answer of a list script as a proxy passes it on.
std::string ScriptAnswer(const std::string& body) {
  // The marker is found after these headers, so whole HTTP replies reach ReadSiteListReply.
  return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n" + body;
}

// A proxy that reads one request and answers `reply`.
struct Proxy : testing::OneRequestServer {
  explicit Proxy(std::string reply) : OneRequestServer("", "Submit=Submit\r\n\r\n", std::move(reply)) {}
};

TEST(SiteListExchange, ReplacesTheListAndReportsItsSize) {
  // The reply lists 101 twice; all four entries replace the old {1, 2}, and the count "4" with the
  // site's address makes the message, with an empty second field on success.
  Proxy proxy(ScriptAnswer("SORABANE : OK\n101,2054, 3030,101"));
  Aids aids = {1, 2};
  const SiteListAnswer answer = RequestSiteList("127.0.0.1", proxy.PortText(), aids, "site.example");
  EXPECT_EQ(proxy.Received(), BuildSiteListRequest("site.example"));
  EXPECT_EQ(aids, (Aids{101, 2054, 3030, 101}));
  EXPECT_EQ(answer, (SiteListAnswer{Message{MessageId::kSiteListOffered, {"4", "http://site.example"}}, ""}));
}

TEST(SiteListExchange, EmptyListClearsTheAids) {
  Proxy proxy(ScriptAnswer("SORABANE : OK\n"));
  Aids aids = {1, 2};
  const SiteListAnswer answer = RequestSiteList("localhost", proxy.PortText(), aids, "site.example");
  EXPECT_EQ(aids, Aids{});
  EXPECT_EQ(answer.report, (Message{MessageId::kSiteListOffered, {"0", "http://site.example"}}));
}

TEST(SiteListExchange, FailuresShowTheReplyAndKeepTheAids) {
  const std::string page = ScriptAnswer("<html>502 Bad Gateway</html>");
  Proxy proxy(page);
  Aids aids = {1, 2};
  // A reply without the marker gives no message and hands back the whole reply, headers included,
  // for display; the aids stay as they were.
  EXPECT_EQ(RequestSiteList("127.0.0.1", proxy.PortText(), aids, "site.example"),
            (SiteListAnswer{std::nullopt, page}));
  EXPECT_EQ(aids, (Aids{1, 2}));

  std::string closed_port;
  {
    LoopbackServer gone([](int, LoopbackServer&) {});
    closed_port = gone.PortText();
  }
  EXPECT_EQ(testing::FailureOf([&] { RequestSiteList("127.0.0.1", closed_port, aids, "site.example"); }),
            Message{MessageId::kCannotConnect});
  EXPECT_EQ(aids, (Aids{1, 2}));
}

}  // namespace
}  // namespace zemlato
