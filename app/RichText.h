// A neutral formatted-text builder: the text of a rich-text view as runs of
// bytes, each with one colour and one weight.  The core renders into it; a
// window shows the runs in its rich-text control.  The core's own words in
// the text (labels and hints) are runs holding a Message, which whoever
// shows the text words in its language.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Messages.h"

namespace zemlato {

enum class TextColour { kBlack, kBlue, kRed };

// One stretch of text in one format: `text` as it stands, or, when `label`
// is set, the words of `label` (and `text` is empty).
struct TextRun {
  std::string text;
  TextColour colour = TextColour::kBlack;
  bool bold = false;
  std::optional<Message> label;

  bool operator==(const TextRun&) const = default;
};

class RichText {
 public:
  // Appends `text` in the given format.  Text in the same format as the last
  // run joins that run; empty text adds nothing.
  void Append(std::string_view text, TextColour colour = TextColour::kBlack, bool bold = false);

  // Appends the words of `label` in the given format, as a run of its own.
  void Append(Message label, TextColour colour = TextColour::kBlack, bool bold = false);

  // Removes all text.
  void Clear() { runs_.clear(); }

  bool Empty() const { return runs_.empty(); }

  // The runs in order; no run is empty and no two text runs next to each
  // other share a format.
  const std::vector<TextRun>& Runs() const { return runs_; }

  // All the text without its formats, each label put in `words`.
  std::string PlainText(const std::function<std::string(const Message&)>& words) const;

 private:
  std::vector<TextRun> runs_;
};

}  // namespace zemlato
