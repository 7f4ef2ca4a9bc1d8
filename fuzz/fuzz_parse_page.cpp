// Feeds arbitrary bytes to the page parser as a saved page, and to the text
// helpers it relies on.  Any crash, hang or broken invariant is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/JapaneseForm.h"
#include "app/Markup.h"
#include "app/PageParser.h"
#include "platform/StoredText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  zemlato::AnimeRecord record;
  zemlato::CollectedReport report;
  zemlato::SplitQuestion take = [](std::string_view, std::string_view, std::string_view proposal) {
    return std::string(proposal);
  };
  zemlato::ParsePageText(bytes, record, report, take);
  // Every parse reports at least its verdict on the AID marker.
  if (report.lines.empty()) std::abort();
  if (report.messages.size() > static_cast<std::size_t>(zemlato::kMaxTagWarnings)) std::abort();

  if (zemlato::StripTags(bytes).size() > size) std::abort();
  platform::ShownText(bytes);
  // The stored Japanese form of whatever the page produced, and of the
  // bytes read as a stored form, must both be readable back.
  zemlato::DecodeJapanese(zemlato::EncodeJapanese(record.Jap));
  zemlato::EncodeJapanese(zemlato::DecodeJapanese(bytes));
  return 0;
}
