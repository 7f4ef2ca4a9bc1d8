// Run-merging storage of formatted text.
#include "app/RichText.h"

#include <utility>

namespace zemlato {

// Only a text run may take in the new text. After a label, or on a change of colour or weight, a
// new run starts, so neighbouring text runs never share a format.
void RichText::Append(std::string_view text, TextColour colour, bool bold) {
  if (text.empty()) return;
  if (!runs_.empty() && !runs_.back().label && runs_.back().colour == colour && runs_.back().bold == bold) {
    runs_.back().text.append(text);
    return;
  }
  runs_.push_back(TextRun{std::string(text), colour, bold, std::nullopt});
}

void RichText::Append(Message label, TextColour colour, bool bold) {
  runs_.push_back(TextRun{{}, colour, bold, std::move(label)});
}

std::string RichText::PlainText(const std::function<std::string(const Message&)>& words) const {
  std::string text;
  // Labels are worded here, through the caller's `words`, and not when they are appended.
  for (const TextRun& run : runs_) text += run.label ? words(*run.label) : run.text;
  return text;
}

}  // namespace zemlato
