// POSIX implementation of the blocking socket layer.  Waits use poll, which
// has no limit on handle values (a select set would overrun past
// FD_SETSIZE), and are resumed with the remaining time when a signal
// interrupts them.
#include "platform/Sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Polls one handle for `events` for at most `seconds` (-1: no limit).
// Returns the revents seen, 0 on time-out, or -1 on error.
int PollFor(int handle, short events, int seconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds < 0 ? 0 : seconds);
  for (;;) {
    int wait_ms = -1;
    if (seconds >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      wait_ms = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    pollfd entry{handle, events, 0};
    int n = ::poll(&entry, 1, wait_ms);
    if (n > 0) return entry.revents;
    if (n == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

}  // namespace

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.Release();
  }
  return *this;
}

void Socket::Close() {
  if (handle_ >= 0) ::close(handle_);
  handle_ = -1;
}

int Socket::Release() {
  int handle = handle_;
  handle_ = -1;
  return handle;
}

Socket CreateStreamSocket() { return Socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)); }

std::optional<std::string> ResolveHost(std::string_view host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(std::string(host).c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
    return std::nullopt;
  char text[INET_ADDRSTRLEN] = {};
  const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  const bool ok = ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
  ::freeaddrinfo(found);
  if (!ok) return std::nullopt;
  return std::string(text);
}

int SetBlocking(const Socket& socket, bool blocking) {
  int flags = ::fcntl(socket.Handle(), F_GETFL, 0);
  if (flags < 0) return -1;
  flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  return ::fcntl(socket.Handle(), F_SETFL, flags) < 0 ? -1 : 0;
}

int ConnectWithTimeout(const Socket& socket, std::string_view ipv4, uint16_t port, int seconds) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  if (::inet_pton(AF_INET, std::string(ipv4).c_str(), &address.sin_addr) != 1) {
    errno = EINVAL;
    return -1;
  }
  if (SetBlocking(socket, false) != 0) return -1;
  if (::connect(socket.Handle(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EINPROGRESS && errno != EINTR) return -1;
    int seen = PollFor(socket.Handle(), POLLIN | POLLOUT, seconds == 0 ? -1 : seconds);
    if (seen == 0) {
      errno = ETIMEDOUT;
      return -1;
    }
    if (seen < 0) return -1;
    // The wait ends for a failed connection too; its outcome is in SO_ERROR.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket.Handle(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) return -1;
    if (error != 0) {
      errno = error;
      return -1;
    }
  }
  return SetBlocking(socket, true);
}

long ReceiveWithTimeout(const Socket& socket, char* buffer, std::size_t size, int seconds) {
  int seen = PollFor(socket.Handle(), POLLIN, seconds < 0 ? 0 : seconds);
  if (seen <= 0) return -1;
  for (;;) {
    ssize_t n = ::recv(socket.Handle(), buffer, size, 0);
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

long SendSome(const Socket& socket, const char* data, std::size_t length) {
  for (;;) {
    ssize_t n = ::send(socket.Handle(), data, length, MSG_NOSIGNAL);
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

int LastSocketError() { return errno; }

std::string SocketErrorText(int code) {
  char text[256] = {};
  // GNU strerror_r returns the text, which may or may not be `text`.
  return ::strerror_r(code, text, sizeof text);
}

}  // namespace platform
