// The modal pickers the windows open - the folder chooser and the open-file
// dialog - behind one small interface, so that tests answer them in advance
// instead of showing a real dialog.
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

// The pickers.  Each returns the chosen path, or nothing when the user
// cancels.
class IDialogs {
 public:
  virtual ~IDialogs() = default;

  // Lets the user pick a folder, starting at `start`.
  virtual std::optional<QString> ChooseFolder(QWidget* parent, const QString& start) = 0;
  // Lets the user pick one existing file as `request` describes.
  virtual std::optional<QString> OpenFile(QWidget* parent, const OpenFileRequest& request) = 0;
};

// The desktop's own modal dialogs.
class QtDialogs final : public IDialogs {
 public:
  std::optional<QString> ChooseFolder(QWidget* parent, const QString& start) override;
  std::optional<QString> OpenFile(QWidget* parent, const OpenFileRequest& request) override;
};

}  // namespace zemlato
