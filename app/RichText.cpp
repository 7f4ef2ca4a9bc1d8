// Run-merging storage of formatted text.
#include "app/RichText.h"

namespace zemlato {

void RichText::Append(std::string_view text, TextColour colour, bool bold) {
  if (text.empty()) return;
  if (!runs_.empty() && runs_.back().colour == colour && runs_.back().bold == bold) {
    runs_.back().text.append(text);
    return;
  }
  runs_.push_back(TextRun{std::string(text), colour, bold});
}

std::string RichText::PlainText() const {
  std::string text;
  for (const TextRun& run : runs_) text += run.text;
  return text;
}

}  // namespace zemlato
