// Test helper: the English words of the labels the core puts into the
// search's result view and the page parser's report, as the program has
// always shown them.  The core's tests word its output with them, and the
// tools' tests check that the tools say the same.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/Messages.h"
#include "app/ParseReport.h"
#include "app/RichText.h"
#include "platform/Codepage.h"

namespace zemlato::testing {

inline const std::map<MessageId, const char*>& LabelPatterns() {
  static const std::map<MessageId, const char*> patterns = {
      {MessageId::kFieldTitle, "Title:"},
      {MessageId::kFieldCategory, "Category:"},
      {MessageId::kFieldTotal, "Total:"},
      {MessageId::kFieldGenre, "Genre:"},
      {MessageId::kFieldYear, "Year:"},
      {MessageId::kFieldStudio, "Studio:"},
      {MessageId::kFieldDistribution, "US Distribution:"},
      {MessageId::kFieldRating, "Rating:"},
      {MessageId::kFieldLink, "URL:"},
      {MessageId::kFieldUpdated, "Updated:"},
      {MessageId::kFieldDescription, "Description:"},
      {MessageId::kFoundTitles, "Found"},
      {MessageId::kFoundOrMore, "results or more"},
      {MessageId::kTitleListHint,
       "copy title (click it) to search field above and repeat search to obtain title description"},
      {MessageId::kReportAnime, "Anime #%1"},
      {MessageId::kReportTitle, "Title:%1"},
      {MessageId::kReportUnknownRow, "%1||%2"},
      {MessageId::kReportNotAnimePage, "This is not AniDB anime description html"},
      {MessageId::kReportLayoutFailed, "failed%1: %2"},
  };
  return patterns;
}

// `label` in those words; "?" for an id that is not a label.
inline std::string LabelWords(const Message& label) {
  const auto pattern = LabelPatterns().find(label.id);
  return pattern == LabelPatterns().end() ? "?" : FilledIn(pattern->second, label.values);
}

// The text of a result view with its labels in those words.
inline std::string ShownText(const RichText& text) { return text.PlainText(LabelWords); }

// The lines of a parser's report, its findings in those words.
inline std::vector<std::u16string> ReportLines(const CollectedReport& report) {
  std::vector<std::u16string> lines;
  for (const CollectedReport::Line& line : report.lines)
    lines.push_back(line.finding ? platform::Utf8ToWide(LabelWords(*line.finding)) : line.text);
  return lines;
}

}  // namespace zemlato::testing
