// The progress window: a titled frame without buttons above the main window
// and centred on it, the busy cursor only while shown, its text, and the
// progress scope's show / hide cycle also when the work fails.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <stdexcept>

#include "app/Progress.h"
#include "tests/support/CatalogueWindow.h"
#include "window/MainWindow.h"
#include "window/MessageTexts.h"
#include "window/ProgressWindow.h"

namespace zemlato {
namespace {

// Fixture members are built in declaration order, which matters here: the temporary folder exists
// before the main window takes its path, and the progress reference is bound only after the main
// window exists.
class ProgressWindowTest : public testing::ApplicationTest {
 protected:
  // Showing the main window first gives the progress window a visible parent frame to centre on
  // and compare against.
  ProgressWindowTest() { main.show(); }

  // True only when the application's topmost override cursor is the wait cursor; with no override
  // set the pointer is null and the answer is false.
  static bool BusyCursor() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
  }

  QTemporaryDir data;
  testing::ScriptedDialogs dialogs;
  MainWindow main{dialogs, data.path().toStdString()};
  ProgressWindow& progress = main.Progress();
};

TEST_F(ProgressWindowTest, IsAFramedTopWindowWithoutButtonsAndHiddenAtStart) {
  const Qt::WindowFlags flags = progress.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::Dialog));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  for (Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint})
    EXPECT_FALSE(flags.testFlag(button)) << button;
  EXPECT_EQ(progress.windowTitle(), "In progress...");
  // The frame has a fixed size, checked exactly.
  EXPECT_EQ(progress.size(), QSize(219, 85));
  EXPECT_EQ(progress.parentWidget(), &main);
  EXPECT_FALSE(progress.isVisible());
  // A fresh window holds a single space rather than an empty text.
  EXPECT_EQ(progress.Text(), " ");
  auto* label = progress.findChild<QLabel*>("Label1");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->wordWrap());
  EXPECT_EQ(label->alignment(), Qt::AlignCenter);
  EXPECT_EQ(label->font().pointSize(), 12);
}

TEST_F(ProgressWindowTest, ShowsCentredOnTheMainWindowWithTheBusyCursorUntilHidden) {
  main.move(300, 200);
  const Message loading{MessageId::kRecognisingLine, {"33", "exact?"}};
  progress.SetText(loading);
  progress.Show();
  EXPECT_TRUE(progress.isVisible());
  EXPECT_EQ(progress.Text(), MessageText(loading));
  // QRect::center halves with integer division, so the two centres may differ by a pixel on each
  // axis; a Manhattan distance of 2 allows for that.
  EXPECT_LE((progress.frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 2);
  EXPECT_TRUE(BusyCursor());
  // A nested operation's end leaves the window up for the outer one.
  progress.Show();
  progress.Hide();
  EXPECT_TRUE(progress.isVisible());
  EXPECT_TRUE(BusyCursor());
  progress.Hide();
  EXPECT_FALSE(progress.isVisible());
  EXPECT_FALSE(BusyCursor());
  progress.Hide();  // one too many changes nothing
  EXPECT_FALSE(BusyCursor());
}

TEST_F(ProgressWindowTest, RefusesToBeClosedByTheUser) {
  progress.Show();
  // Qt's close() returns false when the close event is ignored, which is the refusal tested here.
  EXPECT_FALSE(progress.close());
  EXPECT_TRUE(progress.isVisible());
  // Balances the Show so the application-wide busy cursor is not left set after this test.
  progress.Hide();
}

TEST_F(ProgressWindowTest, ScopeShowsWhileTheWorkRunsAndHidesWhenItThrows) {
  ASSERT_TRUE(testing::WaitIdle(main));  // the start-up's index build uses the window too
  bool shownDuringWork = false;
  // The scope shows the window when it is built and hides it in its destructor, which also runs
  // while the exception unwinds; the checks after the block confirm that.
  EXPECT_THROW(
      {
        ProgressScope scope(progress, {MessageId::kBuildingTitleIndex});
        shownDuringWork =
            progress.isVisible() && progress.Text() == MessageText({MessageId::kBuildingTitleIndex});
        scope.SetText({MessageId::kSavingTables});
        EXPECT_EQ(progress.Text(), MessageText({MessageId::kSavingTables}));
        throw std::runtime_error("work failed");
      },
      std::runtime_error);
  EXPECT_TRUE(shownDuringWork);
  EXPECT_FALSE(progress.isVisible());
  EXPECT_FALSE(BusyCursor());
}

}  // namespace
}  // namespace zemlato
