// The socket exchanges against loopback servers started by each test: a
// server that answers and closes, one that answers and stays open, one that
// sends more than the reply can hold, and hosts that cannot be reached.
#include <dirent.h>
#include <gtest/gtest.h>

#include <string>

#include "app/ProxyExchange.h"
#include "tests/app/LoopbackServer.h"
#include "tests/support/AppFailure.h"

namespace zemlato {
namespace {

using testing::LoopbackServer;

// Open file handles of this process, to see that failures leave no socket.
int OpenHandles() {
  // readdir also returns the "." and ".." entries and the handle opened for this listing, so only
  // the difference between two counts means anything.
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir) != nullptr) ++count;
    ::closedir(dir);
  }
  return count;
}

// A port on which nothing listens.
int ClosedPort() {
  // The server lives only inside this call, so the returned port belongs to a server that is
  // already destroyed.
  LoopbackServer server([](int, LoopbackServer&) {});
  return server.Port();
}

// Leading spaces are skipped and reading stops at the first non-digit, but only the first
// kFieldTextLimit characters are read. With kFieldTextLimit-1 spaces, that window ends on the "1"
// of "12", giving 1. With kFieldTextLimit spaces, no digit is left in the window, giving 0.
TEST(FieldText, PortTextIsTheNumberAtTheStartOfTheFieldsFirstCharacters) {
  EXPECT_EQ(PortFromText("3000"), 3000);
  EXPECT_EQ(PortFromText("8080abc"), 8080);
  EXPECT_EQ(PortFromText(""), 0);
  EXPECT_EQ(PortFromText(std::string(kFieldTextLimit - 1, ' ') + "12"), 1);
  EXPECT_EQ(PortFromText(std::string(kFieldTextLimit, ' ') + "12"), 0);
}

TEST(HttpExchange, SendsTheRequestAndReturnsTheWholeReply) {
  const std::string request = "POST http://site/x HTTP/1.0\r\nHost: site\r\n\r\nbody\r\n\r\n";
  const std::string reply = "HTTP/1.0 200 OK\r\nContent-type: text/plain\r\n\r\nline 1\nline 2";
  // The server answers only after reading the whole body, so the entire request must arrive before
  // the reply is sent.
  LoopbackServer server([&](int connection, LoopbackServer& self) {
    self.ReadUntil(connection, "body\r\n\r\n");
    LoopbackServer::Send(connection, reply);
  });
  EXPECT_EQ(HttpExchange(request, "127.0.0.1", server.Port()), reply);
  // Join comes before Received, so the server thread has finished recording what it read.
  server.Join();
  EXPECT_EQ(server.Received(), request);
}

TEST(HttpExchange, ReplyIsCompleteAfterFiveSecondsOfSilence) {
  LoopbackServer server([](int connection, LoopbackServer& self) {
    self.ReadUntil(connection, "\r\n\r\n");
    LoopbackServer::Send(connection, "HTTP/1.0 200 OK\r\n\r\nkept open");
    // The connection stays open after the reply, so the exchange can end only through silence, not
    // through a close.
    self.WaitForClose(connection);
  });
  EXPECT_EQ(HttpExchange("GET / HTTP/1.0\r\n\r\n", "localhost", server.Port()),
            "HTTP/1.0 200 OK\r\n\r\nkept open");
}

TEST(HttpExchange, LongReplyIsCutAtTheReplyCapacity) {
  // The server never stops; reading ends at the capacity, not at silence.
  LoopbackServer server([](int connection, LoopbackServer& self) {
    self.ReadUntil(connection, "\r\n\r\n");
    const std::string block(4096, 'z');
    // Up to 1000 blocks of 4096 bytes are sent, stopping early once a Send fails.
    for (int i = 0; i < 1000 && LoopbackServer::Send(connection, block); ++i) {
    }
  });
  std::string reply = HttpExchange("GET / HTTP/1.0\r\n\r\n", "127.0.0.1", server.Port());
  EXPECT_EQ(reply, std::string(kHttpReplyCapacity, 'z'));
}

TEST(HttpExchange, ServerThatClosesAtOnceGivesAnEmptyReply) {
  LoopbackServer server([](int, LoopbackServer&) {});
  // A server that closes without sending anything gives an empty string, not an error.
  EXPECT_EQ(HttpExchange("GET / HTTP/1.0\r\n\r\n", "127.0.0.1", server.Port()), "");
}

TEST(HttpExchange, UnreachableTargetsGiveTheConnectErrorAndLeaveNoSocket) {
  struct Case {
    const char* host;
    int port;
  } cases[] = {
      {"127.0.0.1", ClosedPort()},  // refused
      {"", 80},                     // cannot be resolved
      {"127.0.0.1", 0},             // no such port
      {"127.0.0.1", 65536 + 80},    // beyond the port range
  };
  // The handle count must match after all four failures, so no failed attempt may leave a socket
  // open.
  const int before = OpenHandles();
  for (const Case& c : cases)
    EXPECT_EQ(testing::FailureOf([&] { HttpExchange("GET / HTTP/1.0\r\n\r\n", c.host, c.port); }),
              Message{MessageId::kCannotConnect})
        << c.host << ':' << c.port;
  EXPECT_EQ(OpenHandles(), before);
}

TEST(SearchServerConnection, ReadsAGreetingOfAtMost127Bytes) {
  struct Case {
    std::string greeting;
    std::string kept;
  } cases[] = {
      {"WELCOME", "WELCOME"},
      {std::string(200, 'g'), std::string(kGreetingLimit, 'g')},
  };
  // Each case starts its own server. The 200-byte greeting is cut to kGreetingLimit bytes.
  for (const Case& c : cases) {
    LoopbackServer server([&](int connection, LoopbackServer& self) {
      LoopbackServer::Send(connection, c.greeting);
      self.ReadUntil(connection, "end");
    });
    std::string greeting;
    // The port text carries a trailing "x", and the connection still succeeds.
    platform::Socket socket = ConnectToSearchServer(greeting, "127.0.0.1", server.PortText() + "x");
    ASSERT_TRUE(socket.Valid());
    EXPECT_EQ(greeting, c.kept);
    // The server's ReadUntil waits for "end", so Join below returns only after this text has been
    // sent.
    SendAll(socket, "query end");
    socket.Close();
    server.Join();
    EXPECT_EQ(server.Received(), "query end");
  }
}

TEST(SearchServerConnection, FailureThrowsTheConnectErrorAndLeavesNoSocket) {
  const int before = OpenHandles();
  std::string greeting;
  EXPECT_EQ(
      testing::FailureOf([&] { ConnectToSearchServer(greeting, "127.0.0.1", std::to_string(ClosedPort())); }),
      Message{MessageId::kCannotConnect});
  // The failed connect must close the socket it opened before throwing.
  EXPECT_EQ(OpenHandles(), before);
}

}  // namespace
}  // namespace zemlato
