// The partner site's list requested behind the progress display.
#include "app/SiteListRequest.h"

namespace zemlato {

SiteListAnswer RerequestSiteList(const SiteListSettings& settings, AidList& downloadable,
                                 IProgressDisplay& progress,
                                 const std::function<void(const Message&)>& showMemo) {
  // The memo callback is optional. An empty std::function is skipped, because calling it would
  // throw std::bad_function_call.
  if (showMemo) showMemo({MessageId::kRequestInProgress});
  // This local lasts until the function returns or throws, so it spans the whole exchange.
  ProgressScope scope(progress, {MessageId::kRequestingSiteList});
  return RequestSiteList(settings.proxyHost, settings.proxyPortText, downloadable, settings.siteHost,
                         settings.timeoutSeconds);
}

}  // namespace zemlato
