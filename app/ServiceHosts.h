// Addresses of the outside services the catalogue talks to or links to: the
// title search server with its home page, the partner site that publishes
// the list of titles it offers for download, and the hosts of the title
// pages the title view opens.  Kept together so that a moved service is
// mended in one place.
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

// Hosts of the pages the title view opens: AniDB's title pages and its
// pictures, AnimeNfo, AnimePlanet and AnimeNewsNetwork.
inline constexpr const char* kAniDbHost = "anidb.info";
inline constexpr const char* kAniDbPictureHost = "img7.anidb.net";
inline constexpr const char* kAnimeNfoHost = "www.animenfo.com";
inline constexpr const char* kAnimePlanetHost = "www.anime-planet.com";
inline constexpr const char* kAnimeNewsNetworkHost = "www.animenewsnetwork.com";

}  // namespace zemlato
