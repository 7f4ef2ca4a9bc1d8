// The window position and the title grid's column widths survive a restart
// through the "qqq" store; a store without them, or with the wrong number of
// widths, leaves the window as designed.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTableView>

#include "tests/support/QtTestApplication.h"
#include "window/MainWindow.h"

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

TEST_F(WindowPlacementTest, PositionAndColumnWidthsComeBackAfterAClose) {
  {
    MainWindow first(dialogs, data.path().toStdString());
    EXPECT_EQ(first.pos(), QPoint(206, 122));
    first.move(311, 177);
    first.resize(900, 600);
    TitleGrid(first).setColumnWidth(1, 250);
    first.close();
  }
  Store().sync();
  EXPECT_EQ(Store().value("www/Left").toInt(), 311);
  EXPECT_EQ(Store().value("www/Top").toInt(), 177);

  MainWindow second(dialogs, data.path().toStdString());
  EXPECT_EQ(second.pos(), QPoint(311, 177));
  EXPECT_EQ(second.size(), QSize(760, 516)) << "only the position is kept";
  EXPECT_EQ(TitleGrid(second).columnWidth(0), 37);
  EXPECT_EQ(TitleGrid(second).columnWidth(1), 250);
}

TEST_F(WindowPlacementTest, DamagedOrMismatchedEntriesAreIgnored) {
  Store().setValue("www/Left", "left");
  Store().setValue("www/Top", 10);
  Store().setValue("www/RxDBGrid1", QVariantList{90});
  Store().sync();
  MainWindow window(dialogs, data.path().toStdString());
  EXPECT_EQ(window.pos(), QPoint(206, 122));
  EXPECT_EQ(TitleGrid(window).columnWidth(0), 37);
}

}  // namespace
}  // namespace zemlato
