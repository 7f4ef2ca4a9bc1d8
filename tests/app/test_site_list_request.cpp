// "Rerequest Sorabane" behind the progress display, through a loopback
// proxy: a good list, a peer that closes at once, one that stalls after part
// of its reply, and one that sends garbage.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/SiteList.h"
#include "app/SiteListRequest.h"
#include "tests/app/LoopbackServer.h"
#include "tests/support/PersonalListTables.h"

namespace zemlato {
namespace {

using testing::LoopbackServer;
using Aids = std::vector<int32_t>;

// Status line and header of an HTTP/1.0 reply, ending in the blank line; the list text follows as
// the body, so a reply only parses as a list when it starts with this.
const std::string kReplyHead = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";

// What a request showed in the memo while it ran, and how it ended.
struct Outcome {
  // Each text the request handed to the memo callback, in the order it came.
  std::vector<Message> memo;
  SiteListAnswer answer;
  // Set only when RerequestSiteList threw AppError; the answer then stays as a default
  // SiteListAnswer.
  std::optional<Message> failure;
};

// Runs the request through a loopback proxy playing `script`.
Outcome Rerequest(const LoopbackServer::Script& script, Aids& aids, testing::RecordingProgress& progress) {
  // The proxy lives only for this call, and its port goes into the settings so the request reaches
  // the script.
  LoopbackServer proxy(script);
  SiteListSettings settings;
  settings.proxyHost = "127.0.0.1";
  settings.proxyPortText = proxy.PortText();
  settings.siteHost = "site.example";
  // One second keeps the stalling cases short, since they end only at the time-out.
  settings.timeoutSeconds = 1;
  Outcome outcome;
  try {
    outcome.answer = RerequestSiteList(settings, aids, progress,
                                       [&](const Message& text) { outcome.memo.push_back(text); });
  } catch (const AppError& error) {
    outcome.failure = error.Content();
  }
  return outcome;
}

// Reads the whole request, then answers `reply` and closes.
LoopbackServer::Script Answer(std::string reply) {
  return [reply = std::move(reply)](int connection, LoopbackServer& self) {
    // The request ends with the "Submit=Submit" line and a blank line, so waiting for them keeps
    // the reply from being sent before the whole request is in.
    self.ReadUntil(connection, "Submit=Submit\r\n\r\n");
    LoopbackServer::Send(connection, reply);
  };
}

TEST(RerequestSiteList, GoodReplyReplacesTheListBehindTheProgressDisplay) {
  Aids aids = {1, 2};
  testing::RecordingProgress progress;
  // The space before 3030 is accepted, so three AIDs come back and the report shows "3".
  const Outcome outcome = Rerequest(Answer(kReplyHead + "SORABANE : OK\n101,2054, 3030"), aids, progress);
  EXPECT_EQ(outcome.memo, std::vector<Message>{{MessageId::kRequestInProgress}});
  EXPECT_EQ(outcome.answer.report, (Message{MessageId::kSiteListOffered, {"3", "http://site.example"}}));
  EXPECT_EQ(outcome.failure, std::nullopt);
  // The list is replaced whole: 1 and 2 are gone.
  EXPECT_EQ(aids, (Aids{101, 2054, 3030}));
  EXPECT_EQ(progress.texts, std::vector<Message>{{MessageId::kRequestingSiteList}});
  EXPECT_EQ(progress.shown, 1);
  EXPECT_EQ(progress.hidden, 1);
}

TEST(RerequestSiteList, PeersThatMisbehaveLeaveTheListAsItWas) {
  // The string starts with a NUL byte, so its length comes from sizeof, minus the terminator,
  // rather than from the first zero.
  static const char kGarbage[] = "\x00\xFF\x01<html>SORABANE : NO</html>\x7F";
  const std::string garbage(kGarbage, sizeof kGarbage - 1);
  struct Case {
    const char* name;
    LoopbackServer::Script script;
    std::optional<std::string> reply;  // nothing: the reply or a send failure
  };
  const Case cases[] = {
      {"closes at once", [](int, LoopbackServer&) {}, std::nullopt},
      {"closes after the request", Answer(""), ""},
      {"garbage", Answer(garbage), garbage},
      {"stalls without a word",
       [](int connection, LoopbackServer& self) { self.WaitForClose(connection); }, ""},
  };
  for (const Case& c : cases) {
    Aids aids = {1, 2};
    testing::RecordingProgress progress;
    const Outcome outcome = Rerequest(c.script, aids, progress);
    // Here answer.reply holds the body bytes the peer sent, with no header, even when they are not
    // a list.
    if (c.reply) {
      EXPECT_EQ(outcome.answer.reply, *c.reply) << c.name;
      EXPECT_EQ(outcome.failure, std::nullopt) << c.name;
    } else if (outcome.failure) {
      EXPECT_EQ(*outcome.failure, Message{MessageId::kCannotSend}) << c.name;
    }
    EXPECT_EQ(outcome.answer.report, std::nullopt) << c.name;
    // Whatever happened, the list keeps its old AIDs and the display is hidden once.
    EXPECT_EQ(aids, (Aids{1, 2})) << c.name;
    EXPECT_EQ(progress.hidden, 1) << c.name;
  }
}

TEST(RerequestSiteList, ReplyThatStallsAfterTheListEndsAtTheTimeOut) {
  Aids aids;
  testing::RecordingProgress progress;
  const Outcome outcome = Rerequest(
      [](int connection, LoopbackServer& self) {
        self.ReadUntil(connection, "Submit=Submit\r\n\r\n");
        // Of "5,x,-3,0,6" only 5 and 6 are kept, so the report counts 2.
        LoopbackServer::Send(connection, kReplyHead + "SORABANE : OK\n5,x,-3,0,6");
        // Keeping the connection open makes the request end at the time-out, yet what already
        // arrived is still used.
        self.WaitForClose(connection);
      },
      aids, progress);
  EXPECT_EQ(aids, (Aids{5, 6}));
  EXPECT_EQ(outcome.answer.report, (Message{MessageId::kSiteListOffered, {"2", "http://site.example"}}));
}

}  // namespace
}  // namespace zemlato
