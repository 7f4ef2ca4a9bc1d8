// How fast the window answers over the full title dump (16,003 titles):
// the dump imported through the window's button, start to the first
// painted window with the title index built, a keystroke
// in the quick filter to the repainted grid, and the slowest frame while the
// title grid scrolls from top to bottom a page at a time.  The figures are
// printed, never asserted: a loaded machine or the sanitizers slow them.
// A screenshot of the window over the whole catalogue is saved beside the
// other screenshots.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "tests/support/CatalogueWindow.h"
#include "window/MainWindow.h"

namespace zemlato {
namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class WindowSpeedTest : public testing::ApplicationTest {};

TEST_F(WindowSpeedTest, PrintsStartKeystrokeAndScrollFigures) {
  // The dump of ZEMLATO_TITLES, as the benchmarks take it, else the shared one.
  const char* named = std::getenv("ZEMLATO_TITLES");
  const std::filesystem::path dumpFile = named ? named : ZEMLATO_SHARED_DATA "/anime-titles.dat";
  if (!std::filesystem::exists(dumpFile)) GTEST_SKIP() << "no title dump at " << dumpFile;
  QTemporaryDir data;
  const std::filesystem::path folder = data.path().toStdString();
  testing::ScriptedDialogs dialogs;
  double importMs = 0;
  {
    // The dump through the window's own button, then "SaveTable".
    MainWindow first(dialogs, folder);
    ASSERT_TRUE(testing::WaitIdle(first));
    dialogs.answers = {QString::fromStdString(dumpFile.string())};
    const Clock::time_point import = Clock::now();
    first.findChild<QPushButton*>("ButtonImportTitles")->click();
    ASSERT_TRUE(testing::WaitIdle(first));
    importMs = MillisecondsSince(import);
    first.findChild<QPushButton*>("Button9")->click();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().toStdString();
  }

  const Clock::time_point start = Clock::now();
  MainWindow window(dialogs, folder);
  window.resize(1280, 1000);  // a grid of a desktop's height
  window.show();
  ASSERT_TRUE(testing::WaitIdle(window));
  window.repaint();
  const double startMs = MillisecondsSince(start);
  // A picture of the window over the whole catalogue, for the eye.
  ASSERT_TRUE(QDir(ZEMLATO_SCREENSHOTS).mkpath("."));
  window.grab().save(QDir(ZEMLATO_SCREENSHOTS).filePath("full-catalogue.png"));
  auto* grid = window.findChild<QTableView*>("RxDBGrid1");
  const int titles = grid->model()->rowCount();

  auto* filter = window.findChild<QLineEdit*>("Edit3");
  const Clock::time_point key = Clock::now();
  QTest::keyClick(filter, 'n');
  // The timer's own 300 ms are waited in short steps, then the grid paints.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.QuickFilterTimer().isActive(); }, 2000));
  grid->viewport()->repaint();
  const double keyMs = MillisecondsSince(key);
  const int filtered = grid->model()->rowCount();

  filter->clear();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.QuickFilterTimer().isActive(); }, 2000));
  QScrollBar* bar = grid->verticalScrollBar();
  double slowest = 0;
  double total = 0;
  int frames = 0;
  for (int value = 0; value <= bar->maximum(); value += std::max(bar->pageStep(), 1)) {
    const Clock::time_point frame = Clock::now();
    bar->setValue(value);
    grid->viewport()->repaint();
    const double ms = MillisecondsSince(frame);
    slowest = std::max(slowest, ms);
    total += ms;
    ++frames;
  }

  std::cout << "title dump through the window's button, index rebuilt: " << importMs << " ms\n"
            << "start to painted window with the title index (" << titles << " rows): " << startMs << " ms\n"
            << "keystroke to repainted grid (" << filtered << " rows, 300 ms timer included): " << keyMs
            << " ms\n"
            << "scrolling " << frames << " pages: slowest frame " << slowest << " ms, mean "
            << (frames ? total / frames : 0) << " ms\n";
  EXPECT_GT(titles, 16003);
  EXPECT_GT(filtered, 0);
}

}  // namespace
}  // namespace zemlato
