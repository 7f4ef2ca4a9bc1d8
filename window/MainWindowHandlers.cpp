// The main window's wiring: one model per grid over the catalogue's
// datasets, and each control's and timer's event handed to the catalogue
// operation made for it, with the results put back into the controls.
// Every handler runs under Guarded, so an error is shown and the window
// goes on.
#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <bitset>
#include <exception>
#include <utility>

#include "app/ImportSummary.h"
#include "app/NameText.h"
#include "app/SiteList.h"
#include "app/TitleDump.h"
#include "window/DataSetModel.h"
#include "window/Dialogs.h"
#include "window/FolderChooser.h"
#include "window/GenreLabels.h"
#include "window/GridBinding.h"
#include "window/MainWindow.h"
#include "window/ProgressWindow.h"
#include "window/WorkbenchReport.h"

namespace zemlato {
namespace {

// The progress texts of the window's own long operations.
constexpr char16_t kConnectingSearchText[] = u"Connecting to AnimeNfo ....";
constexpr char16_t kRequestingSiteListText[] = u"Запрос списка Sorabane...";
constexpr char16_t kImportingTitlesText[] = u"Импорт списка наименований AniDB...";
constexpr char kSiteListPendingText[] = "request in progress...";

// A catalogue colour (0xBBGGRR) on the screen; the button face is the
// palette's.
QColor ToQColor(Colour colour, const QPalette& palette) {
  if (colour == kButtonFaceColour) return palette.color(QPalette::Button);
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

void SetBackground(QWidget& widget, const QColor& colour) {
  QPalette palette = widget.palette();
  palette.setColor(widget.backgroundRole(), colour);
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
}

void SetTextColour(QWidget& widget, const QColor& colour) {
  QPalette palette = widget.palette();
  palette.setColor(widget.foregroundRole(), colour);
  palette.setColor(QPalette::ButtonText, colour);
  widget.setPalette(palette);
}

// The field of a spin edit truncated to the catalogue's AIDs.
int32_t ValueOf(const QSpinBox& spin) { return static_cast<int32_t>(spin.value()); }

}  // namespace

void MainWindow::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, ErrorText(error));
  } catch (...) {
    // Nothing may escape into the event loop.
    dialogs_.ShowMessage(this, "Unknown error");
  }
}

void MainWindow::BindGrids() {
  TCatalogue& catalogue = *catalogue_;
  const HandlerGuard guard = [this](const std::function<void()>& handler) { Guarded(handler); };
  const auto bind = [&](const char* grid, kestrin::TKestrinDataSet& dataSet, QStringList titles = {}) {
    models_.push_back(std::make_unique<DataSetModel>(dataSet, std::move(titles)));
    BindGrid(*Child<QTableView>(grid), *models_.back(), guard);
    return models_.back().get();
  };
  const auto rowColour = [this](int32_t aid, bool current) -> std::optional<QColor> {
    const std::optional<Colour> colour = catalogue_->RowColour(aid, current);
    if (!colour) return std::nullopt;
    return ToQColor(*colour, palette());
  };

  DataSetModel* titles = bind("RxDBGrid1", catalogue.TitleGrid(), {"AID", "Title"});
  titles->SetRowColour(rowColour);
  titles->SetSorter([this](int column) {
    Guarded([&] {
      catalogue_->SortTitleGrid(column);
      Child<QLineEdit>("Edit4")->setText(FromCatalogueText(catalogue_->TitleGridSqlText()));
    });
  });
  On(titles, &DataSetModel::CurrentRowChanged, [this](int) { catalogue_->FollowTitleGrid(); });

  DataSetModel* list =
      bind("RxDBGrid4", catalogue.CatalogueList(), {"#", "Title", "type", "parts", "Year", "genres"});
  list->SetRowColour(rowColour);
  list->AlignRight(0);
  On(list, &DataSetModel::CurrentRowChanged, [this](int) { ShowCatalogueRow(); });

  DataSetModel* names = bind("RxDBGrid2", catalogue.NamesGrid());
  On(names, &DataSetModel::CurrentRowChanged, [this](int) {
    const NameForms forms = catalogue_->CurrentNameForms();
    Child<QLineEdit>("TntEdit3")->setText(QString::fromStdU16String(forms.japanese));
    Child<QLineEdit>("TntEdit2")->setText(FromCatalogueText(forms.references));
  });

  DataSetModel* info = bind("TntDBGrid1", catalogue.AnimeInfo());
  On(info, &DataSetModel::CurrentRowChanged, [this](int) { catalogue_->CurrentRecordChanged(); });

  bind("RxDBGrid5", catalogue.MyList());
  bind("RxDBGrid6", catalogue.TempGrid());
}

void MainWindow::ConnectHandlers() {
  ConnectTitleBrowser();
  ConnectTitleView();
  ConnectPageImport();
  ConnectOnlineSearch();
  ConnectPersonalList();
}

void MainWindow::ConnectTitleBrowser() {
  On(timer1_, &QTimer::timeout, [this] { BuildTitleIndex(); });
  On(Child<QLineEdit>("Edit3"), &QLineEdit::textChanged,
     [this](const QString& text) { catalogue_->SetQuickFilterText(text.toStdU16String()); });
  On(timerAllQ_, &QTimer::timeout, [this] { RunQuickFilter(); });
  On(timerSyn_, &QTimer::timeout, [this] { catalogue_->LoadRecordNames(); });
  On(Child<QPushButton>("Button4"), &QPushButton::clicked, [this] {
    catalogue_->SetTitleGridSqlText(ToCatalogueText(Child<QLineEdit>("Edit4")->text()));
    catalogue_->RunTitleGridSql();
  });
  On(Child<QPushButton>("Button29"), &QPushButton::clicked, [this] {
    catalogue_->SetTempSqlText(ToCatalogueText(Child<QLineEdit>("Edit8")->text()));
    catalogue_->RunTempSql();
  });
  const auto showGridTitle = [this] { ShowTitleOf(catalogue_->TitleGridAid()); };
  On(Child<QTableView>("RxDBGrid1"), &QTableView::doubleClicked, showGridTitle);
  On(Child<QTableView>("RxDBGrid2"), &QTableView::doubleClicked, showGridTitle);
  On(Child<QTableView>("RxDBGrid4"), &QTableView::doubleClicked,
     [this] { ShowTitleOf(catalogue_->CatalogueListAid()); });
  On(genres_, &GenreLabels::Clicked, [this](int genre) { ClickGenre(genre); });
  On(Child<QPushButton>("Button19"), &QPushButton::clicked, [this] {
    catalogue_->RebuildCatalogueList();
    ShowCatalogueRow();
  });
}

void MainWindow::ConnectTitleView() {
  On(Child<QSpinBox>("vAID"), &QSpinBox::valueChanged, [this](int aid) { ShowTitle(aid); });
  On(Child<QPushButton>("Button14"), &QPushButton::clicked,
     [this] { OpenTitlePage(TitlePage::kAniDb, "RxSpinEdit2"); });
  On(Child<QPushButton>("Button12"), &QPushButton::clicked,
     [this] { OpenTitlePage(TitlePage::kAnimeNfo, "RxSpinEdit4"); });
  On(Child<QPushButton>("Button13"), &QPushButton::clicked,
     [this] { OpenTitlePage(TitlePage::kAnimePlanet, "RxSpinEdit5"); });
  On(Child<QPushButton>("Button11"), &QPushButton::clicked,
     [this] { OpenTitlePage(TitlePage::kAnimeNewsNetwork, "RxSpinEdit3"); });
  On(Child<QPushButton>("Button15"), &QPushButton::clicked,
     [this] { OpenTitlePage(TitlePage::kPartnerSite, "RxSpinEdit2"); });
  On(Child<QPushButton>("Button17"), &QPushButton::clicked,
     [this] { dialogs_.OpenAddress(Child<QLineEdit>("TntEdit7")->text()); });
  On(Child<QPushButton>("Button21"), &QPushButton::clicked, [this] {
    const int32_t aid = ValueOf(*Child<QSpinBox>("vAID"));
    if (!catalogue_->AddTitleToMyList(aid)) return;
    ShowTitle(aid);
    RepaintTitleLists();
  });
}

void MainWindow::ConnectPageImport() {
  On(Child<QPushButton>("Button1"), &QPushButton::clicked, [this] { TryPage(); });
  On(Child<QPushButton>("Button8"), &QPushButton::clicked, [this] { SearchNextTag(); });
  On(Child<FolderChooser>("DirectoryEdit2"), &FolderChooser::FolderChosen,
     [this](const QString& folder) { ImportFolder(folder); });
  On(Child<QPushButton>("Button9"), &QPushButton::clicked, [this] { catalogue_->SaveTables(); });
  On(Child<QPushButton>("Button10"), &QPushButton::clicked, [this] { catalogue_->LoadTables(); });
  On(Child<QPushButton>("Button16"), &QPushButton::clicked, [this] { catalogue_->ClearTables(); });
  On(Child<QPushButton>("ButtonImportTitles"), &QPushButton::clicked, [this] { ImportTitleDump(); });
  On(Child<QTableView>("TntDBGrid1"), &QTableView::doubleClicked,
     [this] { ShowTitleOf(catalogue_->AnimeInfo().FieldByName("AID").AsInteger()); });
}

void MainWindow::ConnectOnlineSearch() {
  On(Child<QPushButton>("Button7"), &QPushButton::clicked, [this] { SearchTitles(); });
  On(Child<QTextEdit>("rchResult"), &QTextEdit::cursorPositionChanged, [this] {
    const QString line = Child<QTextEdit>("rchResult")->textCursor().block().text();
    if (const std::optional<std::string> title = ClickedTitle(searchView_, ToCatalogueText(line)))
      Child<QComboBox>("txtQuery")->setCurrentText(FromCatalogueText(*title));
  });
  Child<QLabel>("Label11")->installEventFilter(this);
  On(Child<QPushButton>("Button18"), &QPushButton::clicked, [this] { RequestSiteList(); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched->objectName() == "Label11" && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    const QString link = Child<QLabel>("Label11")->text();
    if (!link.isEmpty()) dialogs_.OpenAddress(link);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::BuildTitleIndex() {
  catalogue_->BuildTitleIndex();
  Child<QLineEdit>("Edit8")->setText(FromCatalogueText(catalogue_->TempSqlText()));
  Child<QLineEdit>("Edit8")->setCursorPosition(0);
  ShowCatalogueRow();
}

void MainWindow::RunQuickFilter() {
  // The SQL the filter ran is shown also when it failed.
  const auto showSql = [this] {
    Child<QLineEdit>("Edit4")->setText(FromCatalogueText(catalogue_->TitleGridSqlText()));
  };
  try {
    catalogue_->RunQuickFilter();
  } catch (...) {
    showSql();
    throw;
  }
  showSql();
}

void MainWindow::ClickGenre(int genre) {
  genres_->MarkClicked(genre);
  genres_->repaint();
  const GenreState state = catalogue_->ClickGenre(genre);
  genres_->SetState(genre, static_cast<GenreLabelState>(state));
  ShowCatalogueRow();
}

void MainWindow::ShowCatalogueRow() {
  const std::array<Colour, kGenreCount> colours = catalogue_->GenreLabelColours();
  std::bitset<kGenreLabelCount> rowGenres;
  for (int i = 0; i < kGenreLabelCount && i < kGenreCount; ++i) rowGenres[i] = colours[i] == kGenrePresentColour;
  genres_->SetRowGenres(rowGenres);
  if (const std::optional<std::string> status = catalogue_->StatusLineText())
    Child<QLineEdit>("TntEdit9")->setText(FromCatalogueText(*status));
}

void MainWindow::ShowTitleOf(int32_t aid) {
  Child<QSpinBox>("vAID")->setValue(aid);
  tabs_->setCurrentWidget(Child<QWidget>("TabSheet5"));
}

void MainWindow::ShowTitle(int32_t aid) {
  const TitleViewState view = catalogue_->ShowTitle(aid);
  Child<QSpinBox>("RxSpinEdit2")->setValue(view.aniDbId);
  if (!view.shown) return;
  auto* partner = Child<QPushButton>("Button15");
  SetTextColour(*partner, ToQColor(view.marks.partnerCaption, palette()));
  Child<QLabel>("Label30")->setText(FromCatalogueText(view.marks.offerNote));
  auto* title = Child<QLabel>("TntLabel1");
  SetBackground(*title, ToQColor(view.marks.titleField, palette()));
  Child<QPushButton>("Button21")->setEnabled(view.marks.canAdd);

  const TitleViewTexts& texts = view.texts;
  title->setText(QString::fromStdU16String(NameText(texts.title)));
  Child<QLabel>("TntLabel2")->setText(QString::fromStdU16String(texts.japanese));
  Child<QPlainTextEdit>("TntMemo1")->setPlainText(QString::fromStdU16String(NameText(texts.synonyms)));
  Child<QLabel>("TntLabel4")->setText(QString::fromStdU16String(NameText(texts.shortNames)));
  Child<QLabel>("TntLabel5")->setText(FromCatalogueText(texts.typeName));
  Child<QLabel>("TntLabel6")->setText(FromCatalogueText(texts.parts));
  Child<QLabel>("TntLabel7")->setText(FromCatalogueText(texts.year));
  Child<QLabel>("TntLabel8")->setText(FromCatalogueText(texts.genres));
  Child<QLabel>("Label15")->setText(FromCatalogueText(texts.ratingCaption));
  auto* picture = Child<QLineEdit>("TntEdit7");
  picture->setText(FromCatalogueText(texts.pictureAddress));
  picture->selectAll();
  Child<QLineEdit>("TntEdit8")->setText(FromCatalogueText(texts.producer));
  Child<QPlainTextEdit>("TntMemo2")->setPlainText(FromCatalogueText(texts.description));
  Child<QSpinBox>("RxSpinEdit3")->setValue(texts.ann);
  Child<QSpinBox>("RxSpinEdit4")->setValue(texts.animenfo);
  Child<QSpinBox>("RxSpinEdit5")->setValue(texts.animeplanet);
}

void MainWindow::OpenTitlePage(TitlePage page, const char* idField) {
  dialogs_.OpenAddress(FromCatalogueText(TitlePageAddress(page, ValueOf(*Child<QSpinBox>(idField)))));
}

std::string MainWindow::AskSplit(std::string_view caption, std::string_view prompt, std::string_view proposal) {
  const std::optional<QString> answer = dialogs_.AskText(this, FromCatalogueText(caption), FromCatalogueText(prompt),
                                                         FromCatalogueText(proposal));
  return answer ? ToCatalogueText(*answer) : std::string(proposal);
}

void MainWindow::TryPage() {
  const std::optional<QString> file = ChoosePageFile();
  if (!file) return;
  catalogue_->TryPage(file->toStdU16String(), *report_,
                      [this](std::string_view caption, std::string_view prompt, std::string_view proposal) {
                        return AskSplit(caption, prompt, proposal);
                      });
}

void MainWindow::SearchNextTag() {
  auto* pageView = Child<QTextEdit>("RichEdit1");
  // Page texts come from Windows-1251, one character per byte, so offsets
  // in the view and in the 8-bit text agree.
  const std::string text = ToCatalogueText(pageView->toPlainText());
  QTextCursor cursor = pageView->textCursor();
  const auto caret = static_cast<std::size_t>(std::min<qsizetype>(cursor.position(), text.size()));
  const std::size_t length = TCatalogue::SearchNextTag(
      text, caret, ToCatalogueText(Child<QLineEdit>("Edit5")->text()),
      [this](const std::string& message) { dialogs_.ShowMessage(this, FromCatalogueText(message)); });
  cursor.setPosition(static_cast<int>(caret));
  cursor.setPosition(static_cast<int>(caret + length), QTextCursor::KeepAnchor);
  pageView->setTextCursor(cursor);
  pageView->setFocus();
}

void MainWindow::ImportFolder(const QString& folder) {
  FolderImport outcome;
  WithGridsPaused([&] {
    outcome = catalogue_->ImportFolder(
        folder.toStdU16String(), *report_,
        [this](std::string_view caption, std::string_view prompt, std::string_view proposal) {
          return AskSplit(caption, prompt, proposal);
        },
        [](std::size_t, std::size_t) { QCoreApplication::processEvents(); });
  });
  if (outcome.noPages) dialogs_.ShowMessage(this, FromCatalogueText(kNoPagesMessage));
  auto* report = Child<QTextEdit>("RichEdit2");
  report->clear();
  QStringList lines;
  for (const std::string& line : outcome.summary) lines << FromCatalogueText(line);
  for (const SkippedEntry& entry : outcome.skipped)
    lines << QString("skipped %1: %2").arg(QString::fromUtf8(entry.name), QString::fromUtf8(entry.reason));
  report->setPlainText(lines.join('\n'));
  if (!outcome.error.empty()) dialogs_.ShowMessage(this, FromCatalogueText(outcome.error));
}

void MainWindow::ImportTitleDump() {
  const std::optional<QString> file = dialogs_.OpenFile(
      this, {"AniDB title dump", {"Title dump (*.dat *.dat.gz *.gz)", "All files (*)"}, {}, pageFolder_});
  if (!file) return;
  const TitleDump dump = ReadTitleDump(file->toStdU16String());
  TitleDumpImport outcome;
  WithGridsPaused([&] {
    ProgressScope progress(*progress_, kImportingTitlesText);
    outcome = catalogue_->ImportTitleDump(dump, [&progress](std::size_t done, std::size_t) {
      if (done % 256 == 0) progress.ProcessPendingEvents();
    });
  });
  Child<QTextEdit>("RichEdit2")->setPlainText(
      QString("AniDB titles: added %1, updated %2, unchanged %3, titles left out %4, malformed lines %5")
          .arg(outcome.added)
          .arg(outcome.updated)
          .arg(outcome.unchanged)
          .arg(outcome.dump.leftOut)
          .arg(outcome.dump.malformed));
  // The new titles join the title index as at start-up.
  BuildTitleIndex();
}

void MainWindow::SearchTitles() {
  auto* result = Child<QTextEdit>("rchResult");
  auto* link = Child<QLabel>("Label11");
  link->clear();
  searchView_ = {};
  result->setPlainText(kConnectingText);
  QCoreApplication::processEvents();
  {
    ProgressScope progress(*progress_, kConnectingSearchText);
    RunTitleSearch(ToCatalogueText(Child<QComboBox>("txtQuery")->currentText()), searchView_,
                   ToCatalogueText(Child<QLineEdit>("txtServer")->text()),
                   ToCatalogueText(Child<QLineEdit>("txtPort")->text()));
  }
  // Rendering moves the caret, which must not copy a line back yet.
  const bool titleList = std::exchange(searchView_.title_list, false);
  ShowRichText(*result, searchView_.text);
  result->moveCursor(QTextCursor::Start);
  searchView_.title_list = titleList;
  if (!searchView_.link.empty()) link->setText(FromCatalogueText(searchView_.link));
}

void MainWindow::RequestSiteList() {
  auto* memo = Child<QPlainTextEdit>("Memo1");
  memo->setPlainText(kSiteListPendingText);
  std::string reply;
  {
    ProgressScope progress(*progress_, kRequestingSiteListText);
    reply = zemlato::RequestSiteList(ToCatalogueText(Child<QLineEdit>("Edit6")->text()),
                                     ToCatalogueText(Child<QLineEdit>("Edit7")->text()), catalogue_->DownloadableAids());
  }
  memo->setPlainText(FromCatalogueText(reply));
  RepaintTitleLists();
}

void MainWindow::WithGridsPaused(const std::function<void()>& work) {
  struct Paused {
    std::vector<std::unique_ptr<DataSetModel>>& models;
    explicit Paused(std::vector<std::unique_ptr<DataSetModel>>& all) : models(all) {
      for (const auto& model : models) model->SetPaused(true);
    }
    ~Paused() {
      for (const auto& model : models) model->SetPaused(false);
    }
  } paused(models_);
  work();
}

void MainWindow::RepaintTitleLists() {
  for (const char* name : {"RxDBGrid1", "RxDBGrid4"}) Child<QTableView>(name)->viewport()->update();
}

}  // namespace zemlato
