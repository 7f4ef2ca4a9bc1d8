// The main window wired to its catalogue: the grids' models, the quick
// filter behind its timer, the genre labels, the title view and its links,
// errors shown through the message box, bad input, the new title-dump
// button, and a screenshot of each tab with a filled catalogue.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>

#include "tests/support/CatalogueWindow.h"
#include "window/Controls.h"
#include "window/GenreLabels.h"
#include "window/MessageTexts.h"
#include "window/ProgressWindow.h"
#include "window/TitleBrowserTab.h"
#include "window/Translation.h"
#include "window/WorkbenchReport.h"

namespace zemlato {
namespace {

using testing::CatalogueWindowTest;
using testing::WaitFired;
using testing::WaitIdle;

const char* const kGrids[] = {"RxDBGrid1", "RxDBGrid2", "RxDBGrid4", "RxDBGrid5", "RxDBGrid6", "TntDBGrid1"};

// The texts of a grid's column `column`, top to bottom.
QStringList Column(const QTableView& grid, int column) {
  QStringList texts;
  for (int row = 0; row < grid.model()->rowCount(); ++row)
    texts << grid.model()->index(row, column).data().toString();
  return texts;
}

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// The messages shown, one a line, for failure output.
std::string Shown(const testing::ScriptedDialogs& dialogs) {
  QStringList all;
  for (const QString& message : dialogs.messages) all << message;
  return all.join('\n').toStdString();
}

class WindowWiringTest : public CatalogueWindowTest {
 protected:
  QTableView* TitleGrid() { return Control<QTableView>("RxDBGrid1"); }
  QTableView* CatalogueList() { return Control<QTableView>("RxDBGrid4"); }

  // Types `text` into the quick filter and lets its timer run the query.
  void QuickFilter(const QString& text) {
    auto* edit = Control<QLineEdit>("Edit3");
    edit->clear();
    QTest::keyClicks(edit, text);
    ASSERT_TRUE(WaitFired(window->QuickFilterTimer()));
  }
};

TEST_F(WindowWiringTest, StartUpBuildsTheTitleIndexAndEveryGridFollowsItsDataset) {
  Fill();
  EXPECT_EQ(Column(*CatalogueList(), 1).size(), 3);
  EXPECT_GE(TitleGrid()->model()->rowCount(), 3) << "main and alternative titles";
  EXPECT_EQ(CatalogueList()->model()->headerData(0, Qt::Horizontal).toString(), "#");
  const int aidWidth = ColumnWidthFor(*CatalogueList(), kAidSample);
  EXPECT_EQ(CatalogueList()->columnWidth(0), aidWidth) << "designed widths survive the reopened query";
  EXPECT_EQ(CatalogueList()->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch)
      << "so does the stretching title";
  EXPECT_TRUE(Control<QLineEdit>("Edit8")->text().startsWith("select AID,Title,Synonyms,Short,Jap from AnimeInfo"));

  // Every model under the tester while the catalogue changes under it.
  std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
  for (const char* name : kGrids)
    testers.push_back(std::make_unique<QAbstractItemModelTester>(
        Control<QTableView>(name)->model(), QAbstractItemModelTester::FailureReportingMode::Fatal));
  QuickFilter("gaiden");
  Click(Control("Button19"));
  CatalogueList()->selectRow(1);
  window->RecordNamesTimer().start();
  WaitFired(window->RecordNamesTimer());
  Click(Control("Button16"));  // ClearTable
  Click(Control("Button10"));  // LoadTable (no files: nothing)
  EXPECT_TRUE(dialogs.messages.empty()) << Shown(dialogs);
}

TEST_F(WindowWiringTest, GridsAndDatasetsFollowEachOtherBothWays) {
  Fill();
  QTableView* list = CatalogueList();
  kestrin::TKestrinQuery& query = window->Catalogue().CatalogueList();
  list->selectRow(2);  // a click moves the dataset
  EXPECT_EQ(query.RecNo(), 3);
  const QString title = Column(*list, 1)[2];
  EXPECT_TRUE(Control<QLineEdit>("TntEdit9")->text().startsWith(title)) << "status line of the row";
  query.First();  // a dataset move selects the row
  EXPECT_EQ(list->currentIndex().row(), 0);

  // The personal list's navigator moves its grid.
  window->Catalogue().AddTitleToMyList(143);
  window->Catalogue().AddTitleToMyList(2101);
  auto* myList = Control<QTableView>("RxDBGrid5");
  ASSERT_EQ(myList->model()->rowCount(), 2);
  Click(Control("nbLast"));
  EXPECT_EQ(myList->currentIndex().row(), 1);
  Click(Control("nbFirst"));
  EXPECT_EQ(myList->currentIndex().row(), 0);
  Click(Control("nbDelete"));
  EXPECT_EQ(myList->model()->rowCount(), 1);
}

TEST_F(WindowWiringTest, QuickFilterRunsOnce300MsAfterTheLastKey) {
  Fill();
  QSignalSpy fired(&window->QuickFilterTimer(), &QTimer::timeout);
  auto* edit = Control<QLineEdit>("Edit3");
  for (QChar key : QString("senki")) {
    QTest::keyClick(edit, key.toLatin1());
    EXPECT_TRUE(window->QuickFilterTimer().isActive());
    EXPECT_GT(window->QuickFilterTimer().remainingTime(), 200) << "each key starts the 300 ms over";
  }
  EXPECT_EQ(fired.count(), 0);
  ASSERT_TRUE(WaitFired(window->QuickFilterTimer()));
  QTest::qWait(20);
  EXPECT_EQ(fired.count(), 1);
  EXPECT_EQ(Control<QLineEdit>("Edit4")->text(),
            "select AID,Title from AnimeTitlesTemp where Search like \"%senki%\" order by AID;");
  const QStringList aids = Column(*TitleGrid(), 0);
  ASSERT_FALSE(aids.isEmpty());
  EXPECT_EQ(aids.count("143"), aids.size()) << "only the names of Seikai no Senki";
  for (const QString& title : Column(*TitleGrid(), 1)) EXPECT_TRUE(title.contains("Senki")) << title.toStdString();

  // A title of the grid takes the catalogue list to its row.
  TitleGrid()->selectRow(0);
  EXPECT_EQ(window->Catalogue().CatalogueListAid(), 143);

  // Kanji are shown in the SQL as typed; the field run unchanged finds the same.
  Control<QLineEdit>("Edit3")->setText(QString::fromUtf8("星界"));  // pasted: keys type Latin only
  ASSERT_TRUE(WaitFired(window->QuickFilterTimer()));
  const QString sql = Control<QLineEdit>("Edit4")->text();
  EXPECT_TRUE(sql.contains(QString::fromUtf8("\"%星界%\""))) << sql.toStdString();
  const QStringList kanji = Column(*TitleGrid(), 1);
  ASSERT_FALSE(kanji.isEmpty());
  Click(Control("Button4"));
  EXPECT_EQ(Column(*TitleGrid(), 1), kanji);
  EXPECT_TRUE(dialogs.messages.empty()) << Shown(dialogs);
}

// Clicks the title of column `column` of `grid`.
void ClickHeader(QTableView& grid, int column) {
  QHeaderView* header = grid.horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(column) + 5, 5));
}

// Whether `texts` run in the order of the user's collation, letter case
// aside (descending when `descending`), empty texts last either way.
bool InCollationOrder(const QStringList& texts, bool descending) {
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  for (qsizetype i = 1; i < texts.size(); ++i) {
    if (texts[i].isEmpty()) continue;
    if (texts[i - 1].isEmpty()) return false;
    const int compared = collator.compare(texts[i - 1], texts[i]);
    if (descending ? compared < 0 : compared > 0) return false;
  }
  return true;
}

TEST_F(WindowWiringTest, SortingByAnyColumnKeepsTheQueryAndShowsItsOrder) {
  // Names sort in the user's collation: here an English one.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const struct Restore {
    QLocale locale;
    ~Restore() { QLocale::setDefault(locale); }
  } restore{before};
  Fill();
  dialogs.answers = {QString(ZEMLATO_TEST_DATA "/titles/excerpt.dat.gz")};
  Click(Control("ButtonImportTitles"));
  WaitIdle(*window);
  QuickFilter("a");
  const QString sql = Control<QLineEdit>("Edit4")->text();
  const QStringList found = Column(*TitleGrid(), 1);
  ASSERT_GT(found.size(), 3);

  // The same rows, in the order of the shown names; the filter and its
  // SQL stay; the header shows the order.
  QTableView& titles = *TitleGrid();
  ClickHeader(titles, 1);
  QStringList sorted = Column(titles, 1);
  EXPECT_EQ(Control<QLineEdit>("Edit4")->text(), sql);
  EXPECT_EQ(QSet<QString>(sorted.begin(), sorted.end()), QSet<QString>(found.begin(), found.end()));
  EXPECT_EQ(sorted.size(), found.size());
  EXPECT_TRUE(InCollationOrder(sorted, false)) << sorted.join('|').toStdString();
  EXPECT_EQ(titles.horizontalHeader()->sortIndicatorSection(), 1);
  EXPECT_EQ(titles.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
  ClickHeader(titles, 1);
  EXPECT_TRUE(InCollationOrder(Column(titles, 1), true));
  EXPECT_EQ(titles.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

  // A new filter keeps the order the header shows.
  QuickFilter("senki");
  EXPECT_TRUE(InCollationOrder(Column(titles, 1), true));
  EXPECT_EQ(Column(titles, 0).count("143"), Column(titles, 0).size());
  // Choosing a row moves the dataset to that row, whatever the order.
  titles.selectRow(0);
  EXPECT_EQ(window->Catalogue().TitleGridAid(), 143);
  EXPECT_EQ(window->Catalogue().TitleGrid().FieldByName("Title").AsString(),
            ToCatalogueText(Column(titles, 1)[0]));
  // A third click gives back the query's order.
  ClickHeader(titles, 1);
  EXPECT_EQ(titles.horizontalHeader()->sortIndicatorSection(), -1);

  // The catalogue list sorts too: numbers as numbers, unknown years last.
  QTableView& list = *CatalogueList();
  const qsizetype known = Column(list, 4).size() - Column(list, 4).count(QString());
  ClickHeader(list, 4);
  QStringList years = Column(list, 4);
  ASSERT_FALSE(years.isEmpty());
  EXPECT_EQ(years.back(), "") << "titles of the dump have no year";
  years.removeAll(QString());
  EXPECT_EQ(years, Column(list, 4).mid(0, known)) << "the known years come first";
  EXPECT_TRUE(std::is_sorted(years.begin(), years.end(), [](const QString& a, const QString& b) {
    return a.toInt() < b.toInt();
  })) << years.join('|').toStdString();
  ClickHeader(list, 0);
  QStringList aids = Column(list, 0);
  EXPECT_TRUE(std::is_sorted(aids.begin(), aids.end(), [](const QString& a, const QString& b) {
    return a.toInt() < b.toInt();
  })) << aids.join('|').toStdString();
  // The genre filter keeps the order too.
  Click(window->TitleBrowser().genres->findChild<QWidget*>("lll1"));
  aids = Column(list, 0);
  EXPECT_FALSE(aids.isEmpty());
  EXPECT_TRUE(std::is_sorted(aids.begin(), aids.end(), [](const QString& a, const QString& b) {
    return a.toInt() < b.toInt();
  }));
}

TEST_F(WindowWiringTest, ATitleTheCatalogueLacksIsNeitherShownNorAdded) {
  Fill();
  auto* aid = Control<QSpinBox>("vAID");
  aid->setValue(143);
  ASSERT_TRUE(Control<QPushButton>("Button21")->isEnabled());
  aid->setValue(99999);
  EXPECT_FALSE(Control<QPushButton>("Button21")->isEnabled());
  EXPECT_EQ(Control<QLabel>("TntLabel1")->text(), "");
  EXPECT_EQ(Control<QLabel>("TntLabel5")->text(), "");
  EXPECT_EQ(Control<QLineEdit>("TntEdit7")->text(), "");
  EXPECT_EQ(Control<QPlainTextEdit>("TntMemo2")->toPlainText(), "");
  EXPECT_TRUE(Control<QLabel>("Label30")->text().contains("99999")) << "the view says why it is empty";
  Control<QPushButton>("Button21")->click();
  // Neither from the quick filter's panel when nothing is found.
  QuickFilter("99999");
  Click(Control("Button26"));
  EXPECT_EQ(Control<QTableView>("RxDBGrid5")->model()->rowCount(), 0);
  EXPECT_TRUE(window->Catalogue().MyListAids().empty());
  EXPECT_TRUE(dialogs.messages.empty()) << Shown(dialogs);
}

TEST_F(WindowWiringTest, GenreLabelClickedThreeTimesCyclesAndRestoresTheList) {
  Fill();
  GenreLabels* labels = window->TitleBrowser().genres;
  const QStringList all = Column(*CatalogueList(), 0);
  QWidget* label = labels->findChild<QWidget*>("lll1");
  const GenreLabelState expected[] = {GenreLabelState::Include, GenreLabelState::Exclude,
                                      GenreLabelState::Ignore};
  QStringList included, excluded;
  for (GenreLabelState state : expected) {
    Click(label);
    EXPECT_EQ(labels->State(1), state);
    if (state == GenreLabelState::Include) included = Column(*CatalogueList(), 0);
    if (state == GenreLabelState::Exclude) excluded = Column(*CatalogueList(), 0);
  }
  // Titles with the genre, then titles that have genres but not this one.
  EXPECT_FALSE(included.isEmpty());
  EXPECT_LT(included.size(), all.size());
  for (const QString& aid : excluded) EXPECT_FALSE(included.contains(aid)) << aid.toStdString();
  EXPECT_EQ(Column(*CatalogueList(), 0), all);
  // The count beside the labels follows the list.
  auto* count = Control<QLabel>("LabelListCount");
  EXPECT_EQ(count->text(), QString("Titles listed: %1").arg(all.size()));
  Click(label);
  EXPECT_EQ(count->text(), QString("Titles listed: %1").arg(included.size()));
}

// The first press of a double click on another row moves the dataset
// there; the double click still shows that row's title.
TEST_F(WindowWiringTest, ADoubleClickOnARowNotChosenYetShowsItsTitle) {
  Fill();
  QuickFilter("s");
  QTableView* grid = TitleGrid();
  ASSERT_GE(grid->model()->rowCount(), 3);
  const int row = grid->model()->rowCount() - 1;
  ASSERT_NE(grid->currentIndex().row(), row);
  const int aid = grid->model()->index(row, 0).data().toInt();
  const QPoint cell = grid->visualRect(grid->model()->index(row, 1)).center();
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
  EXPECT_EQ(Control<QTabWidget>("PageControl1")->currentWidget()->objectName(), "TabSheet5");
  EXPECT_EQ(Control<QSpinBox>("vAID")->value(), aid);
}

TEST_F(WindowWiringTest, DoubleClickShowsTheTitleWithEveryTextAndItsLinks) {
  Fill();
  QuickFilter("senki");
  QTableView* grid = TitleGrid();
  ASSERT_GE(grid->model()->rowCount(), 1);
  const QRect cell = grid->visualRect(grid->model()->index(0, 1));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());

  EXPECT_EQ(Control<QTabWidget>("PageControl1")->currentWidget()->objectName(), "TabSheet5");
  EXPECT_EQ(Control<QSpinBox>("vAID")->value(), 143);
  EXPECT_EQ(Control<QSpinBox>("RxSpinEdit2")->value(), 143);
  EXPECT_EQ(Control<QLabel>("TntLabel1")->text(), "Seikai no Senki");
  EXPECT_EQ(Control<QLabel>("TntLabel2")->text(), "星界の戦旗");
  EXPECT_EQ(Control<QLabel>("TntLabel6")->text(), "13");
  EXPECT_EQ(Control<QLabel>("TntLabel7")->text(), "2000");
  EXPECT_TRUE(Control<QLabel>("Label15")->text().startsWith("AniDB оценка: "));
  EXPECT_TRUE(Control<QLineEdit>("TntEdit7")->text().startsWith("http://"));
  EXPECT_NE(Control<QPlainTextEdit>("TntMemo2")->toPlainText(), "---");
  EXPECT_TRUE(Control<QPushButton>("Button21")->isEnabled());

  Click(Control("Button14"));
  Click(Control("Button15"));
  Click(Control("Button17"));
  ASSERT_EQ(dialogs.addresses.size(), 3u);
  EXPECT_TRUE(dialogs.addresses[0].endsWith("show=anime&aid=143"));
  EXPECT_TRUE(dialogs.addresses[1].endsWith("/anidb-143.html"));
  EXPECT_EQ(dialogs.addresses[2], Control<QLineEdit>("TntEdit7")->text());

  // Added to the personal list: the button goes grey, the row turns pink.
  Click(Control("Button21"));
  EXPECT_FALSE(Control<QPushButton>("Button21")->isEnabled());
  EXPECT_EQ(Control<QTableView>("RxDBGrid5")->model()->rowCount(), 1);
  const QVariant background = grid->model()->index(0, 0).data(Qt::BackgroundRole);
  EXPECT_TRUE(background.isValid());
}

TEST_F(WindowWiringTest, FailingSqlIsShownAndTheWindowGoesOn) {
  Fill();
  QuickFilter("gaiden");
  const QStringList before = Column(*TitleGrid(), 1);
  auto* sql = Control<QLineEdit>("Edit4");
  sql->setText("select * from NoSuchTable;");
  Click(Control("Button4"));
  ASSERT_EQ(dialogs.messages.size(), 1u) << Shown(dialogs);
  // The message in plain words; the engine's text with its code in the details.
  EXPECT_TRUE(dialogs.messages[0].startsWith("The catalogue could not do this:\n")) << Shown(dialogs);
  EXPECT_FALSE(dialogs.messages[0].contains("Native error")) << Shown(dialogs);
  EXPECT_FALSE(dialogs.messages[0].contains(" = ")) << "the engine's state is a detail: " << Shown(dialogs);
  ASSERT_EQ(dialogs.errorDetails.size(), 1u);
  EXPECT_TRUE(dialogs.errorDetails[0].contains("Native error")) << dialogs.errorDetails[0].toStdString();
  EXPECT_EQ(sql->text(), "select * from NoSuchTable;") << "the user's text stays";

  // A double quote in the quick filter is searched as text.
  QuickFilter("a\"b");
  EXPECT_EQ(dialogs.messages.size(), 1u) << Shown(dialogs);
  EXPECT_TRUE(sql->text().contains("%a\"\"b%")) << sql->text().toStdString();
  QuickFilter("gaiden");
  EXPECT_EQ(Column(*TitleGrid(), 1), before);

  // The temporary grid's SQL fails the same way.
  Control<QLineEdit>("Edit8")->setText("select from;");
  Click(Control("Button29"));
  EXPECT_EQ(dialogs.messages.size(), 2u) << Shown(dialogs);
}

TEST_F(WindowWiringTest, BadInputLeavesTheWindowUsable) {
  Fill();
  // A megabyte pasted into the quick filter and the manual SQL.
  QApplication::clipboard()->setText(QString(1 << 20, QChar('x')));
  auto* filter = Control<QLineEdit>("Edit3");
  filter->paste();
  ASSERT_TRUE(WaitFired(window->QuickFilterTimer()));
  EXPECT_EQ(TitleGrid()->model()->rowCount(), 0);
  Control<QLineEdit>("Edit4")->paste();
  Click(Control("Button4"));
  QuickFilter("senki");
  EXPECT_GE(TitleGrid()->model()->rowCount(), 1);

  // A folder of junk pages: nothing stored, the report says why.
  QTemporaryDir junk;
  QFile binary(junk.filePath("junk.htm"));
  ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
  binary.write(QByteArray(4096, '\xff'));
  binary.close();
  QDir(junk.path()).mkdir("folder.htm");
  dialogs.answers.push_back(junk.path());
  Control<FolderChooser>("DirectoryEdit2")->Choose();
  WaitIdle(*window);
  const QString report = Control<QTextEdit>("RichEdit2")->toPlainText();
  EXPECT_TRUE(report.startsWith("Nothing was imported from ")) << report.toStdString();
  EXPECT_TRUE(report.contains("no title: junk.htm is not a saved AniDB anime page")) << report.toStdString();
  EXPECT_TRUE(report.contains("skipped folder.htm")) << report.toStdString();

  // The same pages again: the duplicate title ends the import with a message,
  // the catalogue keeps its three titles.
  dialogs.messages.clear();
  dialogs.answers.push_back(testing::FixturePagesFolder());
  Control<FolderChooser>("DirectoryEdit2")->Choose();
  WaitIdle(*window);
  ASSERT_EQ(dialogs.messages.size(), 1u) << Shown(dialogs);
  EXPECT_EQ(CatalogueList()->model()->rowCount(), 3);

  // An empty folder says so.
  QTemporaryDir empty;
  dialogs.answers.push_back(empty.path());
  Control<FolderChooser>("DirectoryEdit2")->Choose();
  WaitIdle(*window);
  EXPECT_EQ(dialogs.messages.back(), "This folder not contain *.htm* files");
}

TEST_F(WindowWiringTest, WorkbenchShowsAPageAndSelectsUpToTheNextClosingTag) {
  dialogs.answers = {QString(ZEMLATO_TEST_DATA "/pages/seikai-no-senki.htm")};
  Click(Control("Button1"));
  auto* page = Control<QTextEdit>("RichEdit1");
  EXPECT_TRUE(page->toPlainText().contains("Seikai no Senki"));
  EXPECT_TRUE(Control<QTextEdit>("RichEdit2")->toPlainText().startsWith("Anime #143"));
  EXPECT_EQ(window->Catalogue().AnimeInfo().RecordCount(), 0) << "a trial run stores nothing";

  // From the caret to just before the closing "</td>".
  QTextCursor caret = page->textCursor();
  caret.setPosition(static_cast<int>(page->toPlainText().indexOf("<td")));
  page->setTextCursor(caret);
  Click(Control("Button8"));
  const QString selected = page->textCursor().selectedText();
  EXPECT_TRUE(selected.startsWith("<td")) << selected.toStdString();
  EXPECT_FALSE(selected.contains("</td>")) << selected.toStdString();
  EXPECT_TRUE(page->toPlainText().mid(page->textCursor().selectionEnd()).startsWith("</td>"));
}

TEST_F(WindowWiringTest, UnreachableProxyIsToldInTheMemoAndTheLinkLabelOpens) {
  WaitIdle(*window);
  window->Catalogue().DownloadableAids() = {143};
  Control<QLineEdit>("Edit6")->setText("127.0.0.1");
  Control<QLineEdit>("Edit7")->setText("1");
  Click(Control("Button18"));
  WaitIdle(*window);
  EXPECT_EQ(Control<QPlainTextEdit>("Memo1")->toPlainText(), MessageText({MessageId::kCannotConnect}));
  EXPECT_EQ(window->Catalogue().DownloadableAids(), AidList{143}) << "the list stays";
  EXPECT_TRUE(dialogs.messages.empty()) << Shown(dialogs);

  // A search by the button keeps its text in the query's list, once.
  Control<QLineEdit>("txtServer")->setText("127.0.0.1");
  Control<QLineEdit>("txtPort")->setText("1");
  auto* query = Control<QComboBox>("txtQuery");
  for (const char* text : {"Naruto", "Akira", "Naruto"}) {
    query->setCurrentText(text);
    Click(Control("Button7"));
    WaitIdle(*window);
  }
  ASSERT_EQ(query->count(), 2);
  EXPECT_EQ(query->itemText(0), "Akira");
  EXPECT_EQ(query->itemText(1), "Naruto");
  EXPECT_EQ(query->currentText(), "Naruto");
  EXPECT_TRUE(dialogs.messages.empty()) << Shown(dialogs);

  Click(Control("Label11"));  // no link yet: nothing opens
  Control<QLabel>("Label11")->setText("http://www.animenfo.com/anime.php?id=517");
  Click(Control("Label11"));
  EXPECT_EQ(dialogs.addresses, std::vector<QString>{"http://www.animenfo.com/anime.php?id=517"});
}

TEST_F(WindowWiringTest, TitleDumpButtonFillsTheCatalogueAndAMissingFileIsShown) {
  WaitIdle(*window);
  dialogs.answers = {QString(ZEMLATO_TEST_DATA "/titles/excerpt.dat.gz"), QString("/no/such/dump.dat")};
  Click(Control("ButtonImportTitles"));
  WaitIdle(*window);
  EXPECT_TRUE(dialogs.messages.empty()) << Shown(dialogs);
  EXPECT_TRUE(Control<QTextEdit>("RichEdit2")->toPlainText().startsWith("AniDB titles: added "));
  EXPECT_GT(CatalogueList()->model()->rowCount(), 3);
  // A title known only from the dump has no episodes or year: empty cells.
  const int naruto = static_cast<int>(Column(*CatalogueList(), 0).indexOf("239"));
  ASSERT_GE(naruto, 0);
  for (int column : {3, 4}) EXPECT_EQ(CatalogueList()->model()->index(naruto, column).data().toString(), "") << column;
  QuickFilter("naruto");
  EXPECT_TRUE(Column(*TitleGrid(), 0).contains("239"));
  // Titles without genres lack every genre: an exclusion keeps them.
  const int titles = CatalogueList()->model()->rowCount();
  QWidget* action = window->TitleBrowser().genres->findChild<QWidget*>("lll1");
  Click(action);
  Click(action);
  EXPECT_EQ(window->TitleBrowser().genres->State(1), GenreLabelState::Exclude);
  EXPECT_EQ(CatalogueList()->model()->rowCount(), titles);
  Click(Control("ButtonImportTitles"));
  WaitIdle(*window);
  EXPECT_EQ(dialogs.messages.size(), 1u) << Shown(dialogs);
  // A file that is not a dump is named as such; the catalogue stays.
  QTemporaryDir notes;
  QFile text(notes.filePath("notes.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("# Notes\nThis is no title dump.\n");
  text.close();
  dialogs.answers = {text.fileName()};
  Click(Control("ButtonImportTitles"));
  WaitIdle(*window);
  ASSERT_EQ(dialogs.messages.size(), 2u) << Shown(dialogs);
  EXPECT_TRUE(dialogs.messages[1].contains("is not an AniDB title dump")) << Shown(dialogs);
  EXPECT_EQ(CatalogueList()->model()->rowCount(), titles);
}

TEST_F(WindowWiringTest, AMainTitleLongerThanItsFieldFillsItsCell) {
  WaitIdle(*window);
  // A main title the Title field cannot hold stays null there; the grids
  // show it whole from the names that keep it.
  const std::string title(130, 'L');
  QTemporaryDir dumps;
  QFile dump(dumps.filePath("long.dat"));
  ASSERT_TRUE(dump.open(QIODevice::WriteOnly));
  dump.write(("77001|1|x-jat|" + title + "\n77002|1|x-jat|Short Title\n").c_str());
  dump.close();
  dialogs.answers = {dump.fileName()};
  Click(Control("ButtonImportTitles"));
  WaitIdle(*window);
  ASSERT_TRUE(dialogs.messages.empty()) << Shown(dialogs);
  for (QTableView* grid : {CatalogueList(), Control<QTableView>("TntDBGrid1")}) {
    const int row = static_cast<int>(Column(*grid, 0).indexOf("77001"));
    ASSERT_GE(row, 0) << grid->objectName().toStdString();
    EXPECT_EQ(grid->model()->index(row, 1).data().toString().toStdString(), title)
        << grid->objectName().toStdString();
  }
}

TEST_F(WindowWiringTest, SaveTableKeepsTheCatalogueForTheNextStart) {
  Fill();
  Click(Control("Button9"));
  EXPECT_TRUE(dialogs.messages.empty()) << Shown(dialogs);
  Start();
  ASSERT_TRUE(WaitIdle(*window));
  EXPECT_EQ(CatalogueList()->model()->rowCount(), 3);
}

TEST_F(WindowWiringTest, DamagedTableFileIsToldOnceTheWindowRuns) {
  window.reset();
  QFile damaged(data.filePath("anime_info.ctb"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("damaged");
  damaged.close();
  Start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.empty(); }, 1000));
  EXPECT_EQ(CatalogueList()->model()->rowCount(), 0);
}

// Not a check: a picture of each tab with a filled catalogue in each
// language, for the eye.
TEST_F(WindowWiringTest, SavesAScreenshotOfEachTabWithAFilledCatalogueInBothLanguages) {
  const QDir folder(ZEMLATO_SCREENSHOTS);
  ASSERT_TRUE(folder.mkpath("."));
  for (const auto& [language, code] : {std::pair{Language::kRussian, "ru"}, std::pair{Language::kEnglish, "en"}}) {
    const Translation translation(language);
    Start();
    Fill();
    dialogs.answers = {QString(ZEMLATO_TEST_DATA "/titles/excerpt.dat.gz")};
    Click(Control("ButtonImportTitles"));
    WaitIdle(*window);
    window->resize(1000, 700);
    window->show();
    QuickFilter("a");
    CatalogueList()->selectRow(1);
    window->Catalogue().AddTitleToMyList(143);
    window->Catalogue().AddTitleToMyList(239);
    Control<QSpinBox>("vAID")->setValue(143);
    WaitFired(window->RecordNamesTimer());  // the names of the record shown
    Control<QPlainTextEdit>("Memo2")->setPlainText("143\tSeikai no Senki\nNaruto (TV)\n");
    auto* tabs = Control<QTabWidget>("PageControl1");
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setCurrentIndex(i);
      const QString file = folder.filePath(QString("main-window-%1-%2.png").arg(code).arg(i + 1));
      EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
    }
    window->hide();
  }
}

}  // namespace
}  // namespace zemlato
