// "Rerequest Sorabane" behind the progress display, through a loopback
// proxy: a good list, a peer that closes at once, one that stalls after part
// of its reply, and one that sends garbage.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/SiteList.h"
#include "app/SiteListRequest.h"
#include "platform/Codepage.h"
#include "tests/app/LoopbackServer.h"
#include "tests/support/PersonalListTables.h"

namespace zemlato {
namespace {

using testing::LoopbackServer;
using Aids = std::vector<int32_t>;

const std::string kReplyHead = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";

// Runs the request through a loopback proxy playing `script`; returns the
// memo texts shown, the last being the final one.
std::vector<std::string> Rerequest(const LoopbackServer::Script& script, Aids& aids,
                                   testing::RecordingProgress& progress) {
  LoopbackServer proxy(script);
  SiteListSettings settings;
  settings.proxyHost = "127.0.0.1";
  settings.proxyPortText = proxy.PortText();
  settings.siteHost = "site.example";
  settings.timeoutSeconds = 1;
  std::vector<std::string> memo;
  std::string last = RerequestSiteList(settings, aids, progress, [&](const std::string& text) { memo.push_back(text); });
  memo.push_back(last);
  return memo;
}

// Reads the whole request, then answers `reply` and closes.
LoopbackServer::Script Answer(std::string reply) {
  return [reply = std::move(reply)](int connection, LoopbackServer& self) {
    self.ReadUntil(connection, "Submit=Submit\r\n\r\n");
    LoopbackServer::Send(connection, reply);
  };
}

TEST(RerequestSiteList, GoodReplyReplacesTheListBehindTheProgressDisplay) {
  Aids aids = {1, 2};
  testing::RecordingProgress progress;
  const std::vector<std::string> memo = Rerequest(Answer(kReplyHead + "SORABANE : OK\n101,2054, 3030"), aids, progress);
  ASSERT_EQ(memo.size(), 2u);
  EXPECT_EQ(memo[0], "request in progress...");
  EXPECT_EQ(platform::Win1251ToUtf8(memo[1]), "3 заголовков доступно для скачивания, на http://site.example");
  EXPECT_EQ(aids, (Aids{101, 2054, 3030}));
  EXPECT_EQ(progress.texts, std::vector<std::u16string>{u"Запрос списка Sorabane..."});
  EXPECT_EQ(progress.shown, 1);
  EXPECT_EQ(progress.hidden, 1);
}

TEST(RerequestSiteList, PeersThatMisbehaveLeaveTheListAsItWas) {
  static const char kGarbage[] = "\x00\xFF\x01<html>SORABANE : NO</html>\x7F";
  const std::string garbage(kGarbage, sizeof kGarbage - 1);
  struct Case {
    const char* name;
    LoopbackServer::Script script;
    std::optional<std::string> memo;  // nothing: the reply or a send error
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
    const std::vector<std::string> memo = Rerequest(c.script, aids, progress);
    if (c.memo) {
      EXPECT_EQ(memo.back(), *c.memo) << c.name;
    }
    EXPECT_EQ(memo.back().find(kSiteListMarker), std::string::npos) << c.name;
    EXPECT_EQ(aids, (Aids{1, 2})) << c.name;
    EXPECT_EQ(progress.hidden, 1) << c.name;
  }
}

TEST(RerequestSiteList, ReplyThatStallsAfterTheListEndsAtTheTimeOut) {
  Aids aids;
  testing::RecordingProgress progress;
  const std::vector<std::string> memo = Rerequest(
      [](int connection, LoopbackServer& self) {
        self.ReadUntil(connection, "Submit=Submit\r\n\r\n");
        LoopbackServer::Send(connection, kReplyHead + "SORABANE : OK\n5,x,-3,0,6");
        self.WaitForClose(connection);
      },
      aids, progress);
  EXPECT_EQ(aids, (Aids{5, 6}));
  EXPECT_TRUE(memo.back().starts_with("2 ")) << memo.back();
}

}  // namespace
}  // namespace zemlato
