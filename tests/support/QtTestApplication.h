// The Qt application of the window tests, made once per test program, with
// the settings store moved into a temporary folder so that no test reads or
// writes the user's configuration; and a dialog stand-in that tests answer
// in advance.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <optional>
#include <vector>

#include "window/Dialogs.h"

namespace zemlato::testing {

// The application (offscreen when QT_QPA_PLATFORM says so).
inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "window_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's own objects must not outlive it at exit.
  static QApplication* application = new QApplication(argc, argv);
  static QTemporaryDir settingsFolder;
  static const bool moved = [] {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    return true;
  }();
  (void)moved;
  return *application;
}


// A fixture base that makes the application before the fixture's widgets.
class ApplicationTest : public ::testing::Test {
 protected:
  ApplicationTest() { TestApplication(); }
};

// Shows `window` and makes it the active one, as the desktop would on a
// click; false when the platform does not activate it within a second.
inline bool ShowActive(QWidget& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  return QTest::qWaitForWindowActive(&window, 1000);
}

// Waits until the one-shot `timer` has fired, or a second has passed; false
// when it is still running.
inline bool WaitFired(QTimer& timer) {
  return QTest::qWaitFor([&] { return !timer.isActive(); }, 1000);
}

// Answers each picker and input box with the next queued answer (nothing
// once the queue is empty, like a cancel) and records what was asked, the
// messages shown and the addresses opened.
class ScriptedDialogs final : public IDialogs {
 public:
  std::deque<std::optional<QString>> answers;
  std::vector<QString> folderStarts;
  std::vector<OpenFileRequest> fileRequests;
  std::vector<QString> messages;
  std::vector<QString> errorDetails;  // of the errors among the messages
  std::vector<QString> questions;  // the prompts of input boxes
  std::vector<QString> addresses;
  // The answers to the unsaved-changes question, in order (Cancel once
  // empty), and the questions asked.
  std::deque<UnsavedAnswer> unsavedAnswers;
  std::vector<QString> unsavedQuestions;

  std::optional<QString> ChooseFolder(QWidget*, const QString& start) override {
    folderStarts.push_back(start);
    return Next();
  }
  std::optional<QString> OpenFile(QWidget*, const OpenFileRequest& request) override {
    fileRequests.push_back(request);
    return Next();
  }
  void ShowMessage(QWidget*, const QString& message) override { messages.push_back(message); }
  // An error's message joins the messages; its details are kept apart.
  void ShowError(QWidget*, const QString& message, const QString& details) override {
    messages.push_back(message);
    errorDetails.push_back(details);
  }
  std::optional<QString> AskText(QWidget*, const QString&, const QString& prompt, const QString&) override {
    questions.push_back(prompt);
    return Next();
  }
  void OpenAddress(const QString& address) override { addresses.push_back(address); }
  UnsavedAnswer AskUnsavedChanges(QWidget*, const QString& what) override {
    unsavedQuestions.push_back(what);
    if (unsavedAnswers.empty()) return UnsavedAnswer::kCancel;
    const UnsavedAnswer answer = unsavedAnswers.front();
    unsavedAnswers.pop_front();
    return answer;
  }

 private:
  std::optional<QString> Next() {
    std::optional<QString> answer;
    if (!answers.empty()) {
      answer.swap(answers.front());
      answers.pop_front();
    }
    return answer;
  }
};

}  // namespace zemlato::testing
