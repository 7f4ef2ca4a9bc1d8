// Request exchanges over the platform socket layer.  Sockets are owned by
// platform::Socket, so every failure path closes what it opened.
#include "app/ProxyExchange.h"

#include <algorithm>

#include "app/Markup.h"
#include "app/Messages.h"

namespace zemlato {

// LeadingInt only sees the first 127 characters of the field text.
int PortFromText(std::string_view text) { return LeadingInt(text.substr(0, kFieldTextLimit)); }

void SendAll(const platform::Socket& socket, std::string_view data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // A send may take only part of what is offered; the loop goes on from offset `sent`. For
    // example, 3000 bytes sent 1024 at a time take three sends.
    long n = platform::SendSome(socket, data.data() + sent, data.size() - sent);
    if (n < 0) throw AppError(MessageId::kCannotSend);
    sent += static_cast<std::size_t>(n);
  }
}

std::size_t ReceiveAll(const platform::Socket& socket, std::string& buffer, std::size_t capacity,
                       int seconds) {
  // `total` counts only the bytes of this call, while the loop limit uses the buffer's whole size,
  // so text already in `buffer` counts against `capacity`.
  std::size_t total = 0;
  char chunk[kReceiveChunk];
  while (buffer.size() < capacity) {
    // With capacity 5000 and 4500 bytes held, this asks for min(1023, 500) = 500 bytes, so the
    // buffer never grows past capacity.
    std::size_t ask = std::min(kReceiveChunk, capacity - buffer.size());
    long n = platform::ReceiveWithTimeout(socket, chunk, ask, seconds);
    // A result of zero or less ends receiving without an error; the bytes received so far are
    // kept.
    if (n <= 0) break;
    buffer.append(chunk, static_cast<std::size_t>(n));
    total += static_cast<std::size_t>(n);
  }
  return total;
}

platform::Socket ConnectToHost(std::string_view host, int port) {
  platform::Socket socket = platform::CreateStreamSocket();
  if (!socket.Valid()) throw AppError(MessageId::kCannotCreateSocket);
  std::optional<std::string> address = platform::ResolveHost(host.substr(0, kFieldTextLimit));
  // The address is resolved before the port is checked. No address, a port outside 1..65535 or a
  // failed connect all give kCannotConnect, and the range check keeps the uint16_t cast exact.
  if (!address || port <= 0 || port > 65535 ||
      platform::ConnectWithTimeout(socket, *address, static_cast<uint16_t>(port), kExchangeTimeoutSeconds) !=
          0)
    throw AppError(MessageId::kCannotConnect);
  return socket;
}

platform::Socket ConnectToSearchServer(std::string& greeting, std::string_view host,
                                       std::string_view port_text) {
  platform::Socket socket = ConnectToHost(host, PortFromText(port_text));
  char received[kGreetingLimit];
  long n = platform::ReceiveWithTimeout(socket, received, kGreetingLimit, kExchangeTimeoutSeconds);
  // A receive that fails or gives nothing leaves an empty greeting, and the socket is returned
  // anyway.
  greeting.assign(received, n > 0 ? static_cast<std::size_t>(n) : 0);
  return socket;
}

std::string HttpExchange(std::string_view request, std::string_view host, int port, int seconds) {
  platform::Socket socket = ConnectToHost(host, port);
  SendAll(socket, request);
  std::string reply;
  // ReceiveAll's count is not needed: the reply's size is the number of bytes received, and the
  // reply is empty when nothing came.
  ReceiveAll(socket, reply, kHttpReplyCapacity, seconds);
  return reply;
}

}  // namespace zemlato
