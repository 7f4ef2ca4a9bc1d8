// The progress window of long operations: a small framed window without
// title-bar buttons, kept above the main window and centred on it, with the
// busy cursor and one centred, word-wrapped line of text.  It implements the
// catalogue's progress display and never takes input; while it is up, the
// main window's job controls are disabled.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "app/Progress.h"

class QLabel;

namespace zemlato {

class ProgressWindow final : public QWidget, public IProgressDisplay {
  Q_OBJECT

 public:
  // A hidden window that belongs to `mainWindow` (which it centres on).
  explicit ProgressWindow(QWidget* mainWindow);
  ~ProgressWindow() override;

  void SetText(const Message& text) override;
  // Centres the window on the main window, raises it and sets the busy
  // cursor for the whole program until Hide.  Shows nest: an operation
  // started while another waits (a timer firing as pending events run)
  // leaves the window up for the outer one when it hides.  While shown, the
  // job controls are disabled, so pending events cannot start a second long
  // operation inside the first.
  void Show() override;
  void ProcessPendingEvents() override;
  // Ends one Show: the last one hides the window and gives the cursor back.
  void Hide() override;

  // The controls that start a long operation or change what one works on;
  // each gets its own enabled state back when the last Show ends.
  void SetJobControls(std::vector<QWidget*> controls);
  // A long operation is running (the window is shown).
  bool Busy() const { return shows_ > 0; }

  // The shown text.
  QString Text() const;

 protected:
  // Closing is the operation's business, not the user's.
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* label_;
  int shows_ = 0;  // Show calls not yet ended by Hide
  std::vector<QPointer<QWidget>> jobControls_;
  // The job controls enabled before the first Show, which Hide enables.
  std::vector<QPointer<QWidget>> disabled_;
};

}  // namespace zemlato
