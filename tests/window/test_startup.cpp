// The desktop program's start: an error before the message loop runs is
// shown and ends the program with a failure.
#include <gtest/gtest.h>

#include "tests/support/QtTestApplication.h"
#include "window/Startup.h"

namespace zemlato {
namespace {

class StartupTest : public testing::ApplicationTest {};

TEST_F(StartupTest, AnErrorBeforeTheLoopIsShownAndEndsTheProgram) {
  testing::ScriptedDialogs dialogs;
  EXPECT_EQ(RunCatalogueWindow(dialogs, {"--data"}), 1);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], "--data needs a folder");
}

}  // namespace
}  // namespace zemlato
