// Addresses of the outside services the online features talk to: the title
// search server with its home page, and the partner site that publishes the
// list of titles it offers for download.  Kept together so that a moved
// service is mended in one place.
#pragma once

namespace zemlato {

// The title search server: host name and port text, as the online tab shows
// them (the port text is read up to its first non-digit).
inline constexpr const char* kSearchServerHost = "search.animenfo.com";
inline constexpr const char* kSearchServerPort = "3000";

// Home page of the title search service, named in the server-error message.
inline constexpr const char* kSearchServiceHome = "http://www.animenfo.com";

// Host name of the partner site; its list script answers on port 80 at
// "/server.php" and its home page is "http://" + this host.
inline constexpr const char* kPartnerSiteHost = "www.sorabane.net";

}  // namespace zemlato
