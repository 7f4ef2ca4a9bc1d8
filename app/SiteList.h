// The partner site's list of downloadable titles: the fixed HTTP request for
// it, the choice between the user's proxy and the site itself, the reading
// of the AIDs from the reply, and the one-line report of the outcome.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Messages.h"
#include "app/ProxyExchange.h"
#include "app/ServiceHosts.h"

namespace zemlato {

// The reply line that introduces the list, and the most list characters read
// after it.
inline constexpr const char* kSiteListMarker = "SORABANE : OK";
inline constexpr std::size_t kSiteListTextLimit = 10000;

// Port of the partner site when no proxy is used.
inline constexpr int kSiteListDirectPort = 80;

// The complete POST request for the list, addressed to the site `host` by
// its absolute address so that a proxy and the site itself both accept it.
std::string BuildSiteListRequest(std::string_view host = kPartnerSiteHost);

// Where a request goes.
struct SiteListRoute {
  std::string host;
  int port = 0;

  bool operator==(const SiteListRoute&) const = default;
};

// The proxy when its host text has at least 5 characters and its port text
// starts with a number other than 0; otherwise the site `site_host` on port
// 80.
SiteListRoute ChooseSiteListRoute(std::string_view proxy_host, std::string_view proxy_port_text,
                                  std::string_view site_host = kPartnerSiteHost);

// The AIDs of a comma-separated list: each entry's leading number (blanks and
// a sign allowed); entries that are not positive numbers are skipped,
// duplicates kept.
std::vector<int32_t> ParseAidList(std::string_view text);

// The AIDs a reply of the list script offers, read from the first
// kSiteListTextLimit characters after the marker and the one separator
// character that follows it; nothing when the reply lacks the marker.
std::optional<std::vector<int32_t>> ReadSiteListReply(std::string_view reply);

// What the list request gave: a report of the list taken, or the reply as
// received when it holds no list.
struct SiteListAnswer {
  // kSiteListOffered {count, "http://" + site host} when the list was read.
  std::optional<Message> report;
  // The reply as received (Windows-1251) when it held no list.
  std::string reply;

  bool operator==(const SiteListAnswer&) const = default;
};

// Asks for the list through `proxy_host`:`proxy_port_text` or straight from
// the site `site_host` (see ChooseSiteListRoute).  On success `aids` is
// replaced by the list and the answer is its report; otherwise `aids` is
// left as it was and the answer is the reply.  The exchange's failures
// throw (HttpExchange), leaving `aids` as it was.  The reply is complete
// once the peer has been silent for `seconds`.
SiteListAnswer RequestSiteList(std::string_view proxy_host, std::string_view proxy_port_text,
                               std::vector<int32_t>& aids, std::string_view site_host = kPartnerSiteHost,
                               int seconds = kExchangeTimeoutSeconds);

}  // namespace zemlato
