// The title search exchange and the rendering of its replies.
#include "app/TitleSearch.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/Markup.h"
#include "app/ProxyExchange.h"
#include "platform/AsciiDigits.h"
#include "platform/TrimBlanks.h"

namespace zemlato {
namespace {

constexpr const char* kQueryDocumentHead = "<ANIME><TITLE>";
constexpr const char* kQueryDocumentTail =
    "</TITLE><FIELD>TITLE CATEGORY TOTAL GENRE YEAR STUDIO USDISTRO RATING LINK UPDATED "
    "DESCRIPTION</FIELD></ANIME>";

// The elements of a single-title record with their labels, in the order
// shown.
constexpr std::pair<const char*, MessageId> kRecordFields[] = {
    {"TITLE", MessageId::kFieldTitle},
    {"CATEGORY", MessageId::kFieldCategory},
    {"TOTAL", MessageId::kFieldTotal},
    {"GENRE", MessageId::kFieldGenre},
    {"YEAR", MessageId::kFieldYear},
    {"STUDIO", MessageId::kFieldStudio},
    {"USDISTRO", MessageId::kFieldDistribution},
    {"RATING", MessageId::kFieldRating},
    {"LINK", MessageId::kFieldLink},
    {"UPDATED", MessageId::kFieldUpdated},
    {"DESCRIPTION", MessageId::kFieldDescription},
};

// Where the first "<ITEMn>" and the first "</ITEMn>" of a reply start, for n
// from 1 to a limit (npos when absent).  Built in one pass over the reply, so
// that listing n titles does not search the reply n times.
struct ItemIndex {
  std::vector<std::size_t> open, close;
};

// The length of "<ITEMn>".
std::size_t ItemTagLength(int n) { return std::to_string(n).size() + 6; }

// Records, for each "<ITEM" + digits + ">" (or "</ITEM" ...) in `reply`
// whose digits are the decimal form of a number n from 1 to `limit`, the
// first position of that tag.
ItemIndex IndexItems(std::string_view reply, int limit) {
  ItemIndex index{std::vector<std::size_t>(limit + 1, std::string_view::npos),
                  std::vector<std::size_t>(limit + 1, std::string_view::npos)};
  constexpr std::string_view kOpen = "<ITEM", kClose = "</ITEM";
  for (std::size_t at = reply.find("ITEM"); at != std::string_view::npos; at = reply.find("ITEM", at + 1)) {
    std::vector<std::size_t>* first = nullptr;
    std::size_t tag = 0;
    if (at >= 1 && reply.substr(at - 1, kOpen.size()) == kOpen) {
      first = &index.open;
      tag = at - 1;
    } else if (at >= 2 && reply.substr(at - 2, kClose.size()) == kClose) {
      first = &index.close;
      tag = at - 2;
    } else {
      continue;
    }
    // Digits in their plain decimal form (no leading zero), then ">".
    std::size_t digits = at + 4, end = digits;
    long long n = 0;
    while (end < reply.size() && platform::IsAsciiDigit(reply[end]) && n <= limit)
      n = n * 10 + (reply[end++] - '0');
    if (end == digits || reply[digits] == '0' || n > limit || end >= reply.size() || reply[end] != '>')
      continue;
    if ((*first)[n] == std::string_view::npos) (*first)[n] = tag;
  }
  return index;
}

}  // namespace

std::string BuildQueryDocument(std::string_view query) {
  std::string document = kQueryDocumentHead;
  document.append(query);
  document.append(kQueryDocumentTail);
  return document;
}

void SearchTitles(std::string_view query, SearchView& view, std::string_view host,
                  std::string_view port_text) {
  if (query.size() > kMaxQueryLength) throw AppError(MessageId::kQueryTooLong);
  if (query.empty()) throw AppError(MessageId::kEmptyQuery);
  std::string greeting;
  platform::Socket socket = ConnectToSearchServer(greeting, host, port_text);
  SendAll(socket, BuildQueryDocument(query));
  std::string reply;
  ReceiveAll(socket, reply, kSearchReplyCapacity, kExchangeTimeoutSeconds);
  socket.Close();
  view.text.Clear();
  view.replied = true;
  ParseSearchReply(reply, view);
}

void ParseSearchReply(std::string_view reply, SearchView& view) {
  if (!ExtractTagText("OUTPUT", reply)) throw AppError(MessageId::kErroneousReply);
  if (std::optional<std::string> error = ExtractTagText("ERROR", reply)) {
    error->resize(std::min(error->size(), kSearchMessageCapacity));
    throw AppError(MessageId::kServerError, {*error, kSearchServiceHome});
  }
  std::optional<std::string> result = ExtractTagText("RESULT", reply);
  if (!result) throw AppError(MessageId::kErroneousReply);
  const int count = LeadingInt(*result);
  if (count == 1) {
    if (std::optional<std::string> link = ExtractTagText("LINK", reply))
      view.link = link->substr(0, kSearchLinkCapacity);
    for (const auto& [name, label] : kRecordFields) ShowTaggedField(name, label, reply, view.text);
    return;
  }
  if (count == 0) throw AppError(MessageId::kNoResults);
  ShowResultList(reply, count, view);
}

void ShowTaggedField(std::string_view name, MessageId label, std::string_view reply, RichText& text) {
  std::optional<std::string> content = ExtractTagText(name, reply);
  if (!content) return;
  text.Append(Message{label, {}}, TextColour::kBlack, true);
  // The description starts on a line of its own.
  text.Append(label == MessageId::kFieldDescription ? "\n" : " ", TextColour::kBlack, true);
  text.Append(*content);
  text.Append("\n");
}

void ShowResultList(std::string_view reply, int count, SearchView& view) {
  view.text.Append(Message{MessageId::kFoundTitles, {}});
  view.text.Append(" ");
  view.text.Append(std::to_string(count), TextColour::kBlue, true);
  view.text.Append(" ");
  view.text.Append(Message{MessageId::kFoundOrMore, {}});
  view.text.Append("\n");
  const int listed = std::min(count, kMaxListedTitles);
  if (listed > 0) {
    const ItemIndex items = IndexItems(reply, listed);
    // A missing element leaves the previous title in place.
    std::string_view title;
    std::size_t title_bytes = 0;
    for (int i = 1; i <= listed; ++i) {
      const std::size_t open = items.open[i], close = items.close[i];
      const std::size_t start = open + ItemTagLength(i);
      if (open != std::string_view::npos && close != std::string_view::npos && close >= start)
        title = reply.substr(start, close - start);
      title_bytes += title.size();
      if (title_bytes > kMaxListedTitleBytes) break;
      view.text.Append("* ", TextColour::kBlue, true);
      view.text.Append(title);
      view.text.Append("\n");
    }
  }
  view.text.Append("__________\n");
  view.text.Append(Message{MessageId::kTitleListHint, {}});
  view.text.Append("\n");
  view.title_list = true;
}

void RunTitleSearch(std::string_view query, SearchView& view, std::string_view host,
                    std::string_view port_text) {
  view = {};
  try {
    SearchTitles(query, view, host, port_text);
  } catch (const AppError& error) {
    view.error = error.Content();
  }
}

std::optional<std::string> ClickedTitle(const SearchView& view, std::string_view line) {
  if (!view.title_list || line.size() <= 2 || line.front() != '*') return std::nullopt;
  return std::string(platform::TrimBlanks(line.substr(2)));
}

}  // namespace zemlato
