// The progress window and its show / repaint / hide cycle, the text given
// from a worker thread, and Stop.
#include "window/ProgressWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include "window/Fonts.h"
#include "window/MessageTexts.h"

namespace zemlato {

// Shows a small top-most dialog with a centred label and a Stop button that appears only when
// requested. Show and Hide keep a nesting count. The first Show sets the application's override
// cursor and disables the job controls that are still enabled, remembering them, and the matching
// last Hide re-enables only those and restores the cursor. Show, Hide and ProcessPendingEvents do
// nothing off the window's thread. SetText from a worker stores the latest text under a mutex and
// queues one ShowPendingText to display it.
ProgressWindow::ProgressWindow(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowStaysOnTopHint),
      label_(new QLabel(" ", this)),
      stop_(new QPushButton(tr("Stop"), this)) {
  setObjectName("Form2");
  setWindowTitle(tr("In progress..."));
  setFixedSize(219, 85);
  setCursor(Qt::WaitCursor);
  setFocusPolicy(Qt::NoFocus);
  label_->setObjectName("Label1");
  label_->setAlignment(Qt::AlignCenter);
  label_->setWordWrap(true);
  label_->setAttribute(Qt::WA_TranslucentBackground);
  label_->setFont(ArialFont(12));
  stop_->setObjectName("ButtonStopJob");
  stop_->setCursor(Qt::ArrowCursor);
  // Stays hidden until SetStoppable(true).
  stop_->hide();
  connect(stop_, &QPushButton::clicked, this, [this] {
    // Disabled at once, so a second click cannot emit StopClicked again before SetStoppable
    // re-enables the button.
    stop_->setEnabled(false);
    emit StopClicked();
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label_, 1);
  layout->addWidget(stop_, 0, Qt::AlignHCenter);
}

ProgressWindow::~ProgressWindow() {
  // Destroyed while still shown: pops the single override cursor that the first Show pushed, so
  // the program is not left with the busy cursor.
  if (shows_ > 0) QGuiApplication::restoreOverrideCursor();
}

void ProgressWindow::SetText(const Message& text) { SetText(MessageText(text).toStdU16String()); }

void ProgressWindow::SetText(const std::u16string& text) {
  if (QThread::currentThread() == thread()) {
    label_->setText(QString::fromStdU16String(text));
    return;
  }
  // One queued call shows whatever text is the latest when it runs, so a
  // worker that reports often does not flood the window's thread.
  std::lock_guard lock(pendingMutex_);
  // A pending text means a call is already queued and will pick up this newer text. For example,
  // three calls before the window's thread runs give one queued call, which shows the third text.
  const bool queued = pendingText_.has_value();
  pendingText_ = text;
  if (!queued) QMetaObject::invokeMethod(this, &ProgressWindow::ShowPendingText, Qt::QueuedConnection);
}

void ProgressWindow::ShowPendingText() {
  std::optional<std::u16string> text;
  {
    std::lock_guard lock(pendingMutex_);
    // Taking the text empties pendingText_ under the lock, so the next worker SetText queues a
    // fresh call.
    text.swap(pendingText_);
  }
  if (text) label_->setText(QString::fromStdU16String(*text));
}

void ProgressWindow::SetStoppable(bool stoppable) {
  stop_->setVisible(stoppable);
  stop_->setEnabled(stoppable);
  // The height grows by Stop's preferred height plus 8 pixels; without Stop it is back to 85.
  setFixedSize(219, stoppable ? 85 + stop_->sizeHint().height() + 8 : 85);
}

// isVisibleTo(this) checks only the button's own state within the window, so this holds even while
// the window itself is hidden.
bool ProgressWindow::Stoppable() const { return stop_->isVisibleTo(this) && stop_->isEnabled(); }

void ProgressWindow::SetJobControls(std::vector<QWidget*> controls) {
  jobControls_.assign(controls.begin(), controls.end());
}

void ProgressWindow::Show() {
  if (QThread::currentThread() != thread()) return;
  if (shows_++ == 0) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    for (const QPointer<QWidget>& control : jobControls_) {
      // Controls already deleted or already disabled are skipped, so Hide never enables a control
      // the job did not disable.
      if (!control || !control->isEnabled()) continue;
      control->setEnabled(false);
      disabled_.push_back(control);
    }
  }
  show();
  // Centred once shown, when the frame's size is known.
  if (const QWidget* owner = parentWidget()) {
    QRect frame = frameGeometry();
    frame.moveCenter(owner->frameGeometry().center());
    move(frame.topLeft());
  }
  raise();
}

void ProgressWindow::ProcessPendingEvents() {
  if (QThread::currentThread() != thread()) return;
  // Paint and other queued events run, while clicks and key presses stay queued.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressWindow::Hide() {
  // A Hide without a matching Show is ignored, so the count never goes below zero.
  if (QThread::currentThread() != thread() || shows_ == 0) return;
  if (--shows_ > 0) return;
  hide();
  for (const QPointer<QWidget>& control : disabled_)
    if (control) control->setEnabled(true);
  disabled_.clear();
  QGuiApplication::restoreOverrideCursor();
}

QString ProgressWindow::Text() const { return label_->text(); }

// The user cannot close the window; only Hide takes it down.
void ProgressWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace zemlato
