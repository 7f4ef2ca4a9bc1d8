// A one-connection TCP server on 127.0.0.1 for exchange tests.  It listens on
// an ephemeral port and runs a script on the accepted connection in a thread
// of its own; every wait in it is bounded, so a client that misbehaves makes
// a test fail, not hang.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace zemlato::testing {

class LoopbackServer {
 public:
  // Runs `script` with the accepted connection's handle; the connection is
  // closed when the script returns.
  using Script = std::function<void(int connection, LoopbackServer& server)>;

  explicit LoopbackServer(Script script) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(listener_, 4);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (::pipe(stop_) != 0) stop_[0] = stop_[1] = -1;
    thread_ = std::thread([this, script = std::move(script)] {
      pollfd entries[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (::poll(entries, 2, kAcceptWaitMs) <= 0 || entries[0].revents == 0) return;
      int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      script(connection, *this);
      ::close(connection);
    });
  }

  // Stops waiting for a client that never came, and waits for the script.
  ~LoopbackServer() {
    if (stop_[1] >= 0) (void)!::write(stop_[1], "x", 1);
    Join();
    ::close(listener_);
    ::close(stop_[0]);
    ::close(stop_[1]);
  }

  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return port_; }
  std::string PortText() const { return std::to_string(port_); }

  // Waits for the script to end.
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

  // What the script has read from the client; call after Join().
  const std::string& Received() const { return received_; }

  // Script steps.

  // Sends all of `text`; stops quietly when the client has gone.
  static bool Send(int connection, std::string_view text) {
    while (!text.empty()) {
      ssize_t n = ::send(connection, text.data(), text.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Reads into Received() until it ends with `end`, the client closes, or
  // nothing comes for `silence_ms`.
  void ReadUntil(int connection, std::string_view end, int silence_ms = kReadWaitMs) {
    char chunk[4096];
    while (!std::string_view(received_).ends_with(end)) {
      pollfd entry{connection, POLLIN, 0};
      if (::poll(&entry, 1, silence_ms) != 1) return;
      ssize_t n = ::recv(connection, chunk, sizeof chunk, 0);
      if (n <= 0) return;
      received_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Keeps the connection open, saying nothing, until the client closes it.
  void WaitForClose(int connection) { ReadUntil(connection, "\x01never\x02", kIdleWaitMs); }

 private:
  static constexpr int kAcceptWaitMs = 20000;
  static constexpr int kReadWaitMs = 3000;
  static constexpr int kIdleWaitMs = 20000;

  int listener_ = -1;
  int stop_[2] = {-1, -1};
  int port_ = 0;
  std::string received_;
  std::thread thread_;
};

// A server for one plain exchange: it sends `greeting` (when not empty),
// reads the request up to `requestEnd` and answers `reply`.
class OneRequestServer {
 public:
  OneRequestServer(std::string greeting, std::string requestEnd, std::string reply)
      : server_([greeting = std::move(greeting), requestEnd = std::move(requestEnd), reply = std::move(reply)](
                    int connection, LoopbackServer& self) {
          if (!greeting.empty()) LoopbackServer::Send(connection, greeting);
          self.ReadUntil(connection, requestEnd);
          LoopbackServer::Send(connection, reply);
        }) {}

  std::string PortText() const { return server_.PortText(); }
  // The request as read; waits for the exchange to end.
  std::string Received() {
    server_.Join();
    return server_.Received();
  }

 private:
  LoopbackServer server_;
};

}  // namespace zemlato::testing
