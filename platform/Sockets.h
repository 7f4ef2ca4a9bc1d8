// A thin blocking layer over the host's TCP sockets for the catalogue's
// online exchanges: IPv4 stream sockets that close themselves, host-name
// resolution, connecting and receiving with time-outs, plain sends, and the
// last socket error with its text.  Failures are reported the C way (-1 or
// an invalid socket); nothing here throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An owned socket handle.  The destructor closes it, so a socket cannot leak
// on an early return.  Move-only; a default-constructed Socket is invalid.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int handle) : handle_(handle) {}
  ~Socket() { Close(); }
  Socket(Socket&& other) noexcept : handle_(other.Release()) {}
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  bool Valid() const { return handle_ >= 0; }
  int Handle() const { return handle_; }

  // Closes the handle (if any); the Socket becomes invalid.
  void Close();

  // Gives up ownership and returns the handle; the Socket becomes invalid.
  int Release();

 private:
  int handle_ = -1;
};

// A new IPv4 TCP stream socket, or an invalid Socket when none can be made.
Socket CreateStreamSocket();

// The dotted IPv4 text ("a.b.c.d") of the first IPv4 address of `host` (a
// name or a dotted address), or nothing when it cannot be resolved.
std::optional<std::string> ResolveHost(std::string_view host);

// Switches the socket between blocking and non-blocking mode.  Returns 0, or
// -1 on failure.
int SetBlocking(const Socket& socket, bool blocking);

// Connects `socket` to `ipv4` (dotted text) and `port`, waiting at most
// `seconds` (no limit when 0).  The socket is left in blocking mode.
// Returns 0 when connected, -1 when the address is not dotted IPv4 text, the
// connection is refused or fails, or the time runs out (the last socket
// error is then ETIMEDOUT).
int ConnectWithTimeout(const Socket& socket, std::string_view ipv4, uint16_t port, int seconds);

// Waits at most `seconds` (0: do not wait) for data or the peer's close, then
// makes one receive of at most `size` bytes into `buffer`.  Returns the bytes
// received, 0 when the peer closed the connection, or -1 on silence for the
// whole time or on an error.
long ReceiveWithTimeout(const Socket& socket, char* buffer, std::size_t size, int seconds);

// One send of at most `length` bytes.  Returns the bytes the system took, or
// -1 on an error.  A peer that has gone away gives -1, never a signal.
long SendSome(const Socket& socket, const char* data, std::size_t length);

// The error code of the last failed socket call on this thread (errno).
int LastSocketError();

// A readable text for a socket error code, e.g. "Connection refused".
std::string SocketErrorText(int code);

}  // namespace platform
