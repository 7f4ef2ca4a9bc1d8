// A folder field the user cannot type into: its button opens the folder
// picker, and a chosen folder replaces the text and is announced.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace zemlato {

class IDialogs;

class FolderChooser : public QWidget {
  Q_OBJECT

 public:
  // Shows `folder`; `dialogs` must outlive the widget.
  FolderChooser(IDialogs& dialogs, const QString& folder, QWidget* parent = nullptr);

  // The folder shown.
  QString Folder() const;

  // Opens the picker at the shown folder; a chosen folder is shown and
  // announced by FolderChosen, a cancel changes nothing.
  void Choose();

 signals:
  void FolderChosen(const QString& folder);

 private:
  IDialogs& dialogs_;
  QLineEdit* field_;
  QToolButton* button_;
};

}  // namespace zemlato
