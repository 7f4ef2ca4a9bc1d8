// The "Rerequest Sorabane" operation of the online tab: asks the partner
// site for the titles it offers, directly or through the user's proxy,
// behind the progress display, and refills the catalogue's list of
// downloadable AIDs from a good reply.
#pragma once

#include <functional>
#include <string>

#include "app/AidMarks.h"
#include "app/Progress.h"
#include "app/ServiceHosts.h"
#include "app/SiteList.h"

namespace zemlato {

// The proxy fields of the online tab and where the list comes from.
struct SiteListSettings {
  std::string proxyHost;              // empty at start
  std::string proxyPortText = "8080";
  std::string siteHost = kPartnerSiteHost;
  int timeoutSeconds = kExchangeTimeoutSeconds;  // silence that ends the reply
};

// The one-line memo shows kRequestInProgress (through `showMemo`) and the
// progress display kRequestingSiteList while the request runs
// (RequestSiteList).  A reply with the list replaces `downloadable`; any
// other outcome leaves it as it was.  Returns what the memo shows at the
// end; the exchange's failures throw (HttpExchange).
SiteListAnswer RerequestSiteList(const SiteListSettings& settings, AidList& downloadable,
                                 IProgressDisplay& progress,
                                 const std::function<void(const Message&)>& showMemo = {});

}  // namespace zemlato
