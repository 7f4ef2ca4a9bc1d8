// The memo adapter over a plain-text control.
#include "window/PlainTextMemoLines.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "window/WorkbenchReport.h"

namespace zemlato {

std::size_t PlainTextMemoLines::Count() const {
  const QTextDocument& document = *edit_.document();
  const int blocks = document.blockCount();
  // The empty block after a final line break is not a line.
  return static_cast<std::size_t>(document.lastBlock().text().isEmpty() ? blocks - 1 : blocks);
}

std::string PlainTextMemoLines::Line(std::size_t index) const {
  return ToCatalogueText(edit_.document()->findBlockByNumber(static_cast<int>(index)).text());
}

void PlainTextMemoLines::SetLine(std::size_t index, const std::string& text) {
  QTextCursor cursor(edit_.document()->findBlockByNumber(static_cast<int>(index)));
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(FromCatalogueText(text));
}

void PlainTextMemoLines::Remove(std::size_t index) {
  const QTextBlock block = edit_.document()->findBlockByNumber(static_cast<int>(index));
  QTextCursor cursor(block);
  if (block.next().isValid()) {
    // The line and its line break.
    cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
  } else {
    // The last line and the line break before it.
    cursor.setPosition(block.position() + block.length() - 1);
    cursor.setPosition(block.previous().isValid() ? block.position() - 1 : block.position(),
                       QTextCursor::KeepAnchor);
  }
  cursor.removeSelectedText();
}

void PlainTextMemoLines::Assign(std::vector<std::string> lines) {
  QStringList text;
  for (const std::string& line : lines) text << FromCatalogueText(line);
  edit_.setPlainText(text.join('\n'));
}

}  // namespace zemlato
