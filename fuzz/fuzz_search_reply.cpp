// Feeds arbitrary bytes as a search server's reply to the reply reader and
// renderer, then clicks every rendered line.  Whatever the reply, reading
// must end with a result code, the message and link must stay within their
// capacities, and a list must show the titles a search per element finds.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/Markup.h"
#include "app/TitleSearch.h"

// Most reply bytes the reference listing may search per input.
constexpr std::size_t kReferenceBudget = 1 << 18;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data),
                               std::min(size, zemlato::kSearchReplyCapacity));
  zemlato::SearchView view;
  try {
    zemlato::ParseSearchReply(reply, view);
  } catch (const zemlato::AppError& error) {
    // Only the server's error number is a value, and it is cut.
    for (const std::string& value : error.Content().values)
      if (value.size() > zemlato::kSearchMessageCapacity) std::abort();
  }
  if (view.link.size() > zemlato::kSearchLinkCapacity) std::abort();
  const std::string shown = view.text.PlainText();
  // A title list must read every "ITEMn" element as ExtractTagText does
  // (checked when the reference, one search per title, stays cheap).
  std::string count_text;
  if (view.title_list && zemlato::ExtractTagText("RESULT", reply, count_text) == 0) {
    const int count = zemlato::LeadingInt(count_text);
    const int listed = std::clamp(count, 0, zemlato::kMaxListedTitles);
    if (static_cast<std::size_t>(listed) * reply.size() <= kReferenceBudget) {
      std::string expected = "Found " + std::to_string(count) + " results or more\n", title;
      std::size_t title_bytes = 0;
      for (int i = 1; i <= listed; ++i) {
        zemlato::ExtractTagText("ITEM" + std::to_string(i), reply, title);
        title_bytes += title.size();
        if (title_bytes > zemlato::kMaxListedTitleBytes) break;
        expected += "* " + title + "\n";
      }
      if (!shown.starts_with(expected)) std::abort();
    }
  }
  std::string_view shown_text = shown;
  while (!shown_text.empty()) {
    std::size_t end = shown_text.find('\n');
    zemlato::ClickedTitle(view, shown_text.substr(0, end));
    if (end == std::string_view::npos) break;
    shown_text.remove_prefix(end + 1);
  }
  return 0;
}
