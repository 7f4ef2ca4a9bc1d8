// The partner site's list request and the reading of its reply.
#include "app/SiteList.h"

#include <algorithm>

#include "app/Markup.h"
#include "app/ProxyExchange.h"
#include "platform/Codepage.h"
#include "platform/TrimBlanks.h"

namespace zemlato {
namespace {

constexpr std::string_view kRequestBody = "query=GET_DOWNLOADABLE_ANIME&Submit=Submit";

// Shortest proxy host text taken for a host name.
constexpr std::size_t kMinProxyHostLength = 5;

}  // namespace

std::string BuildSiteListRequest(std::string_view host) {
  std::string request = "POST http://";
  request.append(host).append("/server.php HTTP/1.0\r\n");
  request.append("User-Agent: Zemlato/0.1 (tarnix07)\r\n");
  request.append("Host: ").append(host).append("\r\n");
  request.append("Accept: text/html, */*;q=0.1\r\n");
  request.append("Accept-Encoding: deflate, identity, *;q=0\r\n");
  request.append("Proxy-Connection: close\r\n");
  request.append("Content-type: application/x-www-form-urlencoded\r\n");
  // The length is counted from kRequestBody itself (42 bytes as written), so the header and the
  // body cannot disagree.
  request.append("Content-length: ").append(std::to_string(kRequestBody.size())).append("\r\n");
  request.append("\r\n");
  request.append(kRequestBody);
  request.append("\r\n\r\n");
  return request;
}

SiteListRoute ChooseSiteListRoute(std::string_view proxy_host, std::string_view proxy_port_text,
                                  std::string_view site_host) {
  const int proxy_port = PortFromText(proxy_port_text);
  // Both tests must pass. Host "proxy" (5 characters) with port text "3128" uses the proxy, while
  // host "px", or a port text that reads as 0, sends the request to the site on port 80.
  if (proxy_host.size() >= kMinProxyHostLength && proxy_port != 0)
    return {std::string(proxy_host), proxy_port};
  return {std::string(site_host), kSiteListDirectPort};
}

std::vector<int32_t> ParseAidList(std::string_view text) {
  std::vector<int32_t> aids;
  for (;;) {
    // Only the number at the start of the current entry is read. An entry whose leading value is
    // not positive adds nothing.
    const int32_t aid = LeadingInt(text);
    if (aid > 0) aids.push_back(aid);
    // Each pass drops one entry and its comma: "12, x,-3,7" yields 12 and 7. The last entry, with
    // no comma after it, ends the loop.
    std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return aids;
    text.remove_prefix(comma + 1);
  }
}

std::optional<std::vector<int32_t>> ReadSiteListReply(std::string_view reply) {
  const std::string_view marker = kSiteListMarker;
  std::size_t at = reply.find(marker);
  if (at == std::string_view::npos) return std::nullopt;
  // The +1 skips the one separator character after the marker. std::min keeps the start inside the
  // reply when the marker ends it, which leaves an empty text to parse.
  std::size_t start = std::min(reply.size(), at + marker.size() + 1);
  // At most kSiteListTextLimit characters are taken, and blanks are trimmed before the entries are
  // split.
  return ParseAidList(platform::TrimBlanks(reply.substr(start, kSiteListTextLimit)));
}

SiteListAnswer RequestSiteList(std::string_view proxy_host, std::string_view proxy_port_text,
                               std::vector<int32_t>& aids, std::string_view site_host, int seconds) {
  const SiteListRoute route = ChooseSiteListRoute(proxy_host, proxy_port_text, site_host);
  // The request line always names the site, even when the bytes go to the proxy, so the proxy
  // knows where to forward it.
  std::string reply = HttpExchange(BuildSiteListRequest(site_host), route.host, route.port, seconds);
  std::optional<std::vector<int32_t>> offered = ReadSiteListReply(reply);
  // A reply without the marker is handed back whole for the memo, and `aids` is not touched.
  if (!offered) return {std::nullopt, std::move(reply)};
  // `aids` is replaced only here, after a successful read. The report carries the new count and
  // the site's home address.
  aids = std::move(*offered);
  return {
      Message{MessageId::kSiteListOffered, {std::to_string(aids.size()), "http://" + std::string(site_host)}},
      {}};
}

}  // namespace zemlato
