// The last page kept for the window, and messages relayed to its thread.
#include "window/RelayedReport.h"

#include "window/JobRunner.h"

namespace zemlato {

void RelayedReport::BeginPage(std::string_view pageText) {
  page_ = std::string(pageText);
  lines_.clear();
}

void RelayedReport::AddLine(std::u16string_view line, const ReportFont& font) {
  lines_.push_back({std::u16string(line), font});
}

void RelayedReport::ShowMessage(const Message& message) {
  jobs_.Ask<bool>(
      [&] {
        shown_.ShowMessage(message);
        return true;
      },
      false);
}

void RelayedReport::ShowLastPage() {
  if (!page_) return;
  shown_.BeginPage(*page_);
  for (const Line& line : lines_) shown_.AddLine(line.text, line.font);
}

}  // namespace zemlato
