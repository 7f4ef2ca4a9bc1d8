// The read-only folder field with its picker button.
#include "window/FolderChooser.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "window/Dialogs.h"

namespace zemlato {

// Both children are parented to this widget, which deletes them; the field is read-only, so its
// text changes only through Choose.
FolderChooser::FolderChooser(IDialogs& dialogs, const QString& folder, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), field_(new QLineEdit(folder, this)),
      button_(new QToolButton(this)) {
  field_->setReadOnly(true);
  button_->setText("...");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // No margins or spacing, so the button sits flush against the field.
  layout->setSpacing(0);
  layout->addWidget(field_);
  layout->addWidget(button_);
  connect(button_, &QToolButton::clicked, this, &FolderChooser::Choose);
}

QString FolderChooser::Folder() const { return field_->text(); }

void FolderChooser::Choose() {
  // A cancel returns nullopt and leaves the field unchanged, with no signal.
  const std::optional<QString> folder = dialogs_.ChooseFolder(this, Folder());
  if (!folder) return;
  // The text is set before FolderChosen is emitted, so a slot calling Folder() reads the new
  // folder.
  field_->setText(*folder);
  emit FolderChosen(*folder);
}

}  // namespace zemlato
