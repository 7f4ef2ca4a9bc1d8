// The import workbench's side of the page parser: the page text goes into
// the page view, each finding into the report view in its own font, and
// messages into a message box; also the rendering of the online search's
// formatted text into a rich-text view, and the conversions of catalogue
// text and error messages for the windows.
#pragma once

#include <QString>
#include <exception>

#include "app/ParseReport.h"
#include "app/RichText.h"
#include "app/TitleSearch.h"
#include "platform/StoredText.h"

class QTextEdit;
class QWidget;

namespace zemlato {

class IDialogs;

// The window's one conversion of catalogue text (platform/StoredText.h):
// stored text as the characters it stands for...
QString FromCatalogueText(std::string_view text);
QString FromCatalogueText(const platform::StoredText& text);
// ...and Unicode typed into a field as stored text, characters Windows-1251
// lacks as their references.
std::string ToCatalogueText(const QString& text);
// The message of `error` as a message box shows it: an AppError's in the
// window's words (MessageText), the engine's own message (Windows-1251),
// any other what() as UTF-8.
QString ErrorText(const std::exception& error);

class WorkbenchReport final : public ParseReport {
 public:
  // All three must outlive the report.
  WorkbenchReport(QTextEdit& pageView, QTextEdit& reportView, IDialogs& dialogs);

  void BeginPage(std::string_view pageText) override;
  // Japanese lines take the window's Japanese face; the rest the report
  // view's own font, both at the finding's size.
  void AddLine(std::u16string_view line, const ReportFont& font) override;
  // The parser's words in the window's language.
  void AddFinding(const Message& line) override;
  void ShowMessage(const Message& message) override;

 private:
  // Appends `line` as a paragraph of its own in `font`.
  void InsertLine(const QString& line, const ReportFont& font);

  QTextEdit& pageView_;
  QTextEdit& reportView_;
  IDialogs& dialogs_;
};

// Replaces the content of `view` by the search's `result`: the connecting
// text while no reply came, the reply's text run by run with its colour
// and weight (labels in the window's words), and the failure in red bold.
void ShowSearchView(QTextEdit& view, const SearchView& result);

}  // namespace zemlato
