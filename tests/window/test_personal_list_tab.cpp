// The personal-list tab wired to the catalogue: an AniDB-id import through
// the memo, export, save and load of the list, and title recognition
// stopped after its first line and continued by pressing the button again,
// and the candidates of an unresolved line, one of which a click lists.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include "tests/support/CatalogueWindow.h"

namespace zemlato {
namespace {

using testing::CatalogueWindowTest;

class PersonalListTabTest : public CatalogueWindowTest {
 protected:
  QPlainTextEdit* Memo() { return Control<QPlainTextEdit>("Memo2"); }
  // Presses `button` and waits for the job it starts.
  void Press(const char* button) {
    Control<QPushButton>(button)->click();
    testing::WaitIdle(*window);
  }
  int ListRows() { return Control<QTableView>("RxDBGrid5")->model()->rowCount(); }
  // Lists the AniDB ids of `lines` through the memo.
  void ImportAniDbIds(const QString& lines) {
    Memo()->setPlainText(lines);
    Press("Button25");
  }
};

TEST_F(PersonalListTabTest, IdImportExportSaveAndLoad) {
  Fill();
  ImportAniDbIds("143\tSeikai no Senki\tTV\njunk line\n999999 not in the catalogue\n");
  // The added title's line goes (the check box is on); the others tell why.
  EXPECT_EQ(Memo()->toPlainText(), "junk line\n[unknown] 999999 not in the catalogue\n");
  EXPECT_EQ(ListRows(), 1);

  // The same id again is already listed and, with the box off, says so.
  Control<QCheckBox>("CheckBox3")->setChecked(false);
  ImportAniDbIds("143 again");
  EXPECT_EQ(Memo()->toPlainText(), "[already 143] 143 again");

  Press("Button24");
  EXPECT_EQ(Memo()->toPlainText(), "143\tSeikai no Senki\tTV");

  Press("Button22");
  EXPECT_TRUE(QFile::exists(data.filePath("myanime.ctb")));
  // The saved list comes back with the next start; "Load" reads it again.
  Start();
  ASSERT_TRUE(testing::WaitIdle(*window));
  EXPECT_EQ(ListRows(), 1);
  EXPECT_EQ(window->Catalogue().MyListAids(), AidList{143});
  Press("Button23");
  EXPECT_EQ(ListRows(), 1);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PersonalListTabTest, GridShowsEachTitleAndAListedTitleIsMarkedNotAddedTwice) {
  Fill();
  ImportAniDbIds("143\n2101\n");
  QAbstractItemModel* grid = Control<QTableView>("RxDBGrid5")->model();
  ASSERT_EQ(grid->columnCount(), 4);
  EXPECT_EQ(grid->headerData(2, Qt::Horizontal).toString(), "Title");
  EXPECT_EQ(grid->index(0, 1).data().toString(), "143");
  EXPECT_EQ(grid->index(0, 2).data().toString(), "Seikai no Senki");
  EXPECT_EQ(grid->index(1, 2).data().toString(), "Ginga Eiyuu Densetsu, Gaiden");
  EXPECT_TRUE(grid->index(0, 3).data().toString().startsWith("143")) << "the comment follows";

  // Recognising listed titles marks them and adds nothing; the title
  // recognised last is the one the title view shows.
  Memo()->setPlainText("Seikai no Senki\nSeikai no Senki (TV)\nGinga Eiyuu Densetsu Gaiden");
  Press("Button32");
  const QStringList lines = Memo()->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("Seikai no Senki\t143*\t")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("Seikai no Senki (TV)\t143*\t")) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].contains("\t2101*\t")) << lines[2].toStdString();
  EXPECT_EQ(ListRows(), 2);
  EXPECT_EQ(Control<QSpinBox>("vAID")->value(), 2101);

  // The id imports do not list them twice either.
  ImportAniDbIds("143\n");
  EXPECT_EQ(ListRows(), 2);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PersonalListTabTest, TheNamesFollowTheListAndADoubleClickShowsTheTitle) {
  Fill();
  ImportAniDbIds("143\n2101\n");
  auto* grid = Control<QTableView>("RxDBGrid5");
  grid->selectRow(1);
  EXPECT_EQ(window->Catalogue().AnimeInfo().FieldByName("AID").AsInteger(), 2101) << "the names follow";
  grid->selectRow(0);
  EXPECT_EQ(window->Catalogue().AnimeInfo().FieldByName("AID").AsInteger(), 143);

  Control<QTabWidget>("PageControl1")->setCurrentWidget(Control("TabSheet6"));
  window->resize(1000, 800);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const QRect cell = grid->visualRect(grid->model()->index(1, 2));
  ASSERT_TRUE(grid->viewport()->rect().contains(cell.center()));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(Control<QTabWidget>("PageControl1")->currentWidget()->objectName(), "TabSheet5");
  EXPECT_EQ(Control<QSpinBox>("vAID")->value(), 2101);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PersonalListTabTest, RecognitionStoppedAfterALineContinuesWhereItStopped) {
  Fill();
  Memo()->setPlainText("Seikai no Senki\nGinga Eiyuu Densetsu Gaiden\nSeikai no Senki (TV)");
  // Stop is pressed as soon as the first line has its columns (the run
  // waits while the memo shows each line's outcome).
  bool stopped = false;
  QObject::connect(Memo(), &QPlainTextEdit::textChanged, Memo(), [&] {
    if (stopped) return;
    stopped = true;
    Control<QPushButton>("Button31")->click();
  });
  Press("Button32");
  QStringList lines = Memo()->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("Seikai no Senki\t143\t")) << lines[0].toStdString();
  EXPECT_EQ(lines[1], "Ginga Eiyuu Densetsu Gaiden");
  EXPECT_FALSE(Control<QPushButton>("Button31")->isVisible());

  Press("Button32");
  lines = Memo()->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 3);
  // The first line is not done twice; the others now have their columns.
  EXPECT_EQ(lines[0].count('\t'), 3) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("Ginga Eiyuu Densetsu Gaiden\t")) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].startsWith("Seikai no Senki (TV)\t143*\t")) << lines[2].toStdString();
  EXPECT_GE(ListRows(), 1);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PersonalListTabTest, AClickOnACandidateListsItForItsLine) {
  Fill();
  // "of the" is in a name of each title, and says too little to choose.
  Memo()->setPlainText("Seikai no Senki\nOf The\n[BD] 1-26");
  Press("Button32");
  auto* candidates = Control<QTableWidget>("Candidates");
  ASSERT_GE(candidates->rowCount(), 2);
  EXPECT_EQ(candidates->item(0, 0)->text(), "Of The");
  EXPECT_TRUE(candidates->item(0, 3)->text().endsWith("%"));
  EXPECT_EQ(ListRows(), 1);
  QStringList lines = Memo()->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[1].startsWith("Of The\t[2]\t?\t?\t[")) << lines[1].toStdString();

  Control<QTabWidget>("PageControl1")->setCurrentWidget(Control("TabSheet6"));
  window->resize(1000, 800);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const int picked = candidates->item(1, 1)->text().toInt();
  const QRect cell = candidates->visualItemRect(candidates->item(1, 2));
  ASSERT_TRUE(candidates->viewport()->rect().contains(cell.center()));
  QTest::mouseClick(candidates->viewport(), Qt::LeftButton, {}, cell.center());
  lines = Memo()->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[1].startsWith("Of The\t" + QString::number(picked) + "\t")) << lines[1].toStdString();
  EXPECT_EQ(lines[2], "[BD] 1-26");
  EXPECT_EQ(ListRows(), 2);
  EXPECT_EQ(Control<QSpinBox>("vAID")->value(), picked);
  // The line's candidates go once one was picked.
  EXPECT_EQ(candidates->rowCount(), 0);
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace zemlato
