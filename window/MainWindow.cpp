// The main window's controls, laid out tab by tab, with their initial
// texts, hints, fonts and states.
#include "window/MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>
#include <initializer_list>

#include "app/ServiceHosts.h"
#include "window/Dialogs.h"
#include "window/FolderChooser.h"
#include "window/Fonts.h"
#include "window/GenreLabels.h"
#include "window/DataSetModel.h"
#include "window/PersonalListTab.h"
#include "window/ProgressWindow.h"
#include "window/QtCatalogueTimer.h"
#include "window/WindowPlacement.h"
#include "window/WorkbenchReport.h"

namespace zemlato {
namespace {

constexpr int kBottomPanelHeight = 125;
// Lists and multi-line fields may shrink this far, so that every tab fits the
// window's designed size.
constexpr int kScrollAreaMinimumHeight = 40;

// The manual-SQL field of the last tab starts with the first 255 characters
// of a union over the catalogue's names, cut where the field's limit fell.
constexpr const char* kUnionSqlStart =
    "select AnimeTable.ID as AID,AnimeTable.Link as Title from AnimeTable UNION select "
    "AnimeInfo.AID,AnimeInfo.Title from AnimeInfo UNION select AnimeInfo.AID,AnimeInfo.Synonyms "
    "as Title from AnimeInfo where length(Title)>1 UNION select AnimeInfo.AID,AnimeInfo";

template <class Widget>
Widget* Named(Widget* widget, const char* name, const QString& hint = {}) {
  widget->setObjectName(name);
  if (!hint.isEmpty()) widget->setToolTip(hint);
  return widget;
}

QPushButton* Button(const char* name, const QString& caption, const QString& hint = {}) {
  return Named(new QPushButton(caption), name, hint);
}

QLineEdit* Edit(const char* name, const QString& text, bool readOnly = false) {
  auto* edit = Named(new QLineEdit(text), name);
  edit->setReadOnly(readOnly);
  return edit;
}

QPlainTextEdit* Memo(const char* name, bool readOnly = false) {
  auto* memo = Named(new QPlainTextEdit, name);
  memo->setReadOnly(readOnly);
  memo->setMinimumHeight(kScrollAreaMinimumHeight);
  return memo;
}

QSpinBox* SpinEdit(const char* name, bool enabled) {
  auto* spin = Named(new QSpinBox, name);
  spin->setRange(0, INT_MAX);
  spin->setEnabled(enabled);
  return spin;
}

QTableView* Grid(const char* name, const QString& hint = {}) {
  auto* grid = Named(new QTableView, name, hint);
  grid->setMinimumHeight(kScrollAreaMinimumHeight);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // Compact rows of one line, without row numbers: a title list runs to
  // tens of thousands of rows.
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
  return grid;
}

// Gives `grid` its columns before the catalogue binds its dataset: titles
// and widths, in order.
void SetColumns(QTableView* grid, std::initializer_list<std::pair<const char*, int>> columns) {
  auto* model = new QStandardItemModel(0, static_cast<int>(columns.size()), grid);
  int column = 0;
  for (const auto& [title, width] : columns) model->setHeaderData(column++, Qt::Horizontal, title);
  grid->setModel(model);
  column = 0;
  for (const auto& [title, width] : columns) grid->setColumnWidth(column++, width);
}

QLabel* Caption(const QString& text, QWidget* buddy = nullptr) {
  auto* label = new QLabel(text);
  if (buddy) label->setBuddy(buddy);
  return label;
}

QLabel* ValueLabel(const char* name, const QString& text = {}) {
  return Named(new QLabel(text), name);
}

QFont Bold(QFont font, int pointSize = 0) {
  font.setBold(true);
  if (pointSize > 0) font.setPointSize(pointSize);
  return font;
}

// A row of widgets, left to right, with a stretch after them.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, bool stretch = true) {
  auto* row = new QHBoxLayout;
  for (QWidget* widget : widgets) row->addWidget(widget);
  if (stretch) row->addStretch();
  return row;
}

// The record navigator over the personal list: first, prior, next, last and
// delete.
QWidget* Navigator() {
  auto* navigator = Named(new QWidget, "DBNavigator1");
  auto* row = new QHBoxLayout(navigator);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const std::pair<const char*, const char*> buttons[] = {{"nbFirst", "|<"},
                                                         {"nbPrior", "<"},
                                                         {"nbNext", ">"},
                                                         {"nbLast", ">|"},
                                                         {"nbDelete", "-"}};
  for (const auto& [name, text] : buttons) {
    auto* button = Named(new QToolButton, name);
    button->setText(text);
    row->addWidget(button);
  }
  row->addStretch();
  return navigator;
}

}  // namespace

MainWindow::MainWindow(IDialogs& dialogs, const std::filesystem::path& dataFolder, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), pageFolder_(".") {
  setObjectName("Form1");
  setWindowTitle(kMainWindowCaption);
  setFont(DefaultFont());
  move(206, 122);
  resize(760, 516);

  tabs_ = Named(new QTabWidget, "PageControl1");
  tabs_->addTab(BuildTitleView(), "Anime Info");
  tabs_->addTab(BuildTitleBrowser(), "Anime Titles");
  tabs_->addTab(BuildOnlineSearch(), "Online Features");
  tabs_->addTab(BuildPageImport(), "HTML->Anime Info");
  tabs_->addTab(BuildPersonalList(), "My Anime List!");
  tabs_->addTab(BuildManualSql(), "TabSheet7");
  tabs_->setCurrentIndex(1);
  connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::FocusQuickFilter);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tabs_, 1);
  layout->addWidget(BuildBottomPanel());

  const auto timer = [this](const char* name, int interval) {
    auto* created = new QTimer(this);
    created->setObjectName(name);
    created->setInterval(interval);
    created->setSingleShot(true);
    return created;
  };
  timer1_ = timer("Timer1", 10);
  timerAllQ_ = timer("TimerAllQ", 300);
  timerSyn_ = timer("TimerSyn", 100);

  RestoreWindowPlacement(*this, *titleGrid_);
  progress_ = new ProgressWindow(this);

  titleIndexTimer_ = std::make_unique<QtCatalogueTimer>(*timer1_);
  quickFilterTimer_ = std::make_unique<QtCatalogueTimer>(*timerAllQ_);
  recordNamesTimer_ = std::make_unique<QtCatalogueTimer>(*timerSyn_);
  catalogue_ = std::make_unique<TCatalogue>(
      dataFolder,
      CatalogueWindow{progress_, titleIndexTimer_.get(), quickFilterTimer_.get(), recordNamesTimer_.get()});
  report_ = std::make_unique<WorkbenchReport>(*Child<QTextEdit>("RichEdit1"), *Child<QTextEdit>("RichEdit2"),
                                              dialogs_);
  BindGrids();
  ConnectHandlers();
  if (!catalogue_->StartupError().empty()) {
    // Told once the window runs; the catalogue starts empty and usable.
    const QString message = FromCatalogueText(catalogue_->StartupError());
    QTimer::singleShot(0, this, [this, message] { dialogs_.ShowMessage(this, message); });
  }
}

// The models go before the catalogue whose datasets they follow.
MainWindow::~MainWindow() {
  for (QTableView* grid : findChildren<QTableView*>()) grid->setModel(nullptr);
  models_.clear();
}

QWidget* MainWindow::BuildTitleView() {
  auto* page = Named(new QWidget, "TabSheet5");
  auto* aid = SpinEdit("vAID", true);
  auto* title = ValueLabel("TntLabel1");
  title->setFont(Bold(font(), 12));
  auto* japanese = ValueLabel("TntLabel2");
  japanese->setFont(JapaneseFont());
  auto* picture = Edit("TntEdit7", {}, true);
  auto* producers = Edit("TntEdit8", {}, true);
  auto* description = Memo("TntMemo2", true);
  description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* status = ValueLabel("Label30");
  QPalette green = status->palette();
  green.setColor(QPalette::WindowText, QColor(0, 128, 0));
  status->setPalette(green);
  auto* add = Button("Button21", "Добавить!");
  add->setEnabled(false);

  // Right of the texts: the facts two by two, the producers, the four
  // sites' ids with their buttons two by two, and the two actions.
  auto* facts = new QGridLayout;
  const std::pair<const char*, const char*> factRows[] = {
      {"Тип:", "TntLabel5"}, {"Эпизодов: ", "TntLabel6"},
      {"Год создания:", "TntLabel7"}, {"Жанры:", "TntLabel8"}};
  int cell = 0;
  for (const auto& [caption, value] : factRows) {
    facts->addWidget(Caption(caption), cell / 2, (cell % 2) * 2);
    facts->addWidget(ValueLabel(value), cell / 2, (cell % 2) * 2 + 1);
    ++cell;
  }
  facts->addWidget(ValueLabel("TntLabel4", "Short"), 2, 0, 1, 2);
  facts->addWidget(ValueLabel("Label15", "AniDB оценка:"), 2, 2, 1, 2);
  facts->setColumnStretch(1, 1);
  facts->setColumnStretch(3, 1);

  auto* links = new QGridLayout;
  const std::tuple<const char*, const char*, const char*> sites[] = {
      {"AniDB:", "RxSpinEdit2", "Button14"},
      {"AnimeNfo:", "RxSpinEdit4", "Button12"},
      {"AnimePlanet:", "RxSpinEdit5", "Button13"},
      {"AnimeNewsNetwork:", "RxSpinEdit3", "Button11"}};
  cell = 0;
  for (const auto& [caption, spin, button] : sites) {
    const int row = cell / 2;
    const int column = (cell % 2) * 3;
    links->addWidget(Caption(caption), row * 2, column, 1, 2);
    links->addWidget(SpinEdit(spin, false), row * 2 + 1, column);
    links->addWidget(Button(button, "Open page"), row * 2 + 1, column + 1);
    ++cell;
  }

  auto* texts = new QVBoxLayout;
  texts->addWidget(title);
  texts->addWidget(japanese);
  texts->addWidget(Memo("TntMemo1", true), 1);
  texts->addLayout(Row({picture, Button("Button17", "Open Pic")}, false));
  texts->addWidget(description, 2);
  texts->addWidget(status);
  auto* details = new QVBoxLayout;
  details->addLayout(facts);
  details->addLayout(Row({Caption("Издатели:", producers), producers}, false));
  details->addLayout(links);
  details->addLayout(Row({Button("Button15", "Open Sorabane' page"), add}, false));
  details->addStretch();

  auto* grid = new QGridLayout(page);
  grid->addLayout(Row({Caption("AniDB AID:", aid), aid,
                       Caption("Для поиска используйте закладку Anime Titles (двойной щелчок в "
                               "таблице)")}),
                  0, 0, 1, 2);
  grid->addLayout(texts, 1, 0);
  grid->addLayout(details, 1, 1);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);
  return page;
}

QWidget* MainWindow::BuildTitleBrowser() {
  auto* page = Named(new QWidget, "TabSheet1");
  auto* quickCaption = Caption("QuickFilter:");
  quickCaption->setFont(Bold(font()));
  auto* quickFilter = Named(new QLineEdit, "Edit3",
                            "Enter substring like \"naruto\" or ID like \"3030\" here");
  quickFilter->setFont(JapaneseFont());
  quickCaption->setBuddy(quickFilter);
  auto* manualSql = Edit(
      "Edit4", "select * from AnimeTitlesTemp where upper(Title) like \"%NARU%\" order by AID;");

  titleGrid_ = Grid("RxDBGrid1", "Все официальные варианты названий аниме");
  SetColumns(titleGrid_, {{"AID", 37}, {"Title", 399}});
  titleGrid_->setSortingEnabled(true);

  genres_ = new GenreLabels;
  auto* catalogueGrid = Grid("RxDBGrid4");
  SetColumns(catalogueGrid,
             {{"#", 35}, {"Title", 300}, {"type", 32}, {"parts", 32}, {"Year", 35}, {"genres", 319}});
  catalogueGrid->setFont(ConsoleFont());

  auto* layout = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  top->addWidget(quickCaption);
  top->addWidget(quickFilter, 1);
  top->addWidget(Caption("Manual SQL:", manualSql));
  top->addWidget(manualSql, 2);
  top->addWidget(Button("Button4", "SQL"));
  layout->addLayout(top);
  layout->addWidget(Caption("используйте QuickFilter для быстрого поиска, двойной щелчок по строке "
                            "для отображения информации"));
  auto* middle = new QHBoxLayout;
  middle->addWidget(titleGrid_, 1);
  auto* genreColumn = new QVBoxLayout;
  genreColumn->addWidget(genres_);
  genreColumn->addLayout(Row({Button("Button19", "!", "Regenerate list")}));
  genreColumn->addStretch();
  middle->addLayout(genreColumn);
  layout->addLayout(middle, 1);
  layout->addWidget(catalogueGrid, 1);
  layout->addLayout(Row({Edit("TntEdit9", {}, true), Button("Button26", "Добавить!"),
                         Button("Button28", "Добавить!")},
                        false));
  return page;
}

QWidget* MainWindow::BuildOnlineSearch() {
  auto* page = Named(new QWidget, "TabSheet3");
  auto* search = Button("Button7", "Search in AnimeNfo");
  search->setDefault(true);
  auto* query = Named(new QComboBox, "txtQuery");
  query->setEditable(true);
  query->setInsertPolicy(QComboBox::InsertAlphabetically);
  query->setCurrentText("Eva");
  query->setMinimumContentsLength(30);
  // The search is the tab's default action: Enter in the query runs it.
  connect(query->lineEdit(), &QLineEdit::returnPressed, search, &QPushButton::click);
  auto* server = Edit("txtServer", kSearchServerHost);
  server->setEnabled(false);
  auto* port = Edit("txtPort", kSearchServerPort);
  port->setEnabled(false);
  auto* proxyHost = Edit("Edit6", {});
  auto* siteMemo = Memo("Memo1");
  siteMemo->setFixedHeight(siteMemo->fontMetrics().height() + 10);
  auto* link = Named(new QLabel, "Label11");
  QFont linkFont = link->font();
  linkFont.setUnderline(true);
  link->setFont(linkFont);
  QPalette blue = link->palette();
  blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
  link->setPalette(blue);
  link->setCursor(Qt::PointingHandCursor);
  auto* result = Named(new QTextEdit, "rchResult");
  result->setReadOnly(true);
  result->setPlainText(
      "to start search in AnimeNfo database, enter search substring above and click \"Search "
      "titles\"");

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(Row({search, query, Button("Button18", "Rerequest Sorabane")}));
  layout->addWidget(siteMemo);
  layout->addLayout(Row({Caption("proxy:", proxyHost), proxyHost, Edit("Edit7", "8080"), server,
                         port}));
  layout->addLayout(Row({Caption("Link:"), link}));
  layout->addWidget(result, 1);
  return page;
}

QWidget* MainWindow::BuildPageImport() {
  auto* page = Named(new QWidget, "TabSheet2");
  auto* folder = Named(new FolderChooser(dialogs_, "."), "DirectoryEdit2");
  auto* warning = Caption(
      "Эта панель служит для добавления в базу данных информации из HTML файлов. Если не знаете "
      "что делаете, не трогайте.");
  warning->setWordWrap(true);
  QPalette teal = warning->palette();
  teal.setColor(QPalette::WindowText, QColor(0, 128, 128));
  warning->setPalette(teal);
  auto* pageText = Named(new QTextEdit, "RichEdit1");
  auto* report = Named(new QTextEdit, "RichEdit2");
  QFont reportFont = report->font();
  reportFont.setPointSize(12);
  report->setFont(reportFont);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(Row({Button("Button1", "ProcessFile"), Button("Button8", "SearchNextTag"),
                         Edit("Edit5", "td"), folder}));
  layout->addLayout(Row({Button("Button9", "SaveTable"), Button("Button10", "LoadTable"),
                         Button("Button16", "ClearTable"), Button("Button30", "Clean"),
                         Button("ButtonImportTitles", "Import AniDB titles...",
                                "Fill the catalogue from AniDB's title dump (anime-titles.dat or .dat.gz)")}));
  layout->addWidget(warning);
  auto* views = new QHBoxLayout;
  views->addWidget(pageText);
  views->addWidget(report);
  layout->addLayout(views, 1);
  layout->addWidget(Grid("TntDBGrid1"), 1);
  return page;
}

QWidget* MainWindow::BuildPersonalList() {
  auto* page = Named(new QWidget, "TabSheet6");
  auto* stop = Button("Button31", "Stop");
  stop->setVisible(false);
  auto* recognise = Button("Button27", "по распознаванию названий");
  recognise->setEnabled(false);
  auto* identify = Named(new QCheckBox("Режим идентификации"), "CheckBox4");
  identify->setVisible(false);
  const auto checked = [](const char* name, const QString& caption) {
    auto* box = Named(new QCheckBox(caption), name);
    box->setChecked(true);
    return box;
  };
  auto* separators = Memo("TntMemo3");
  auto* work = Memo("Memo2");
  work->setFont(ConsoleFont());
  work->setLineWrapMode(QPlainTextEdit::NoWrap);
  work->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  work->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  auto* layout = new QGridLayout(page);
  auto* imports = new QVBoxLayout;
  imports->addWidget(Button("Button20", "Импорт в список из перечня номеров AnimeNfo"));
  imports->addWidget(Button("Button25", "Импорт в список из перечня номеров AniDB"));
  imports->addLayout(Row({recognise, Button("Button32", "на месте(подExcel)"), stop,
                          Button("Button33", "Button33"), Button("Button34", "Button33")}));
  imports->addWidget(checked("CheckBox2", "Стирать внесённые строки загловков"));
  imports->addWidget(checked("CheckBox3", "Стирать существующие строки заголовков"));
  imports->addWidget(identify);
  imports->addWidget(Caption("Разделители вариантов:", separators));
  imports->addWidget(separators);
  imports->addLayout(Row({Button("Button22", "Save"), Button("Button23", "Load"),
                          Button("Button24", "Export")}));
  layout->addLayout(imports, 0, 0);
  layout->addWidget(work, 0, 1);
  layout->addWidget(Grid("RxDBGrid5"), 1, 0, 1, 2);
  layout->addWidget(Navigator(), 2, 0, 1, 2);
  layout->setColumnStretch(1, 1);
  layout->setRowStretch(1, 1);
  return page;
}

QWidget* MainWindow::BuildManualSql() {
  auto* page = Named(new QWidget, "TabSheet7");
  auto* sql = Edit("Edit8", kUnionSqlStart);
  sql->setCursorPosition(0);
  auto* layout = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  top->addWidget(Caption("Manual SQL:", sql));
  top->addWidget(sql, 1);
  top->addWidget(Button("Button29", "SQL"));
  layout->addLayout(top);
  layout->addWidget(Grid("RxDBGrid6"), 1);
  return page;
}

QWidget* MainWindow::BuildBottomPanel() {
  auto* panel = Named(new QWidget, "Panel1");
  panel->setFixedHeight(kBottomPanelHeight);
  auto* names = Grid("RxDBGrid2", "Synonims for selected anime ID and source");
  names->horizontalHeader()->hide();
  names->horizontalHeader()->setStretchLastSection(true);  // one column of names
  names->setFont(ArialFont());
  auto* english = Edit("TntEdit2", {});
  auto* japanese = Named(new QLineEdit, "TntEdit3",
                         "If you can not see Japanese charcters, install font \"MS Mincho\"");
  japanese->setFont(JapaneseFont(16));

  auto* fields = new QGridLayout;
  fields->addWidget(Caption("IE", english), 0, 0);
  fields->addWidget(english, 0, 1);
  fields->addWidget(Caption("Japanese", japanese), 1, 0);
  fields->addWidget(japanese, 1, 1);
  fields->setRowStretch(2, 1);
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(names, 1);
  layout->addLayout(fields, 1);
  return panel;
}

void MainWindow::SetRecognitionRunning(bool running) {
  findChild<QPushButton*>("Button31")->setVisible(running);
}

std::optional<QString> MainWindow::ChoosePageFile() {
  return dialogs_.OpenFile(this, {"Select storage HTML",
                                  {"HTML (*.htm*)", "Text (*.txt)", "All files (*)"},
                                  "html",
                                  pageFolder_});
}

void MainWindow::FocusQuickFilter() {
  if (tabs_->currentWidget()->objectName() == "TabSheet1")
    findChild<QLineEdit*>("Edit3")->setFocus(Qt::OtherFocusReason);
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FocusQuickFilter();
  QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  SaveWindowPlacement(*this, *titleGrid_);
  QWidget::closeEvent(event);
}

}  // namespace zemlato
