// The page parser's report for an import on a job's worker thread: the
// page and report views belong to the window's thread, so the report keeps
// the last page's text and findings (each page replaces the one before, as
// in the views) for the window to show once the job ended, and puts the
// parser's messages to the window's thread, where the job waits for them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/ParseReport.h"

namespace zemlato {

class JobRunner;

class RelayedReport final : public ParseReport {
 public:
  // `jobs` and `shown` (the window's report) must outlive this object.
  RelayedReport(JobRunner& jobs, ParseReport& shown) : jobs_(jobs), shown_(shown) {}

  void BeginPage(std::string_view pageText) override;
  void AddLine(std::u16string_view line, const ReportFont& font) override;
  void ShowMessage(const Message& message) override;

  // On the window's thread after the job: the last page and its findings
  // into the window's report; nothing when no page was begun.
  void ShowLastPage();

 private:
  struct Line {
    std::u16string text;
    ReportFont font;
  };

  JobRunner& jobs_;
  ParseReport& shown_;
  std::optional<std::string> page_;
  std::vector<Line> lines_;
};

}  // namespace zemlato
