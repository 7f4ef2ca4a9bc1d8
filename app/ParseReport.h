// Where the page parser shows its work: the page view (the raw page text),
// the report view (one line per finding, each in a font of its own) and
// modal messages.  The parser's own words in the report (the AID and title
// lines, rows it did not know, why the layout did not match) come as
// Messages, worded by whoever shows them.  The import window implements it;
// CollectedReport keeps everything in memory for the command-line tool,
// tests and benchmarks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Messages.h"

namespace zemlato {

// A font of the report view.
struct ReportFont {
  std::string_view name;
  int points;
};

// The report's usual font, and the one the Japanese title is shown in.
inline constexpr ReportFont kReportFont{"MS Sans Serif", 12};
inline constexpr ReportFont kJapaneseFont{"MS Mincho", 14};

class ParseReport {
 public:
  virtual ~ParseReport() = default;

  // Clears both views and puts `pageText` (8-bit Windows-1251) into the
  // page view.
  virtual void BeginPage(std::string_view pageText) = 0;

  // Appends one line of page text to the report view in `font`.
  virtual void AddLine(std::u16string_view line, const ReportFont& font) = 0;

  // Appends one line of the parser's own words to the report view in
  // kReportFont.
  virtual void AddFinding(const Message& line) = 0;

  // Shows a modal message; returns once it is dismissed.
  virtual void ShowMessage(const Message& message) = 0;
};

// Keeps the report lines and messages (not the page text).
class CollectedReport : public ParseReport {
 public:
  // A line of page text, or of the parser's words when `finding` is set
  // (`text` is then empty).
  struct Line {
    std::u16string text;
    std::string_view font;  // kReportFont.name or kJapaneseFont.name
    std::optional<Message> finding;
  };

  void BeginPage(std::string_view) override { lines.clear(); }
  void AddLine(std::u16string_view line, const ReportFont& font) override {
    lines.push_back({std::u16string(line), font.name, std::nullopt});
  }
  void AddFinding(const Message& line) override { lines.push_back({{}, kReportFont.name, line}); }
  void ShowMessage(const Message& message) override { messages.push_back(message); }

  std::vector<Line> lines;
  std::vector<Message> messages;
};

}  // namespace zemlato
