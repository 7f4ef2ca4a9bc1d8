// The progress pattern of long operations, without a window toolkit: the
// catalogue sets the progress window's text, shows it, lets the window
// system handle pending events, does its work and hides the window again.
// The window side implements IProgressDisplay; the catalogue holds a
// ProgressScope for the length of the work.
#pragma once

#include "app/Messages.h"

namespace zemlato {

// A window that shows what a long operation is doing.
class IProgressDisplay {
 public:
  virtual ~IProgressDisplay() = default;

  // Replaces the shown text with `text` in the display's words.
  virtual void SetText(const Message& text) = 0;
  // Shows the display above the main window; hidden until then.
  virtual void Show() = 0;
  // Lets the window system handle pending events, so the display repaints
  // and the program stays responsive between records of a long loop.
  virtual void ProcessPendingEvents() = 0;
  // Hides the display again.
  virtual void Hide() = 0;
};

// Shows `display` with `text` for its lifetime: the constructor sets the
// text, shows the display and processes pending events; the destructor
// hides it, also when the work throws.
class ProgressScope {
 public:
  ProgressScope(IProgressDisplay& display, const Message& text) : display_(display) {
    display_.SetText(text);
    display_.Show();
    display_.ProcessPendingEvents();
  }
  ~ProgressScope() { display_.Hide(); }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

  // Changes the text while the work goes on and lets it repaint.
  void SetText(const Message& text) {
    display_.SetText(text);
    display_.ProcessPendingEvents();
  }
  // Lets the window system handle pending events between records.
  void ProcessPendingEvents() { display_.ProcessPendingEvents(); }

 private:
  IProgressDisplay& display_;
};

}  // namespace zemlato
