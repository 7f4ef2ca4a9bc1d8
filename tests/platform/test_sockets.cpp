// The socket layer against loopback listeners made in the test itself; the
// kernel completes connections from its backlog, so no server thread is
// needed.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/Sockets.h"

namespace platform {
namespace {

// A listening loopback socket on an ephemeral port.
class Listener {
 public:
  // The port is left at zero, so bind picks a free ephemeral port, and getsockname reads that port
  // back into address. A failure is recorded but construction still completes, and the test goes
  // on.
  explicit Listener(int backlog = 4) : socket_(CreateStreamSocket()) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socket_.Handle(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(socket_.Handle(), backlog) != 0 ||
        ::getsockname(socket_.Handle(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
      ADD_FAILURE() << "cannot listen on loopback";
    port_ = ntohs(address.sin_port);
  }
  uint16_t Port() const { return port_; }
  // Takes a connection the kernel has already completed from the backlog, so it returns without a
  // server thread.
  Socket Accept() { return Socket(::accept(socket_.Handle(), nullptr, nullptr)); }
  void Close() { socket_.Close(); }

 private:
  Socket socket_;
  uint16_t port_ = 0;
};

// A client connected to `listener`, and the server's end of it.
struct Pair {
  Socket client;
  Socket server;
};

// Connects first and accepts second. After a successful connect the connection is already queued,
// so Accept does not wait.
Pair Connect(Listener& listener) {
  Pair pair{CreateStreamSocket(), Socket()};
  EXPECT_EQ(ConnectWithTimeout(pair.client, "127.0.0.1", listener.Port(), 5), 0);
  pair.server = listener.Accept();
  EXPECT_TRUE(pair.server.Valid());
  return pair;
}

// F_GETFD fails on a descriptor number that is not open, which lets the test see whether a Socket
// closed it.
bool IsOpen(int handle) { return ::fcntl(handle, F_GETFD) != -1; }

// A moved-from Socket is invalid while the handle stays open in the new owner. The handle closes
// when that owner is destroyed, or when a move assignment replaces it.
TEST(Sockets, SocketClosesItsHandleWhenDestroyedOrMovedOver) {
  int handle;
  {
    Socket socket = CreateStreamSocket();
    ASSERT_TRUE(socket.Valid());
    handle = socket.Handle();
    Socket moved(std::move(socket));
    EXPECT_FALSE(socket.Valid());
    EXPECT_TRUE(IsOpen(handle));
  }
  EXPECT_FALSE(IsOpen(handle));

  Socket target = CreateStreamSocket();
  int replaced = target.Handle();
  target = CreateStreamSocket();
  EXPECT_FALSE(IsOpen(replaced));
  EXPECT_TRUE(IsOpen(target.Handle()));
}

TEST(Sockets, ResolvesDottedAddressesAndLocalNames) {
  EXPECT_EQ(ResolveHost("127.0.0.1"), "127.0.0.1");
  EXPECT_EQ(ResolveHost("localhost"), "127.0.0.1");
  // An empty name resolves to nothing rather than to an address.
  EXPECT_EQ(ResolveHost(""), std::nullopt);
}

TEST(Sockets, ConnectLeavesTheSocketBlocking) {
  Listener listener;
  Pair pair = Connect(listener);
  // The timed connect must leave O_NONBLOCK cleared, so later reads and writes on the socket block
  // as usual.
  EXPECT_EQ(::fcntl(pair.client.Handle(), F_GETFL) & O_NONBLOCK, 0);
}

TEST(Sockets, RefusedConnectionFailsAtOnceWithItsError) {
  uint16_t port;
  {
    // The listener closes at the end of this scope, so nothing listens on the port and loopback
    // refuses at once, even with a zero timeout.
    Listener gone;
    port = gone.Port();
  }
  Socket socket = CreateStreamSocket();
  EXPECT_EQ(ConnectWithTimeout(socket, "127.0.0.1", port, 0), -1);
  EXPECT_EQ(LastSocketError(), ECONNREFUSED);
  EXPECT_NE(SocketErrorText(ECONNREFUSED).find("refused"), std::string::npos);
}

TEST(Sockets, ConnectRejectsAnAddressThatIsNotDottedText) {
  Socket socket = CreateStreamSocket();
  // ConnectWithTimeout takes only dotted text, so a name that ResolveHost accepts still fails
  // here.
  EXPECT_EQ(ConnectWithTimeout(socket, "localhost", 80, 1), -1);
  EXPECT_EQ(ConnectWithTimeout(socket, "", 80, 1), -1);
}

TEST(Sockets, ReceiveGivesDataThenZeroWhenThePeerCloses) {
  Listener listener;
  Pair pair = Connect(listener);
  ASSERT_EQ(SendSome(pair.server, "hello", 5), 5);
  char buffer[16];
  // A receive returns at most the requested size: 3 of the 5 bytes sent, then the remaining 2,
  // then 0 once the peer has closed.
  EXPECT_EQ(ReceiveWithTimeout(pair.client, buffer, 3, 1), 3);
  EXPECT_EQ(std::string(buffer, 3), "hel");
  EXPECT_EQ(ReceiveWithTimeout(pair.client, buffer, sizeof buffer, 1), 2);
  pair.server.Close();
  EXPECT_EQ(ReceiveWithTimeout(pair.client, buffer, sizeof buffer, 1), 0);
}

TEST(Sockets, ReceiveGivesMinusOneOnSilence) {
  Listener listener;
  Pair pair = Connect(listener);
  char buffer[16];
  // Silence gives -1 with a zero timeout and with a one-second one; 0 is kept for a closed peer.
  EXPECT_EQ(ReceiveWithTimeout(pair.client, buffer, sizeof buffer, 0), -1);
  EXPECT_EQ(ReceiveWithTimeout(pair.client, buffer, sizeof buffer, 1), -1);
}

TEST(Sockets, SendToAVanishedPeerFailsWithoutASignal) {
  Listener listener;
  Pair pair = Connect(listener);
  pair.server.Close();
  const std::string block(65536, 'x');
  long n = 0;
  // The first 64 KiB blocks may still be accepted into buffers. The loop keeps sending until one
  // fails, at most 100 times. Reaching the check at all means no SIGPIPE ended the process.
  for (int i = 0; i < 100 && n >= 0; ++i) n = SendSome(pair.client, block.data(), block.size());
  EXPECT_EQ(n, -1);
}

TEST(Sockets, ConnectTimesOutWhenTheListenerQueueIsFull) {
  Listener listener(0);
  // Fill the accept queue; later handshakes are left unanswered.
  std::vector<Socket> queued;
  // Nonblocking connects return at once, so their results are ignored. The sockets stay in queued
  // so that their handshakes stay pending for the rest of the test.
  for (int i = 0; i < 4; ++i) {
    queued.push_back(CreateStreamSocket());
    SetBlocking(queued.back(), false);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(listener.Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(queued.back().Handle(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  Socket socket = CreateStreamSocket();
  EXPECT_EQ(ConnectWithTimeout(socket, "127.0.0.1", listener.Port(), 1), -1);
  // An unanswered handshake runs out the one-second timeout and reports ETIMEDOUT, not a refusal.
  EXPECT_EQ(LastSocketError(), ETIMEDOUT);
}

}  // namespace
}  // namespace platform
