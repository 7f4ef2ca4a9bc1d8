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

#include "app/RichText.h"
#include "app/ServiceHosts.h"

namespace zemlato {

// Longest query sent, in bytes.
inline constexpr std::size_t kMaxQueryLength = 100;

// Most reply bytes kept; the rest is not read.
inline constexpr std::size_t kSearchReplyCapacity = 64000;

// Most bytes kept of an error message and of a title's link.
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

// Texts of the search.
inline constexpr const char* kConnectingText = "Connecting to database ....";
inline constexpr const char* kQueryTooLongText = "Error: Query is too long";
inline constexpr const char* kEmptyQueryText = "Error: Empty query";
inline constexpr const char* kErroneousResultText =
    "Server returned erroneous result. Please try your query again";
inline constexpr const char* kNoResultsText = "No results found";

// What the result view shows after a search.
struct SearchView {
  RichText text;
  // The page of the title a single-title result describes; empty otherwise.
  std::string link;
  // True while `text` holds a list of titles that can be clicked.
  bool title_list = false;
};

// The query document for `query`, which is put in as it is (no escaping).
std::string BuildQueryDocument(std::string_view query);

// One search for `query` (1 to kMaxQueryLength bytes) at the search server
// `host`:`port_text`: connect, read the greeting, send the query document,
// receive the reply and render it into `view` with ParseSearchReply (the
// view's text is cleared once the reply has arrived).  Returns 0, or -1 with
// `message` set to the error text.
int SearchTitles(std::string_view query, std::string& message, SearchView& view,
                 std::string_view host = kSearchServerHost, std::string_view port_text = kSearchServerPort);

// Interprets a reply of the search server and renders it into `view`.  A
// single-title result sets `view.link` (when the reply has a link) and shows
// the record; a result of several titles shows the list and sets
// `view.title_list`.  Returns 0, or -1 with `message` set to the error text
// (a malformed reply, an error reported by the server, or no results).
int ParseSearchReply(std::string& message, std::string_view reply, SearchView& view);

// Renders one field of a single-title record: `label` in bold, the content
// of the element `name` of `reply`, and a line break.  Nothing when the
// element is absent.
void ShowTaggedField(std::string_view name, std::string_view label, std::string_view reply, RichText& text);

// Renders the list of `count` titles found (the elements "ITEM1" up to
// "ITEM<count>" of `reply`; a missing element repeats the title before it),
// closes it with a hint line and marks the view as a title list.  The list
// ends early after kMaxListedTitles lines, or before the title that would
// take it past kMaxListedTitleBytes.
void ShowResultList(std::string_view reply, int count, SearchView& view);

// A whole search as the online tab runs it: the view starts as
// kConnectingText, the link and the list mark are cleared, and an error
// ends up appended to the view in red bold.
void RunTitleSearch(std::string_view query, SearchView& view, std::string_view host = kSearchServerHost,
                    std::string_view port_text = kSearchServerPort);

// The title a click on the view's `line` picks for the query field: the
// line's text from its third character on, trimmed, when the view holds a
// title list and the line is a title line ("* title").  Nothing otherwise.
std::optional<std::string> ClickedTitle(const SearchView& view, std::string_view line);

}  // namespace zemlato
