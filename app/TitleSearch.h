// The remote title search: the query document sent to the search server,
// the reading of its tagged-text reply, and the rendering of the answer as
// formatted text - a list of matching titles, from which a clicked line
// gives a title to search for next, or the full record of one title with
// the link to its page.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/Messages.h"
#include "app/RichText.h"
#include "app/ServiceHosts.h"

namespace zemlato {

// Longest query sent, in bytes.
inline constexpr std::size_t kMaxQueryLength = 100;

// Most reply bytes kept; the rest is not read.
inline constexpr std::size_t kSearchReplyCapacity = 64000;

// Most bytes kept of a server's error number and of a title's link.
inline constexpr std::size_t kSearchMessageCapacity = 10000;
inline constexpr std::size_t kSearchLinkCapacity = 1000;

// Most title lines a result list shows: as many "ITEMn" elements as a reply
// of kSearchReplyCapacity bytes can hold, whatever count the server claims.
inline constexpr int kMaxListedTitles =
    static_cast<int>(kSearchReplyCapacity / (sizeof("<ITEM1></ITEM1>") - 1));

// Most title bytes a result list shows: a reply whose elements are all
// present never fills it (each "ITEMn" element is longer than its title), so
// only the repeats of missing elements can, and the list ends there.
inline constexpr std::size_t kMaxListedTitleBytes = kSearchReplyCapacity;

// What the result view shows after a search: kConnectingToDatabase while
// no reply has come, then the rendered reply, then the failure in red bold.
struct SearchView {
  RichText text;
  // The page of the title a single-title result describes; empty otherwise.
  std::string link;
  // True while `text` holds a list of titles that can be clicked.
  bool title_list = false;
  // False until the server's reply has arrived.
  bool replied = false;
  // What ended the search, when it failed.
  std::optional<Message> error;
};

// The query document for `query`, which is put in as it is (no escaping).
std::string BuildQueryDocument(std::string_view query);

// One search for `query` (1 to kMaxQueryLength bytes) at the search server
// `host`:`port_text`: connect, read the greeting, send the query document,
// receive the reply and render it into `view` with ParseSearchReply (the
// view's text is cleared and `replied` set once the reply has arrived).
// Throws AppError: kQueryTooLong, kEmptyQuery (before connecting), the
// exchange's failures (ProxyExchange.h) and those of ParseSearchReply.
void SearchTitles(std::string_view query, SearchView& view, std::string_view host = kSearchServerHost,
                  std::string_view port_text = kSearchServerPort);

// Interprets a reply of the search server and renders it into `view`.  A
// single-title result sets `view.link` (when the reply has a link) and shows
// the record; a result of several titles shows the list and sets
// `view.title_list`.  Throws AppError kErroneousReply (no OUTPUT or RESULT
// element), kServerError (the server's ERROR element, cut to
// kSearchMessageCapacity bytes, and kSearchServiceHome) or kNoResults.
void ParseSearchReply(std::string_view reply, SearchView& view);

// Renders one field of a single-title record: `label` in bold with a blank
// after it (a line break after kFieldDescription), the content of the
// element `name` of `reply`, and a line break.  Nothing when the element is
// absent.
void ShowTaggedField(std::string_view name, MessageId label, std::string_view reply, RichText& text);

// Renders the list of `count` titles found (the elements "ITEM1" up to
// "ITEM<count>" of `reply`; a missing element repeats the title before it),
// closes it with a hint line and marks the view as a title list.  The list
// ends early after kMaxListedTitles lines, or before the title that would
// take it past kMaxListedTitleBytes.
void ShowResultList(std::string_view reply, int count, SearchView& view);

// A whole search as the online tab runs it: the view starts empty, not
// replied, without a link, a list mark or an error; a failure ends up in
// `view.error`.
void RunTitleSearch(std::string_view query, SearchView& view, std::string_view host = kSearchServerHost,
                    std::string_view port_text = kSearchServerPort);

// The title a click on the view's `line` picks for the query field: the
// line's text from its third character on, trimmed, when the view holds a
// title list and the line is a title line ("* title").  Nothing otherwise.
std::optional<std::string> ClickedTitle(const SearchView& view, std::string_view line);

}  // namespace zemlato
