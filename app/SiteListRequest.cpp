// The partner site's list requested behind the progress display.
#include "app/SiteListRequest.h"

#include "app/SiteList.h"

namespace zemlato {

std::string RerequestSiteList(const SiteListSettings& settings, AidList& downloadable, IProgressDisplay& progress,
                              const std::function<void(const std::string&)>& showMemo) {
  if (showMemo) showMemo("request in progress...");
  ProgressScope scope(progress, u"Запрос списка Sorabane...");
  return RequestSiteList(settings.proxyHost, settings.proxyPortText, downloadable, settings.siteHost,
                         settings.timeoutSeconds);
}

}  // namespace zemlato
