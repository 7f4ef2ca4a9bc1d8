// Writing the parser's findings and the search's formatted text into the
// rich-text views of the main window.
#include "window/WorkbenchReport.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include "kestrin/KestrinPublicTypes.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"
#include "window/Dialogs.h"
#include "window/Fonts.h"
#include "window/MessageTexts.h"

namespace zemlato {

QString FromCatalogueText(std::string_view text) {
  return QString::fromStdU16String(platform::ShownText(text));
}

QString FromCatalogueText(const platform::StoredText& text) { return FromCatalogueText(text.bytes); }

std::string ToCatalogueText(const QString& text) { return platform::ToStored(text.toStdU16String()).bytes; }

QString ErrorText(const std::exception& error) {
  // An AppError is tried first, then the engine's exception, whose message goes through the
  // catalogue conversion. Every other exception is read as UTF-8.
  if (const auto* failure = dynamic_cast<const AppError*>(&error)) return MessageText(failure->Content());
  if (dynamic_cast<const kestrin::EKestrinException*>(&error)) return FromCatalogueText(error.what());
  return QString::fromUtf8(error.what());
}

WorkbenchReport::WorkbenchReport(QTextEdit& pageView, QTextEdit& reportView, IDialogs& dialogs)
    : pageView_(pageView), reportView_(reportView), dialogs_(dialogs) {}

void WorkbenchReport::BeginPage(std::string_view pageText) {
  // Clearing first keeps findings of an earlier page out of the new report.
  reportView_.clear();
  // The page as its bytes stand, references spelt out: the parser reads
  // the view's text back (ToCatalogueText), and a reference such as "&#60;"
  // must not come back as the "<" it names.
  pageView_.setPlainText(QString::fromStdU16String(platform::Win1251ToWide(pageText)));
}

void WorkbenchReport::AddLine(std::u16string_view line, const ReportFont& font) {
  QTextCursor cursor(reportView_.document());
  cursor.movePosition(QTextCursor::End);
  // A new paragraph is opened only after existing text, so the first line does not start below an
  // empty one.
  if (!reportView_.document()->isEmpty()) cursor.insertBlock();
  QTextCharFormat format;
  // The face is chosen by comparing names with kJapaneseFont. The point size is then set
  // separately, so the view's own font also takes the finding's size.
  format.setFont(font.name == kJapaneseFont.name ? JapaneseFont(font.points) : reportView_.font());
  format.setFontPointSize(font.points);
  cursor.insertText(QString::fromStdU16String(std::u16string(line)), format);
}

void WorkbenchReport::ShowMessage(const Message& message) {
  dialogs_.ShowMessage(reportView_.window(), MessageText(message));
}

void ShowSearchView(QTextEdit& view, const SearchView& result) {
  view.clear();
  QTextCursor cursor(view.document());
  // The text is taken by value so that remove() changes only this copy.
  const auto insert = [&cursor](QString text, TextColour colour, bool bold) {
    QTextCharFormat format;
    switch (colour) {
      case TextColour::kBlack:
        format.setForeground(Qt::black);
        break;
      case TextColour::kBlue:
        format.setForeground(Qt::blue);
        break;
      case TextColour::kRed:
        format.setForeground(Qt::red);
        break;
    }
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    // Line breaks of the text become paragraphs of the view.
    const QStringList lines = text.remove(u'\r').split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
      // A break comes only between lines of one text. Runs without a line break therefore continue
      // the current paragraph.
      if (i > 0) cursor.insertBlock();
      cursor.insertText(lines[i], format);
    }
  };
  // The pieces are written in a fixed order: the connecting text while no reply came, then the
  // runs, then the failure last.
  if (!result.replied) insert(MessageText({MessageId::kConnectingToDatabase}), TextColour::kBlack, false);
  for (const TextRun& run : result.text.Runs()) insert(FromCatalogueText(run.text), run.colour, run.bold);
  if (result.error) insert(MessageText(*result.error), TextColour::kRed, true);
}

}  // namespace zemlato
