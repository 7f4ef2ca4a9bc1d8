// The progress window of long operations: a small framed window without
// title-bar buttons, kept above the main window and centred on it, with the
// busy cursor, one centred, word-wrapped line of text and, for a job that
// can be stopped, a Stop button.  It implements the catalogue's progress
// display, also for a job on a worker thread; while it is up, the main
// window's job controls are disabled.
#pragma once

#include <QPointer>
#include <QWidget>
#include <mutex>
#include <optional>
#include <vector>

#include "app/Progress.h"

class QLabel;
class QPushButton;

namespace zemlato {

class ProgressWindow final : public QWidget, public IProgressDisplay {
  Q_OBJECT

 public:
  // A hidden window that belongs to `mainWindow` (which it centres on).
  explicit ProgressWindow(QWidget* mainWindow);
  ~ProgressWindow() override;

  // The core's progress, worded in the user's language; handed on as the
  // text below is.
  void SetText(const Message& text) override;
  // Called from a worker thread, the text is handed to the window's thread,
  // which shows the latest one given.
  void SetText(const std::u16string& text);
  // Centres the window on the main window, raises it and sets the busy
  // cursor for the whole program until Hide.  Shows nest: an operation
  // inside another leaves the window up for the outer one when it hides.
  // While shown, the job controls are disabled, so no second long
  // operation starts inside the first.  From a worker thread nothing
  // happens: the job runner shows the window for the whole job.
  void Show() override;
  // Repaints the window without taking input or running timers; nothing
  // from a worker thread, whose window's thread stays responsive.
  void ProcessPendingEvents() override;
  // Ends one Show: the last one hides the window and gives the cursor back.
  // From a worker thread nothing happens, as for Show.
  void Hide() override;

  // Shows Stop (enabled) while the running job can be stopped.
  void SetStoppable(bool stoppable);
  bool Stoppable() const;

  // The controls that start a long operation or change what one works on;
  // each gets its own enabled state back when the last Show ends.
  void SetJobControls(std::vector<QWidget*> controls);
  // A long operation is running (the window is shown).
  bool Busy() const { return shows_ > 0; }

  // The shown text.
  QString Text() const;

 signals:
  // Stop was pressed (it is disabled then until SetStoppable again).
  void StopClicked();

 protected:
  // Closing is the operation's business, not the user's.
  void closeEvent(QCloseEvent* event) override;

 private:
  // Shows the text a worker thread gave last.
  void ShowPendingText();

  QLabel* label_;
  QPushButton* stop_;
  int shows_ = 0;  // Show calls not yet ended by Hide
  std::vector<QPointer<QWidget>> jobControls_;
  // The job controls enabled before the first Show, which Hide enables.
  std::vector<QPointer<QWidget>> disabled_;
  // The text a worker thread gave, not shown yet.
  std::mutex pendingMutex_;
  std::optional<std::u16string> pendingText_;
};

}  // namespace zemlato
