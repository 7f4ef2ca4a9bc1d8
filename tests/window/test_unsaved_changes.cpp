// Nothing is lost: unsaved changes of the catalogue or the personal list
// mark the title bar, closing asks Save / Discard / Cancel and each answer
// does what it says, a save reports what it wrote, the personal list
// survives the imports that rebuild the title index, and a saved list comes
// back at the next start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

#include "tests/support/CatalogueWindow.h"
#include "window/Dialogs.h"

namespace zemlato {
namespace {

using testing::CatalogueWindowTest;
using testing::WaitFired;
using testing::WaitIdle;

class UnsavedChangesTest : public CatalogueWindowTest {
 protected:
  int ListRows() { return Control<QTableView>("RxDBGrid5")->model()->rowCount(); }
  int CatalogueRows() { return Control<QTableView>("RxDBGrid4")->model()->rowCount(); }
  bool Saved(const char* file) { return QFile::exists(data.filePath(file)); }
  // Closes the window as the title bar's button does; true when it closed.
  bool Close() {
    window->show();
    return window->close();
  }
};

TEST_F(UnsavedChangesTest, EachAnswerToTheCloseQuestionDoesWhatItSays) {
  struct Case {
    UnsavedAnswer answer;
    bool closes;
    bool saves;
  };
  const Case cases[] = {{UnsavedAnswer::kCancel, false, false},
                        {UnsavedAnswer::kDiscard, true, false},
                        {UnsavedAnswer::kSave, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    Start();
    Fill();
    window->Catalogue().AddTitleToMyList(143);
    window->Guarded([] {});
    EXPECT_TRUE(window->isWindowModified());
    dialogs.unsavedQuestions.clear();
    dialogs.unsavedAnswers = {c.answer};
    EXPECT_EQ(Close(), c.closes);
    ASSERT_EQ(dialogs.unsavedQuestions.size(), 1u);
    EXPECT_TRUE(dialogs.unsavedQuestions[0].contains("catalogue and the personal list"))
        << dialogs.unsavedQuestions[0].toStdString();
    EXPECT_EQ(Saved("anime_info.ctb"), c.saves);
    EXPECT_EQ(Saved("myanime.ctb"), c.saves);
    EXPECT_EQ(window->isWindowModified(), !c.saves);
    if (c.saves) {
      const QString report = window->StatusBar().currentMessage();
      EXPECT_TRUE(report.contains("Saved 3 titles to ")) << report.toStdString();
      EXPECT_TRUE(report.contains("Saved 1 entries of the personal list to ")) << report.toStdString();
    }
  }
  // What was saved is all there at the next start, the list included.
  Start();
  ASSERT_TRUE(WaitIdle(*window));
  EXPECT_EQ(CatalogueRows(), 3);
  EXPECT_EQ(ListRows(), 1);
  EXPECT_FALSE(window->isWindowModified());
  dialogs.unsavedQuestions.clear();
  EXPECT_TRUE(Close()) << "nothing unsaved: nothing asked";
  EXPECT_TRUE(dialogs.unsavedQuestions.empty());
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(UnsavedChangesTest, AFailedSaveKeepsTheWindowOpen) {
  Fill();
  window->Catalogue().AddTitleToMyList(143);
  // A folder where the list file should be: the save cannot replace it.
  ASSERT_TRUE(QDir(data.path()).mkpath("myanime.ctb/inside"));
  dialogs.unsavedAnswers = {UnsavedAnswer::kSave};
  EXPECT_FALSE(Close());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(window->Catalogue().MyListChanged());
  EXPECT_TRUE(window->isWindowModified());
}

TEST_F(UnsavedChangesTest, TheButtonsSaveWithAReportAndClearTheMark) {
  Fill();
  EXPECT_TRUE(window->isWindowModified()) << "an imported folder is unsaved";
  Control<QPushButton>("Button9")->click();
  EXPECT_TRUE(window->StatusBar().currentMessage().startsWith("Saved 3 titles to ") &&
              window->StatusBar().currentMessage().contains("and 3 descriptions to"))
      << window->StatusBar().currentMessage().toStdString();
  EXPECT_FALSE(window->isWindowModified());

  Control<QPlainTextEdit>("Memo2")->setPlainText("143\n2101\n");
  Control<QPushButton>("Button25")->click();
  WaitIdle(*window);
  EXPECT_TRUE(window->isWindowModified());
  Control<QPushButton>("Button22")->click();
  EXPECT_TRUE(window->StatusBar().currentMessage().startsWith("Saved 2 entries of the personal list to "))
      << window->StatusBar().currentMessage().toStdString();
  EXPECT_FALSE(window->isWindowModified());

  // A deletion with the navigator and a manual statement are changes too.
  Control<QToolButton>("nbDelete")->click();
  EXPECT_TRUE(window->Catalogue().MyListChanged());
  Control<QPushButton>("Button22")->click();
  Control<QLineEdit>("Edit8")->setText("delete from AnimeInfo where AID=143;");
  Control<QPushButton>("Button29")->click();
  EXPECT_TRUE(window->Catalogue().CatalogueChanged());
  EXPECT_TRUE(window->isWindowModified());
}

TEST_F(UnsavedChangesTest, ImportsRebuildTheIndexAndKeepAnUnsavedPersonalList) {
  Fill();
  Control<QPlainTextEdit>("Memo2")->setPlainText("143\n");
  Control<QPushButton>("Button25")->click();
  WaitIdle(*window);
  ASSERT_EQ(ListRows(), 1);

  dialogs.answers = {QString(ZEMLATO_TEST_DATA "/titles/excerpt.dat.gz")};
  Control<QPushButton>("ButtonImportTitles")->click();
  WaitIdle(*window);
  EXPECT_EQ(ListRows(), 1) << "the dump import keeps the list";
  EXPECT_EQ(window->Catalogue().MyListAids(), AidList{143});
  EXPECT_TRUE(window->Catalogue().MyListChanged());

  // The folder import (a duplicate stops it) keeps it too, and the new
  // titles of both reach the quick filter at once.
  dialogs.answers = {testing::FixturePagesFolder()};
  Control<FolderChooser>("DirectoryEdit2")->Choose();
  WaitIdle(*window);
  EXPECT_EQ(ListRows(), 1);
  window->Catalogue().SetQuickFilterText(u"naruto");
  window->Catalogue().RunQuickFilter();
  EXPECT_GT(Control<QTableView>("RxDBGrid1")->model()->rowCount(), 0);
}

}  // namespace
}  // namespace zemlato
