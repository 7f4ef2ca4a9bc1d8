// The folder import's summary of longest texts and failed pages.
#include "app/ImportSummary.h"

#include "app/JapaneseForm.h"
#include "platform/StoredText.h"

namespace zemlato {

void ImportSummary::Take(Longest& longest, int32_t aid, std::size_t length, std::string_view text) {
  // The strict comparison keeps the earlier record on ties. Since the start length is 0, an empty
  // text never replaces it.
  if (length <= longest.length) return;
  longest = {aid, length, std::string(text)};
}

void ImportSummary::AddStored(const AnimeRecord& record) {
  Take(title_, record.AID, record.Title.size(), record.Title);
  Take(names_, record.AID, record.Synonyms.size(), record.Synonyms);
  const std::size_t stored = EncodeJapanese(record.Jap).size();
  // The length is measured on the compact form, but the text kept is Jap as stored text. The test
  // beforehand skips that conversion unless this record would win.
  if (stored > kanji_.length) Take(kanji_, record.AID, stored, platform::ToStored(record.Jap).bytes);
}

void ImportSummary::AddFailed(std::string_view name) {
  failed_ += name;
  failed_ += '\n';
}

std::vector<std::string> ImportSummary::Lines() const {
  auto line = [](const Longest& longest, const char* label) {
    return std::to_string(longest.aid) + label + std::to_string(longest.length) + ": " + longest.text;
  };
  // The failed names make up the fourth line as they are, with a newline after each one.
  return {line(title_, " Title: "), line(names_, " Names: "), line(kanji_, " Kanji: "), failed_};
}

}  // namespace zemlato
