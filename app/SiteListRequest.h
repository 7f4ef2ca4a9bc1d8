// The "Rerequest Sorabane" operation of the online tab: asks the partner
// site for the titles it offers, directly or through the user's proxy,
// behind the progress display, and refills the catalogue's list of
// downloadable AIDs from a good reply.
#pragma once

#include <functional>
#include <string>

#include "app/AidMarks.h"
#include "app/Progress.h"
#include "app/ProxyExchange.h"
#include "app/ServiceHosts.h"

namespace zemlato {

// The proxy fields of the online tab and where the list comes from.
struct SiteListSettings {
  std::string proxyHost;              // empty at start
  std::string proxyPortText = "8080";
  std::string siteHost = kPartnerSiteHost;
  int timeoutSeconds = kExchangeTimeoutSeconds;  // silence that ends the reply
};

// The one-line memo shows "request in progress..." (through `showMemo`) and
// the progress display "Запрос списка Sorabane..." while the request runs
// (RequestSiteList).  A reply with the list replaces `downloadable`; any
// other outcome leaves it as it was.  Returns the memo's final text: the
// count report, the reply as received, or "%" and an error text.
std::string RerequestSiteList(const SiteListSettings& settings, AidList& downloadable, IProgressDisplay& progress,
                              const std::function<void(const std::string&)>& showMemo = {});

}  // namespace zemlato
