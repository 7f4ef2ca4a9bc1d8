// The window's position, size and maximised state and the title grid's
// column widths survive a restart through the "qqq" store; a store without
// them, or with the wrong number of widths, leaves the window as it first
// opens: most of the screen, centred.
#include <gtest/gtest.h>

#include <QScreen>
#include <QSettings>
#include <QTableView>

#include "tests/support/CatalogueWindow.h"
#include "window/Controls.h"
#include "window/MainWindow.h"
#include "window/WindowPlacement.h"

namespace zemlato {
namespace {

class WindowPlacementTest : public testing::ApplicationTest {
 protected:
  WindowPlacementTest() { Store().clear(); }
  ~WindowPlacementTest() override { Store().clear(); }

  static QSettings& Store() {
    static QSettings store(QSettings::IniFormat, QSettings::UserScope, "qqq");
    store.sync();
    return store;
  }

  QTemporaryDir data;
  testing::ScriptedDialogs dialogs;
};

QTableView& TitleGrid(MainWindow& window) { return *window.findChild<QTableView*>("RxDBGrid1"); }

// Where a window opens on its screen before anything was stored.
QRect FirstOnItsScreen(const QWidget& window) { return FirstPlacement(window.screen()->availableGeometry()); }

TEST(FirstWindowPlacement, TakesMostOfTheScreenCentredAndNoMoreThanItNeeds) {
  struct Case {
    QRect available;
    QRect placement;
  };
  const Case cases[] = {
      {{0, 0, 1366, 740}, {43, 22, 1280, 695}},      // a small laptop under a panel: most of it
      {{0, 0, 1920, 1080}, {320, 180, 1280, 720}},   // a large screen: the size the work needs
      {{0, 0, 800, 600}, {24, 18, 752, 564}},        // a small one: 94% each way
      {{1920, 30, 1366, 738}, {1963, 52, 1280, 693}},  // a second screen, below a panel
  };
  for (const Case& c : cases) EXPECT_EQ(FirstPlacement(c.available), c.placement) << c.available.width();
}

TEST_F(WindowPlacementTest, PlacementAndColumnWidthsComeBackAfterAClose) {
  {
    MainWindow first(dialogs, data.path().toStdString());
    EXPECT_EQ(first.geometry(), FirstOnItsScreen(first));
    first.move(311, 177);
    first.resize(900, 600);
    TitleGrid(first).setColumnWidth(0, 90);
    first.close();
  }
  Store().sync();
  EXPECT_EQ(Store().value("www/Left").toInt(), 311);
  EXPECT_EQ(Store().value("www/Top").toInt(), 177);

  {
    MainWindow second(dialogs, data.path().toStdString());
    EXPECT_EQ(second.pos(), QPoint(311, 177));
    EXPECT_EQ(second.size(), QSize(900, 600));
    EXPECT_EQ(TitleGrid(second).columnWidth(0), 90);
    second.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    // The start-up's index build has ended: closing does not wait for it.
    ASSERT_TRUE(testing::WaitIdle(second));
    ASSERT_TRUE(second.close());
  }
  MainWindow third(dialogs, data.path().toStdString());
  third.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&third));
  EXPECT_TRUE(third.isMaximized());
}

TEST_F(WindowPlacementTest, DamagedOrMismatchedEntriesAreIgnored) {
  Store().setValue("www/Left", "left");
  Store().setValue("www/Top", 10);
  Store().setValue("www/RxDBGrid1", QVariantList{90});
  Store().sync();
  MainWindow window(dialogs, data.path().toStdString());
  EXPECT_EQ(window.pos(), FirstOnItsScreen(window).topLeft());
  EXPECT_NE(TitleGrid(window).columnWidth(0), 90);
  EXPECT_GE(TitleGrid(window).columnWidth(0), ColumnWidthFor(TitleGrid(window), kAidSample)) << "as designed";
}

}  // namespace
}  // namespace zemlato
