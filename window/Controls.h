// The small builders every tab uses to make its controls: each control gets
// its window name as objectName (the settings store and the tests know the
// controls by it) and, where it has one, its hint; grids get the compact
// row layout of the title lists and their designed columns.
//
// The window names and the members that hold the controls:
//
//   object name          member                                 role
//   Form1                MainWindow                             the main window
//   PageControl1         MainWindow::tabs_                      the six tabs
//   StatusBar1           MainWindow::statusBar_                 save reports
//   Timer1               MainWindow::titleIndexTimer_           title index at start-up
//   TimerAllQ            MainWindow::quickFilterTimer_          quick filter after typing
//   TimerSyn             MainWindow::recordNamesTimer_          names of the current record
//   Form2                ProgressWindow                         progress of a long job
//   Label1               ProgressWindow::label_                 its text
//   ButtonStopJob        ProgressWindow::stop_                  Stop of a job
//   TabSheet5            TitleViewTab                           "Anime Info": one title
//   vAID                 TitleViewTab::aid                      the AID shown
//   TntLabel1, TntLabel2 TitleViewTab::title, japaneseTitle     its main and Japanese title
//   TntMemo1, TntMemo2   TitleViewTab::synonyms, description
//   TntLabel4 .. 8       TitleViewTab::shortNames, typeName, episodes, year, genres
//   TntEdit7, TntEdit8   TitleViewTab::pictureAddress, producers
//   Label15, Label30     TitleViewTab::rating, offerNote
//   RxSpinEdit2 .. 5     TitleViewTab::aniDbId, annId, animeNfoId, animePlanetId
//   Button14, 12, 13, 11 TitleViewTab::openAniDb, openAnimeNfo, openAnimePlanet, openAnn
//   Button15             TitleViewTab::openPartnerPage
//   Button17, Button21   TitleViewTab::openPicture, addToList
//   TabSheet1            TitleBrowserTab                        "Anime Titles": finding titles
//   Edit3, Edit4         TitleBrowserTab::quickFilter, sql
//   Button4              TitleBrowserTab::runSql
//   RxDBGrid1            TitleBrowserTab::titleGrid             names the filter found
//   RxDBGrid4            TitleBrowserTab::catalogueList         titles the genres let through
//   GenreLabels, lll1..  TitleBrowserTab::genres                the genre filter and its labels
//   Button19             TitleBrowserTab::regenerate
//   LabelListCount       TitleBrowserTab::listCount
//   TntEdit9             TitleBrowserTab::statusLine
//   Button26, Button28   TitleBrowserTab::addFromTitleGrid, addFromCatalogueList
//   TabSheet3            OnlineSearchTab                        "Online Features"
//   Button7, txtQuery    OnlineSearchTab::search, query
//   txtServer, txtPort   OnlineSearchTab::server, serverPort
//   rchResult, Label11   OnlineSearchTab::result, link
//   Button18             OnlineSearchTab::requestSiteList
//   Edit6, Edit7, Memo1  OnlineSearchTab::proxyHost, proxyPort, siteListReply
//   TabSheet2            PageImportTab                          "HTML->Anime Info": imports
//   Button1, Button8     PageImportTab::tryPage, searchNextTag
//   Edit5                PageImportTab::tag
//   DirectoryEdit2       PageImportTab::folder                  the folder import
//   Button9, 10, 16      PageImportTab::saveTables, loadTables, clearTables
//   Button30             PageImportTab::clean
//   ButtonImportTitles   PageImportTab::importTitleDump
//   RichEdit1, RichEdit2 PageImportTab::pageText, report
//   TntDBGrid1           PageImportTab::catalogueGrid           AnimeInfo
//   TabSheet6            PersonalListTab                        "My Anime List!"
//   Button20, Button25   PersonalListTab::importAnimeNfoIds, importAniDbIds
//   Button27, Button32   PersonalListTab::recogniseByTitles, recogniseInPlace
//   Button31             PersonalListTab::stop                  Stop of recognition
//   Button33, Button34   PersonalListTab::loadInText, cutAtSemicolons
//   CheckBox2, 3, 4      PersonalListTab::removeAdded, removeListed, identificationMode
//   TntMemo3             PersonalListTab::separators
//   Memo2                PersonalListTab::memo                  the working lines
//   Candidates           PersonalListTab::candidates
//   Button22, 23, 24     PersonalListTab::save, load, exportList
//   RxDBGrid5            PersonalListTab::grid                  MyList
//   DBNavigator1         PersonalListTab (navigator row)
//   nbFirst .. nbDelete  PersonalListTab::first, prior, next, last, remove
//   TabSheet7            ManualSqlTab                           manual SQL
//   Edit8, Button29      ManualSqlTab::sql, run
//   RxDBGrid6            ManualSqlTab::grid
//   Panel1               NamesPanel                             under every tab
//   RxDBGrid2            NamesPanel::names                      names of the current record
//   TntEdit2, TntEdit3   NamesPanel::references, japanese
#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

class QFont;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QWidget;

namespace zemlato {

// Lists and multi-line fields may shrink this far, so that every tab fits
// the window's designed size.
inline constexpr int kScrollAreaMinimumHeight = 40;

// Names `widget` (and gives it `hint` when not empty); returns it.
template <class Widget>
Widget* Named(Widget* widget, const char* name, const QString& hint = {}) {
  widget->setObjectName(name);
  if (!hint.isEmpty()) widget->setToolTip(hint);
  return widget;
}

QPushButton* Button(const char* name, const QString& caption, const QString& hint = {});
QLineEdit* Edit(const char* name, const QString& text, bool readOnly = false);
QPlainTextEdit* Memo(const char* name, bool readOnly = false);
// A spin edit over every AID; an empty field stands for no value (0).
QSpinBox* SpinEdit(const char* name, bool enabled);
// A grid of whole rows, one selected at a time, without row numbers.
QTableView* Grid(const char* name, const QString& hint = {});
QLabel* Caption(const QString& text, QWidget* buddy = nullptr);
QLabel* ValueLabel(const char* name, const QString& text = {});
QFont Bold(QFont font, int pointSize = 0);
// A row of widgets, left to right, with a stretch after them.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, bool stretch = true);

// A grid column before the catalogue binds its dataset: its title, and the
// sample text it must show whole (the widest value it holds), or, with
// `stretch`, a column that takes the room the others leave.
struct GridColumn {
  QString title;
  QString sample;
  bool stretch = false;
};

// Gives `grid` its columns, wide enough for their title and sample in the
// grid's font; stretching columns share the room left.
void SetColumns(QTableView* grid, std::initializer_list<GridColumn> columns);

// The width a grid column needs to show `text` whole in `grid`'s font.
int ColumnWidthFor(const QTableView& grid, const QString& text);

// The sample of an AID column: six digits.
inline const QString kAidSample = QStringLiteral("999999");

}  // namespace zemlato
