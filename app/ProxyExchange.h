// The request exchanges of the online features over plain TCP sockets:
// sending a whole buffer, receiving until the peer closes or falls silent,
// connecting to the greeting title-search server, and the one-shot HTTP
// exchange that sends a prebuilt request to a proxy or a web server and
// returns the raw reply.  Everything blocks the caller, bounded by 5-second
// time-outs; a failure throws AppError (kCannotCreateSocket, kCannotConnect,
// kCannotSend).  The host's sockets need no library start-up, so there is
// no start-up failure to report.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Sockets.h"

namespace zemlato {

// Seconds allowed for a connection to complete and for each silence while
// receiving.
inline constexpr int kExchangeTimeoutSeconds = 5;

// Longest host or port text read from a field of the online tab.
inline constexpr std::size_t kFieldTextLimit = 127;

// Longest greeting kept from the search server.
inline constexpr std::size_t kGreetingLimit = 127;

// Most bytes asked of one receive.
inline constexpr std::size_t kReceiveChunk = 1023;

// Most reply bytes kept by HttpExchange; the rest is not read.
inline constexpr std::size_t kHttpReplyCapacity = 5000;

// The port number a port field's text stands for: the leading number of its
// first kFieldTextLimit characters ("8080abc" gives 8080, "" gives 0).
int PortFromText(std::string_view text);

// Sends all of `data`, one send after another.  Throws AppError
// kCannotSend when a send fails.
void SendAll(const platform::Socket& socket, std::string_view data);

// Receives until the peer closes the connection, stays silent for `seconds`,
// or `buffer` holds `capacity` bytes; received bytes are appended to
// `buffer` (which is never grown past `capacity`).  Returns the bytes
// appended.
std::size_t ReceiveAll(const platform::Socket& socket, std::string& buffer, std::size_t capacity,
                       int seconds);

// Makes a socket and connects it to `host` (a name or dotted IPv4 address;
// only its first kFieldTextLimit characters count) and `port`, waiting at
// most kExchangeTimeoutSeconds.  Returns the connected socket; throws
// AppError kCannotCreateSocket or kCannotConnect, closing what it opened
// (an unresolvable host or a port outside 1..65535 cannot connect).
platform::Socket ConnectToHost(std::string_view host, int port);

// Connects to the title search server at `host` and the port of `port_text`
// and reads its greeting (at most kGreetingLimit bytes, waiting at most
// kExchangeTimeoutSeconds; `greeting` is empty when none came).  Returns
// the socket; throws as ConnectToHost.
platform::Socket ConnectToSearchServer(std::string& greeting, std::string_view host,
                                       std::string_view port_text);

// Sends the complete `request` to `host`:`port` and returns all that comes
// back (at most kHttpReplyCapacity bytes) until the peer closes or stays
// silent for `seconds`: status line, headers and body as received.  Throws
// as ConnectToHost and SendAll.
std::string HttpExchange(std::string_view request, std::string_view host, int port,
                         int seconds = kExchangeTimeoutSeconds);

}  // namespace zemlato
