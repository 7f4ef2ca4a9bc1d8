// What the windows ask of the desktop - the folder chooser, the open-file
// dialog, message and input boxes, and opening an address in the desktop's
// browser - behind one small interface, so that tests answer in advance and
// see what was shown instead of a real dialog or browser.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace zemlato {

// What an open-file dialog shows: its title, the name filters (the first one
// selected), the suffix added to a name typed without one, the start folder.
struct OpenFileRequest {
  QString title;
  QStringList filters;
  QString defaultSuffix;
  QString folder;
};

// The answers to the question asked before closing with unsaved changes.
enum class UnsavedAnswer { kSave, kDiscard, kCancel };

// The pickers return the chosen path, or nothing when the user cancels.
class IDialogs {
 public:
  virtual ~IDialogs() = default;

  // Lets the user pick a folder, starting at `start`.
  virtual std::optional<QString> ChooseFolder(QWidget* parent, const QString& start) = 0;
  // Lets the user pick one existing file as `request` describes.
  virtual std::optional<QString> OpenFile(QWidget* parent, const OpenFileRequest& request) = 0;
  // Shows `message` in a modal message box; returns once it is dismissed.
  virtual void ShowMessage(QWidget* parent, const QString& message) = 0;
  // Shows an error: `message` in the user's words with a warning icon, and
  // `details` (the engine's own text, when there is one) behind a button
  // the user may press to read them.  Returns once it is dismissed.
  virtual void ShowError(QWidget* parent, const QString& message, const QString& details) = 0;
  // Asks for one line of text under `caption` with `prompt`, offering
  // `proposal`; the text typed, or nothing when the user cancels.
  virtual std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& prompt,
                                         const QString& proposal) = 0;
  // Hands a web address or a file to the desktop's default program; the
  // outcome is not reported.
  virtual void OpenAddress(const QString& address) = 0;
  // Asks whether to save the unsaved changes `what` describes before the
  // window closes: Save, Discard or Cancel (the default, also when the
  // question is dismissed).
  virtual UnsavedAnswer AskUnsavedChanges(QWidget* parent, const QString& what) = 0;
};

// The desktop's own modal dialogs.
class QtDialogs final : public IDialogs {
 public:
  std::optional<QString> ChooseFolder(QWidget* parent, const QString& start) override;
  std::optional<QString> OpenFile(QWidget* parent, const OpenFileRequest& request) override;
  void ShowMessage(QWidget* parent, const QString& message) override;
  void ShowError(QWidget* parent, const QString& message, const QString& details) override;
  std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& prompt,
                                 const QString& proposal) override;
  void OpenAddress(const QString& address) override;
  UnsavedAnswer AskUnsavedChanges(QWidget* parent, const QString& what) override;
};

}  // namespace zemlato
