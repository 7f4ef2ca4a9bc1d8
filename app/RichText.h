// A neutral formatted-text builder: the text of a rich-text view as runs of
// bytes, each with one colour and one weight.  The core renders into it; a
// window shows the runs in its rich-text control.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zemlato {

enum class TextColour { kBlack, kBlue, kRed };

// One stretch of text in one format.
struct TextRun {
  std::string text;
  TextColour colour = TextColour::kBlack;
  bool bold = false;

  bool operator==(const TextRun&) const = default;
};

class RichText {
 public:
  // Appends `text` in the given format.  Text in the same format as the last
  // run joins that run; empty text adds nothing.
  void Append(std::string_view text, TextColour colour = TextColour::kBlack, bool bold = false);

  // Removes all text.
  void Clear() { runs_.clear(); }

  bool Empty() const { return runs_.empty(); }

  // The runs in order; no run is empty and no two neighbours share a format.
  const std::vector<TextRun>& Runs() const { return runs_; }

  // All the text without its formats.
  std::string PlainText() const;

 private:
  std::vector<TextRun> runs_;
};

}  // namespace zemlato
