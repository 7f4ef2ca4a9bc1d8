// A main window over a data folder of its own for the window tests, with
// helpers that fill its catalogue from the fixture pages through the
// window's own folder import and wait for its one-shot timers and jobs.
#pragma once

#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "tests/support/QtTestApplication.h"
#include "window/FolderChooser.h"
#include "window/MainWindow.h"

namespace zemlato::testing {

// Waits until `window`'s start-up timer has fired and no job runs any
// more (the title-index build it starts, an import); false when one still
// runs after a minute.
inline bool WaitIdle(MainWindow& window) {
  return QTest::qWaitFor([&] { return !window.TitleIndexTimer().isActive() && !window.Busy(); }, 60000);
}

// The folder of saved pages the fixture catalogue is imported from.
inline QString FixturePagesFolder() { return QStringLiteral(ZEMLATO_TEST_DATA "/pages"); }

class CatalogueWindowTest : public ApplicationTest {
 protected:
  CatalogueWindowTest() { Start(); }

  // Starts the window over the test's data folder (again, after Close).
  MainWindow& Start() {
    window.reset();
    window = std::make_unique<MainWindow>(dialogs, data.path().toStdString());
    return *window;
  }

  // Imports the fixture pages through the folder chooser and builds the
  // title index as the start-up timer does.
  void Fill() {
    WaitIdle(*window);
    dialogs.answers.push_back(FixturePagesFolder());
    Control<FolderChooser>("DirectoryEdit2")->Choose();
    WaitIdle(*window);
    window->TitleIndexTimer().start();
    WaitIdle(*window);
  }

  template <class Widget = QWidget>
  Widget* Control(const char* name) {
    auto* widget = window->findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  QTemporaryDir data;
  ScriptedDialogs dialogs;
  std::unique_ptr<MainWindow> window;
};

}  // namespace zemlato::testing
