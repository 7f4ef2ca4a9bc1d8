// The title search exchange and the rendering of its replies.
#include "app/TitleSearch.h"

#include <algorithm>

#include "app/Markup.h"
#include "app/ProxyExchange.h"

namespace zemlato {
namespace {

constexpr const char* kQueryDocumentHead = "<ANIME><TITLE>";
constexpr const char* kQueryDocumentTail =
    "</TITLE><FIELD>TITLE CATEGORY TOTAL GENRE YEAR STUDIO USDISTRO RATING LINK UPDATED "
    "DESCRIPTION</FIELD></ANIME>";

// The content of the element `name` in `reply`, or nothing when the reply
// has no such element.
std::optional<std::string> TagContent(std::string_view name, std::string_view reply) {
  std::string content;
  if (ExtractTagText(name, reply, content) != 0) return std::nullopt;
  return content;
}

}  // namespace

std::string BuildQueryDocument(std::string_view query) {
  std::string document = kQueryDocumentHead;
  document.append(query);
  document.append(kQueryDocumentTail);
  return document;
}

int SearchTitles(std::string_view query, std::string& message, SearchView& view,
                 std::string_view host, std::string_view port_text) {
  if (query.size() > kMaxQueryLength) {
    message = kQueryTooLongText;
    return -1;
  }
  if (query.empty()) {
    message = kEmptyQueryText;
    return -1;
  }
  platform::Socket socket = ConnectToSearchServer(message, host, port_text);
  if (!socket.Valid()) return -1;
  std::size_t sent = 0;
  if (SendAll(socket, BuildQueryDocument(query), sent) != 0) {
    message = kCannotSendText;
    return -1;
  }
  std::string reply;
  ReceiveAll(socket, reply, kSearchReplyCapacity, kExchangeTimeoutSeconds);
  socket.Close();
  message.clear();
  view.text.Clear();
  return ParseSearchReply(message, reply, view) == -1 ? -1 : 0;
}

int ParseSearchReply(std::string& message, std::string_view reply, SearchView& view) {
  if (!TagContent("OUTPUT", reply)) {
    message = kErroneousResultText;
    return -1;
  }
  if (std::optional<std::string> error = TagContent("ERROR", reply)) {
    message = "Server returned error #";
    message.append(*error);
    message.append(", Please check ");
    message.append(kSearchServiceHome);
    message.append(" for more details");
    message.resize(std::min(message.size(), kSearchMessageCapacity));
    return -1;
  }
  std::optional<std::string> result = TagContent("RESULT", reply);
  if (!result) {
    message = kErroneousResultText;
    return -1;
  }
  const int count = LeadingInt(*result);
  if (count == 1) {
    if (std::optional<std::string> link = TagContent("LINK", reply))
      view.link = link->substr(0, kSearchLinkCapacity);
    static constexpr std::pair<const char*, const char*> kFields[] = {
        {"TITLE", "Title: "},         {"CATEGORY", "Category: "},
        {"TOTAL", "Total: "},         {"GENRE", "Genre: "},
        {"YEAR", "Year: "},           {"STUDIO", "Studio: "},
        {"USDISTRO", "US Distribution: "}, {"RATING", "Rating: "},
        {"LINK", "URL: "},            {"UPDATED", "Updated: "},
        {"DESCRIPTION", "Description:\n"}};
    for (const auto& [name, label] : kFields) ShowTaggedField(name, label, reply, view.text);
    return 0;
  }
  if (count != 0) {
    ShowResultList(reply, count, view);
    return 0;
  }
  message = kNoResultsText;
  return -1;
}

void ShowTaggedField(std::string_view name, std::string_view label, std::string_view reply,
                     RichText& text) {
  std::optional<std::string> content = TagContent(name, reply);
  if (!content) return;
  text.Append(label, TextColour::kBlack, true);
  text.Append(*content);
  text.Append("\n");
}

void ShowResultList(std::string_view reply, int count, SearchView& view) {
  view.text.Append("Found ");
  view.text.Append(std::to_string(count), TextColour::kBlue, true);
  view.text.Append(" results or more\n");
  // A missing element leaves the previous title in place.
  std::string title;
  const int listed = std::min(count, kMaxListedTitles);
  for (int i = 1; i <= listed; ++i) {
    ExtractTagText("ITEM" + std::to_string(i), reply, title);
    view.text.Append("* ", TextColour::kBlue, true);
    view.text.Append(title);
    view.text.Append("\n");
  }
  view.text.Append("__________\n");
  view.text.Append("copy title (click it) to search field above and repeat search to obtain title "
                   "description\n");
  view.title_list = true;
}

void RunTitleSearch(std::string_view query, SearchView& view, std::string_view host,
                    std::string_view port_text) {
  view.title_list = false;
  view.link.clear();
  view.text.Clear();
  view.text.Append(kConnectingText);
  std::string message;
  if (SearchTitles(query, message, view, host, port_text) == -1)
    view.text.Append(message, TextColour::kRed, true);
}

std::optional<std::string> ClickedTitle(const SearchView& view, std::string_view line) {
  if (!view.title_list || line.size() <= 2 || line.front() != '*') return std::nullopt;
  return std::string(TrimText(line.substr(2)));
}

}  // namespace zemlato
