// The desktop's modal pickers, message and input boxes, and its browser.
#include "window/Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

namespace zemlato {

// QFileDialog::getExistingDirectory returns an empty string on cancel, and that empty result
// becomes nullopt, so a returned folder is never empty.
std::optional<QString> QtDialogs::ChooseFolder(QWidget* parent, const QString& start) {
  const QString folder = QFileDialog::getExistingDirectory(parent, QString(), start);
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

std::optional<QString> QtDialogs::OpenFile(QWidget* parent, const OpenFileRequest& request) {
  // A dialog object rather than the static helper, so that the default suffix can be set and the
  // first filter preselected.
  QFileDialog dialog(parent, request.title, request.folder);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(request.filters);
  // Guarded because front() on an empty filter list is undefined.
  if (!request.filters.isEmpty()) dialog.selectNameFilter(request.filters.front());
  dialog.setDefaultSuffix(request.defaultSuffix);
  // An accepted dialog with no selected file counts as a cancel.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

void QtDialogs::ShowMessage(QWidget* parent, const QString& message) {
  QMessageBox::information(parent, QApplication::applicationDisplayName(), message);
}

void QtDialogs::ShowError(QWidget* parent, const QString& message, const QString& details) {
  // Both boxes take the application's display name as their title.
  QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), message, QMessageBox::Ok, parent);
  // The button that reveals the details appears only when there are details.
  if (!details.isEmpty()) box.setDetailedText(details);
  box.exec();
}

std::optional<QString> QtDialogs::AskText(QWidget* parent, const QString& caption, const QString& prompt,
                                          const QString& proposal) {
  bool accepted = false;
  const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, proposal, &accepted);
  // The accepted flag, not the text, decides: an empty line the user confirms returns an empty
  // string rather than nullopt.
  if (!accepted) return std::nullopt;
  return text;
}

void QtDialogs::OpenAddress(const QString& address) {
  // A local file opens as a file; anything else is taken as a web address.
  QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

UnsavedAnswer QtDialogs::AskUnsavedChanges(QWidget* parent, const QString& what) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), what,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  // Enter answers Save and Escape answers Cancel.
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return UnsavedAnswer::kSave;
    case QMessageBox::Discard:
      return UnsavedAnswer::kDiscard;
    // Any other result of exec() is taken as Cancel.
    default:
      return UnsavedAnswer::kCancel;
  }
}

}  // namespace zemlato
