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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data),
                               std::min(size, zemlato::kSearchReplyCapacity));
  std::string message;
  zemlato::SearchView view;
  int result = zemlato::ParseSearchReply(message, reply, view);
  if ((result != 0 && result != -1) || message.size() > zemlato::kSearchMessageCapacity ||
      view.link.size() > zemlato::kSearchLinkCapacity || (result == -1 && message.empty()))
    std::abort();
  const std::string shown = view.text.PlainText();
  // A title list must read every "ITEMn" element as ExtractTagText does
  // (checked on short replies only: the reference search is quadratic).
  std::string count_text;
  if (view.title_list && reply.size() <= 4096 && zemlato::ExtractTagText("RESULT", reply, count_text) == 0) {
    const int count = zemlato::LeadingInt(count_text);
    std::string expected = "Found " + std::to_string(count) + " results or more\n", title;
    for (int i = 1; i <= std::min(count, zemlato::kMaxListedTitles); ++i) {
      zemlato::ExtractTagText("ITEM" + std::to_string(i), reply, title);
      expected += "* " + title + "\n";
    }
    if (!shown.starts_with(expected)) std::abort();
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
