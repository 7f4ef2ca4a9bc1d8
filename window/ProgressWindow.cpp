// The progress window and its show / repaint / hide cycle.
#include "window/ProgressWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "window/Fonts.h"
#include "window/MessageTexts.h"

namespace zemlato {

ProgressWindow::ProgressWindow(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowStaysOnTopHint),
      label_(new QLabel(" ", this)) {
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
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label_);
}

ProgressWindow::~ProgressWindow() {
  if (shows_ > 0) QGuiApplication::restoreOverrideCursor();
}

void ProgressWindow::SetText(const Message& text) { label_->setText(MessageText(text)); }

void ProgressWindow::SetJobControls(std::vector<QWidget*> controls) {
  jobControls_.assign(controls.begin(), controls.end());
}

void ProgressWindow::Show() {
  if (shows_++ == 0) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    for (const QPointer<QWidget>& control : jobControls_) {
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

void ProgressWindow::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void ProgressWindow::Hide() {
  if (shows_ == 0) return;
  if (--shows_ > 0) return;
  hide();
  for (const QPointer<QWidget>& control : disabled_)
    if (control) control->setEnabled(true);
  disabled_.clear();
  QGuiApplication::restoreOverrideCursor();
}

QString ProgressWindow::Text() const { return label_->text(); }

void ProgressWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace zemlato
