// The progress window of long operations: a small framed window without
// title-bar buttons, kept above the main window and centred on it, with the
// busy cursor and one centred, word-wrapped line of text.  It implements the
// catalogue's progress display and never takes input.
#pragma once

#include <QWidget>

#include "app/Progress.h"

class QLabel;

namespace zemlato {

class ProgressWindow final : public QWidget, public IProgressDisplay {
  Q_OBJECT

 public:
  // A hidden window that belongs to `mainWindow` (which it centres on).
  explicit ProgressWindow(QWidget* mainWindow);
  ~ProgressWindow() override;

  void SetText(const std::u16string& text) override;
  // Centres the window on the main window, raises it and sets the busy
  // cursor for the whole program until Hide.  Shows nest: an operation
  // started while another waits (a timer firing as pending events run)
  // leaves the window up for the outer one when it hides.
  void Show() override;
  void ProcessPendingEvents() override;
  // Ends one Show: the last one hides the window and gives the cursor back.
  void Hide() override;

  // The shown text.
  QString Text() const;

 protected:
  // Closing is the operation's business, not the user's.
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* label_;
  int shows_ = 0;  // Show calls not yet ended by Hide
};

}  // namespace zemlato
