// The personal-list tab wired to the catalogue: an AniDB-id import through
// the memo, export, save and load of the list, and title recognition
// stopped after its first line and continued by pressing the button again.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include "tests/support/CatalogueWindow.h"

namespace zemlato {
namespace {

using testing::CatalogueWindowTest;

class PersonalListTabTest : public CatalogueWindowTest {
 protected:
  QPlainTextEdit* Memo() { return Control<QPlainTextEdit>("Memo2"); }
  void Press(const char* button) { Control<QPushButton>(button)->click(); }
  int ListRows() { return Control<QTableView>("RxDBGrid5")->model()->rowCount(); }
};

TEST_F(PersonalListTabTest, IdImportExportSaveAndLoad) {
  Fill();
  Memo()->setPlainText("143\tSeikai no Senki\tTV\njunk line\n999999 not in the catalogue\n");
  Press("Button25");
  // The added title's line goes (the check box is on); the others tell why.
  EXPECT_EQ(Memo()->toPlainText(), "junk line\n[unknown] 999999 not in the catalogue\n");
  EXPECT_EQ(ListRows(), 1);

  // The same id again is already listed and, with the box off, says so.
  Control<QCheckBox>("CheckBox3")->setChecked(false);
  Memo()->setPlainText("143 again");
  Press("Button25");
  EXPECT_EQ(Memo()->toPlainText(), "[already 143] 143 again");

  Press("Button24");
  EXPECT_EQ(Memo()->toPlainText(), "143\tSeikai no Senki\tTV");

  Press("Button22");
  EXPECT_TRUE(QFile::exists(data.filePath("myanime.ctb")));
  Start();
  EXPECT_EQ(ListRows(), 0);
  Press("Button23");
  EXPECT_EQ(ListRows(), 1);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PersonalListTabTest, RecognitionStoppedAfterALineContinuesWhereItStopped) {
  Fill();
  Memo()->setPlainText("Seikai no Senki\nGinga Eiyuu Densetsu Gaiden\nSeikai no Senki (TV)");
  // Stop is pressed as soon as the first line has its columns.
  bool stopped = false;
  QObject::connect(Memo(), &QPlainTextEdit::textChanged, Memo(), [&] {
    if (stopped) return;
    stopped = true;
    Press("Button31");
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

}  // namespace
}  // namespace zemlato
