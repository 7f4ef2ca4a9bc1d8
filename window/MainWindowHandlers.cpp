// The main window's wiring: one model per grid over the catalogue's
// datasets, and each control's and timer's event handed to the catalogue
// operation made for it, with the results put back into the controls.
// Every handler runs under Guarded, so an error is shown and the window
// goes on.
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <bitset>
#include <exception>
#include <utility>

#include "app/ImportSummary.h"
#include "app/NameText.h"
#include "app/ReadableSql.h"
#include "app/SiteList.h"
#include "app/TitleDump.h"
#include "db/access/KestrinPublicTypes.h"
#include "window/DataSetModel.h"
#include "window/Dialogs.h"
#include "window/FolderChooser.h"
#include "window/GenreLabels.h"
#include "window/GridBinding.h"
#include "window/LookupColumnModel.h"
#include "window/MainWindow.h"
#include "window/ManualSqlTab.h"
#include "window/MessageTexts.h"
#include "window/NamesPanel.h"
#include "window/OnlineSearchTab.h"
#include "window/PageImportTab.h"
#include "window/PersonalListTab.h"
#include "window/ProgressWindow.h"
#include "window/TitleBrowserTab.h"
#include "window/TitleViewTab.h"
#include "window/WorkbenchReport.h"

namespace zemlato {
namespace {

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

// The column titles a grid was built with, which its model keeps.
QStringList HeaderTitles(const QTableView& grid) {
  QStringList titles;
  if (!grid.model()) return titles;
  for (int column = 0; column < grid.model()->columnCount(); ++column)
    titles << grid.model()->headerData(column, Qt::Horizontal).toString();
  return titles;
}

// Adds `text` to the query list of `box` in its sorted place, once.
void RememberQuery(QComboBox& box, const QString& text) {
  if (text.isEmpty() || box.findText(text) >= 0) return;
  int position = 0;
  while (position < box.count() && QString::localeAwareCompare(box.itemText(position), text) < 0) ++position;
  box.insertItem(position, text);
  box.setCurrentIndex(position);
}

}  // namespace

void MainWindow::ShowError(const QString& engineText) {
  // The first line without its code says what went wrong; the whole text
  // (code, the engine's state) is there for whoever asks for details.
  QString cause = engineText.section('\n', 0, 0);
  if (const qsizetype code = cause.indexOf(" - Native error:"); code >= 0) cause.truncate(code);
  // The engine's state ("InMemory = 1", "Mode = 32") is a detail too.
  cause.remove(QRegularExpression(",\\s*\\w+\\s*=\\s*[^,]*"));
  dialogs_.ShowError(this, tr("The catalogue could not do this:") + "\n" + cause.trimmed(), engineText);
}

void MainWindow::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const kestrin::EKestrinException& error) {
    ShowError(ErrorText(error));
  } catch (const std::exception& error) {
    dialogs_.ShowError(this, ErrorText(error), {});
  } catch (...) {
    // Nothing may escape into the event loop.
    dialogs_.ShowError(this, tr("Unknown error"), {});
  }
  ShowUnsavedMark();
}

void MainWindow::BindGrids() {
  TCatalogue& catalogue = *catalogue_;
  const HandlerGuard guard = [this](const std::function<void()>& handler) { Guarded(handler); };
  const auto bind = [&](QTableView* grid, kestrin::TKestrinDataSet& dataSet) {
    models_.push_back(std::make_unique<DataSetModel>(dataSet, HeaderTitles(*grid)));
    BindGrid(*grid, *models_.back(), guard);
    return models_.back().get();
  };
  const auto rowColour = [this](int32_t aid, bool current) -> std::optional<QColor> {
    const std::optional<Colour> colour = catalogue_->RowColour(aid, current);
    if (!colour) return std::nullopt;
    return ToQColor(*colour, palette());
  };

  DataSetModel* titles = bind(titleBrowser_->titleGrid, catalogue.TitleGrid());
  titles->SetRowColour(rowColour);
  titles->AlignRight(0);
  On(titles, &DataSetModel::CurrentRowChanged, [this](int) { catalogue_->FollowTitleGrid(); });

  DataSetModel* list = bind(titleBrowser_->catalogueList, catalogue.CatalogueList());
  list->SetRowColour(rowColour);
  list->AlignRight(0);
  list->ShowCatalogueValues();
  const auto keptTitle = [this](int32_t aid) {
    return QString::fromStdU16String(NameText(catalogue_->TitleOf(aid)));
  };
  list->SetEmptyTitle(keptTitle);
  On(list, &DataSetModel::CurrentRowChanged, [this](int) { ShowCatalogueRow(); });
  // The count of titles the genre filter lets through.
  connect(list, &QAbstractItemModel::modelReset, this, [this, list] {
    titleBrowser_->listCount->setText(tr("Titles listed: %1").arg(list->rowCount()));
  });

  DataSetModel* names = bind(names_->names, catalogue.NamesGrid());
  On(names, &DataSetModel::CurrentRowChanged, [this](int) {
    const NameForms forms = catalogue_->CurrentNameForms();
    names_->japanese->setText(QString::fromStdU16String(forms.japanese));
    names_->references->setText(FromCatalogueText(forms.references));
  });

  DataSetModel* info = bind(pageImport_->catalogueGrid, catalogue.AnimeInfo());
  info->AlignRight(0);
  info->ShowCatalogueValues();
  info->SetEmptyTitle(keptTitle);
  On(info, &DataSetModel::CurrentRowChanged, [this](int) { catalogue_->CurrentRecordChanged(); });

  // The personal list shows each entry's title beside its AID.
  QTableView* listGrid = personalList_->grid;
  QStringList listTitles = HeaderTitles(*listGrid);
  const QString titleColumn = listTitles.size() > 2 ? listTitles.takeAt(2) : QString();
  models_.push_back(std::make_unique<DataSetModel>(catalogue.MyList(), listTitles));
  DataSetModel* myList = models_.back().get();
  myList->AlignRight(0);
  myList->AlignRight(1);
  myList->SetRowColour(rowColour);
  listTitles_ = std::make_unique<LookupColumnModel>(*myList, 1, titleColumn, [this](const QString& aid) {
    bool ok = false;
    const int32_t value = aid.toInt(&ok);
    return ok ? FromCatalogueText(catalogue_->TitleOf(value)) : QString();
  });
  BindGrid(*listGrid, *myList, guard, listTitles_.get());
  On(myList, &DataSetModel::CurrentRowChanged, [this](int) { catalogue_->FollowMyList(); });

  bind(manualSql_->grid, catalogue.TempGrid());
}

void MainWindow::ConnectHandlers() {
  ConnectTitleBrowser();
  ConnectTitleView();
  ConnectPageImport();
  ConnectOnlineSearch();
  ConnectPersonalList();
}

void MainWindow::ConnectTitleBrowser() {
  TitleBrowserTab& tab = *titleBrowser_;
  On(timer1_, &QTimer::timeout, [this] { StartTitleIndex(); });
  On(tab.quickFilter, &QLineEdit::textChanged,
     [this](const QString& text) { catalogue_->SetQuickFilterText(text.toStdU16String()); });
  On(timerAllQ_, &QTimer::timeout, [this] { RunQuickFilter(); });
  On(timerSyn_, &QTimer::timeout, [this] { catalogue_->LoadRecordNames(); });
  On(tab.runSql, &QPushButton::clicked, [this, &tab] {
    if (tab.sql->text() != shownQuickFilterSql_) catalogue_->SetTitleGridSqlText(ToCatalogueText(tab.sql->text()));
    catalogue_->RunTitleGridSql();
  });
  On(manualSql_->run, &QPushButton::clicked, [this] {
    catalogue_->SetTempSqlText(ToCatalogueText(manualSql_->sql->text()));
    catalogue_->RunTempSql();
  });
  const auto showGridTitle = [this] { ShowTitleOf(catalogue_->TitleGridAid()); };
  On(tab.titleGrid, &QTableView::doubleClicked, showGridTitle);
  On(names_->names, &QTableView::doubleClicked, showGridTitle);
  On(tab.catalogueList, &QTableView::doubleClicked, [this] { ShowTitleOf(catalogue_->CatalogueListAid()); });
  On(tab.genres, &GenreLabels::Clicked, [this](int genre) { ClickGenre(genre); });
  On(tab.regenerate, &QPushButton::clicked, [this] {
    catalogue_->RebuildCatalogueList();
    ShowCatalogueRow();
  });
}

void MainWindow::ConnectTitleView() {
  TitleViewTab& tab = *titleView_;
  On(tab.aid, &QSpinBox::valueChanged, [this](int aid) { ShowTitle(aid); });
  const auto openPage = [this](QPushButton* button, TitlePage page, QSpinBox* id) {
    On(button, &QPushButton::clicked, [this, page, id] {
      dialogs_.OpenAddress(FromCatalogueText(TitlePageAddress(page, ValueOf(*id))));
    });
  };
  openPage(tab.openAniDb, TitlePage::kAniDb, tab.aniDbId);
  openPage(tab.openAnimeNfo, TitlePage::kAnimeNfo, tab.animeNfoId);
  openPage(tab.openAnimePlanet, TitlePage::kAnimePlanet, tab.animePlanetId);
  openPage(tab.openAnn, TitlePage::kAnimeNewsNetwork, tab.annId);
  openPage(tab.openPartnerPage, TitlePage::kPartnerSite, tab.aniDbId);
  On(tab.openPicture, &QPushButton::clicked, [this, &tab] { dialogs_.OpenAddress(tab.pictureAddress->text()); });
  On(tab.addToList, &QPushButton::clicked, [this, &tab] {
    const int32_t aid = ValueOf(*tab.aid);
    if (!catalogue_->AddTitleToMyList(aid)) return;
    ShowTitle(aid);
    RepaintTitleLists();
  });
}

void MainWindow::ConnectPageImport() {
  PageImportTab& tab = *pageImport_;
  On(tab.tryPage, &QPushButton::clicked, [this] { TryPage(); });
  On(tab.searchNextTag, &QPushButton::clicked, [this] { SearchNextTag(); });
  On(tab.folder, &FolderChooser::FolderChosen, [this](const QString& folder) { ImportFolder(folder); });
  On(tab.saveTables, &QPushButton::clicked, [this] { SaveTables(); });
  On(tab.loadTables, &QPushButton::clicked, [this] { catalogue_->LoadTables(); });
  On(tab.clearTables, &QPushButton::clicked, [this] { catalogue_->ClearTables(); });
  On(tab.clean, &QPushButton::clicked, [&tab] {
    tab.pageText->clear();
    tab.report->clear();
  });
  On(tab.importTitleDump, &QPushButton::clicked, [this] { ImportTitleDump(); });
  On(tab.catalogueGrid, &QTableView::doubleClicked,
     [this] { ShowTitleOf(catalogue_->AnimeInfo().FieldByName("AID").AsInteger()); });
}

void MainWindow::ConnectOnlineSearch() {
  OnlineSearchTab& tab = *onlineSearch_;
  On(tab.search, &QPushButton::clicked, [this] { SearchTitles(); });
  On(tab.result, &QTextEdit::cursorPositionChanged, [this, &tab] {
    const QString line = tab.result->textCursor().block().text();
    if (const std::optional<std::string> title = ClickedTitle(searchView_, ToCatalogueText(line)))
      tab.query->setCurrentText(FromCatalogueText(*title));
  });
  tab.link->installEventFilter(this);
  On(tab.requestSiteList, &QPushButton::clicked, [this] { RequestSiteList(); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const bool release = event->type() == QEvent::MouseButtonRelease;
  const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
  if (!release && !doubleClick) return QWidget::eventFilter(watched, event);
  const auto& mouse = static_cast<const QMouseEvent&>(*event);
  QLabel* link = onlineSearch_->link;
  if (watched == link && release && mouse.button() == Qt::LeftButton) {
    if (!link->text().isEmpty()) dialogs_.OpenAddress(link->text());
    return true;
  }
  QTableView* list = personalList_->grid;
  if (watched == list->viewport() && doubleClick && mouse.button() == Qt::LeftButton &&
      list->indexAt(mouse.position().toPoint()).isValid()) {
    // RxDBGrid5DblClick: the title of the list's current row.
    Guarded([this] {
      kestrin::TKestrinTable& myList = catalogue_->MyList();
      if (myList.Active() && !myList.IsEmpty()) ShowTitleOf(myList.FieldByName("AID").AsInteger());
    });
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::StartTitleIndex() {
  catalogue_->BuildTitleIndex();
  ShowTitleIndexBuilt();
  // The list saved last comes back with the catalogue: a later save then
  // writes it whole, not only what was added in this run.
  if (catalogue_->LoadMyList()) RepaintTitleLists();
}

void MainWindow::RebuildTitleIndex() {
  catalogue_->BuildTitleIndex(MyListAtIndexBuild::kKeep);
  ShowTitleIndexBuilt();
}

void MainWindow::ShowTitleIndexBuilt() {
  manualSql_->sql->setText(FromCatalogueText(catalogue_->TempSqlText()));
  manualSql_->sql->setCursorPosition(0);
  ShowCatalogueRow();
}

void MainWindow::RunQuickFilter() {
  // The SQL the filter ran is shown, also when it failed, as a person reads
  // it; run unchanged, the field runs that SQL again.
  const auto showSql = [this] {
    shownQuickFilterSql_ = QString::fromStdU16String(
        ReadableQuickFilterSql(catalogue_->TitleGridSqlText(), catalogue_->QuickFilterText()));
    titleBrowser_->sql->setText(shownQuickFilterSql_);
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
  GenreLabels& genres = *titleBrowser_->genres;
  genres.MarkClicked(genre);
  genres.repaint();
  const GenreState state = catalogue_->ClickGenre(genre);
  genres.SetState(genre, static_cast<GenreLabelState>(state));
  ShowCatalogueRow();
}

void MainWindow::ShowCatalogueRow() {
  const std::array<Colour, kGenreCount> colours = catalogue_->GenreLabelColours();
  std::bitset<kGenreLabelCount> rowGenres;
  for (int i = 0; i < kGenreLabelCount && i < kGenreCount; ++i) rowGenres[i] = colours[i] == kGenrePresentColour;
  titleBrowser_->genres->SetRowGenres(rowGenres);
  if (const std::optional<std::string> status = catalogue_->StatusLineText())
    titleBrowser_->statusLine->setText(FromCatalogueText(*status));
}

void MainWindow::ShowTitleOf(int32_t aid) {
  titleView_->aid->setValue(aid);
  tabs_->setCurrentWidget(titleView_);
}

void MainWindow::ShowTitle(int32_t aid) {
  TitleViewTab& tab = *titleView_;
  const TitleViewState view = catalogue_->ShowTitle(aid);
  tab.aniDbId->setValue(view.aniDbId);
  if (!view.shown) return;
  SetTextColour(*tab.openPartnerPage, ToQColor(view.marks.partnerCaption, palette()));
  if (!view.found)
    tab.offerNote->setText(tr("The catalogue has no title with AID %1").arg(aid));
  else
    tab.offerNote->setText(view.marks.offered ? MessageText({MessageId::kOfferNote}) : QString());
  SetBackground(*tab.title, ToQColor(view.marks.titleField, palette()));
  tab.addToList->setEnabled(view.marks.canAdd);

  const TitleViewTexts& texts = view.texts;
  tab.title->setText(QString::fromStdU16String(NameText(texts.title)));
  tab.japaneseTitle->setText(QString::fromStdU16String(texts.japanese));
  tab.synonyms->setPlainText(QString::fromStdU16String(NameText(texts.synonyms)));
  tab.shortNames->setText(QString::fromStdU16String(NameText(texts.shortNames)));
  tab.typeName->setText(FromCatalogueText(texts.typeName));
  tab.episodes->setText(FromCatalogueText(texts.parts));
  tab.year->setText(FromCatalogueText(texts.year));
  tab.genres->setText(FromCatalogueText(texts.genres));
  tab.rating->setText(texts.rating.empty() ? MessageText({MessageId::kRatingCaption})
                                           : MessageText({MessageId::kRating, {texts.rating}}));
  tab.pictureAddress->setText(FromCatalogueText(texts.pictureAddress));
  tab.pictureAddress->selectAll();
  tab.producers->setText(FromCatalogueText(texts.producer));
  tab.description->setPlainText(FromCatalogueText(texts.description));
  tab.annId->setValue(texts.ann);
  tab.animeNfoId->setValue(texts.animenfo);
  tab.animePlanetId->setValue(texts.animeplanet);
}

std::string MainWindow::AskSplit(std::string_view caption, std::string_view prompt, std::string_view proposal) {
  const std::optional<QString> answer = dialogs_.AskText(
      this, FromCatalogueText(caption), FromCatalogueText(prompt), FromCatalogueText(proposal));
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
  QTextEdit& pageView = *pageImport_->pageText;
  // Page texts come from Windows-1251, one character per byte, so offsets
  // in the view and in the 8-bit text agree.
  const std::string text = ToCatalogueText(pageView.toPlainText());
  QTextCursor cursor = pageView.textCursor();
  const auto caret = static_cast<std::size_t>(std::min<qsizetype>(cursor.position(), text.size()));
  const std::size_t length = TCatalogue::SearchNextTag(
      text, caret, ToCatalogueText(pageImport_->tag->text()),
      [this](const Message& message) { dialogs_.ShowMessage(this, MessageText(message)); });
  cursor.setPosition(static_cast<int>(caret));
  cursor.setPosition(static_cast<int>(caret + length), QTextCursor::KeepAnchor);
  pageView.setTextCursor(cursor);
  pageView.setFocus();
}

void MainWindow::ImportFolder(const QString& folder) {
  FolderImport outcome;
  WithGridsPaused([&] {
    ProgressScope progress(*progress_, {MessageId::kImportingPages});
    outcome = catalogue_->ImportFolder(
        folder.toStdU16String(), *report_,
        [this](std::string_view caption, std::string_view prompt, std::string_view proposal) {
          return AskSplit(caption, prompt, proposal);
        },
        [&progress](std::size_t, std::size_t) { progress.ProcessPendingEvents(); });
  });
  if (outcome.noPages) dialogs_.ShowMessage(this, MessageText({MessageId::kNoPages}));
  // What was stored, then what was not and why.
  QStringList lines;
  if (outcome.stored > 0) {
    lines << tr("Stored %1 titles from %2").arg(outcome.stored).arg(folder);
    // The longest texts; the pages without a title follow one by one.
    for (std::size_t i = 0; i + 1 < outcome.summary.size(); ++i) lines << FromCatalogueText(outcome.summary[i]);
  } else if (!outcome.noPages) {
    lines << tr("Nothing was imported from %1").arg(folder);
  }
  for (const std::string& name : outcome.untitled)
    lines << tr("no title: %1 is not a saved AniDB anime page").arg(FromCatalogueText(name));
  for (const SkippedEntry& entry : outcome.skipped)
    lines << tr("skipped %1: %2").arg(QString::fromUtf8(entry.name), MessageText(entry.reason));
  pageImport_->report->setPlainText(lines.join('\n'));
  // The new titles reach the quick filter at once.
  if (outcome.stored > 0) RebuildTitleIndex();
  if (!outcome.error.empty()) ShowError(FromCatalogueText(outcome.error));
}

void MainWindow::ImportTitleDump() {
  const std::optional<QString> file = dialogs_.OpenFile(
      this, {tr("AniDB title dump"), {tr("Title dump (*.dat *.dat.gz *.gz)"), tr("All files (*)")}, {}, pageFolder_});
  if (!file) return;
  const TitleDump dump = ReadTitleDump(file->toStdU16String());
  if (dump.records.empty()) {
    dialogs_.ShowMessage(this, tr("%1 is not an AniDB title dump: no line reads AID|type|language|title "
                                  "(%2 lines do not). Nothing was imported.")
                                   .arg(*file)
                                   .arg(dump.counts.malformed));
    return;
  }
  TitleDumpImport outcome;
  WithGridsPaused([&] {
    ProgressScope progress(*progress_, {MessageId::kImportingTitleDump});
    outcome = catalogue_->ImportTitleDump(dump, [&progress](std::size_t done, std::size_t) {
      if (done % 256 == 0) progress.ProcessPendingEvents();
    });
  });
  pageImport_->report->setPlainText(
      tr("AniDB titles: added %1, updated %2, unchanged %3, titles left out %4, malformed lines %5")
          .arg(outcome.added)
          .arg(outcome.updated)
          .arg(outcome.unchanged)
          .arg(outcome.dump.leftOut)
          .arg(outcome.dump.malformed));
  // The new titles join the title index; the personal list stays.
  RebuildTitleIndex();
}

void MainWindow::SearchTitles() {
  OnlineSearchTab& tab = *onlineSearch_;
  tab.link->clear();
  searchView_ = {};
  tab.result->setPlainText(MessageText({MessageId::kConnectingToDatabase}));
  RememberQuery(*tab.query, tab.query->currentText());
  QCoreApplication::processEvents();
  {
    ProgressScope progress(*progress_, {MessageId::kConnectingToSearch});
    RunTitleSearch(ToCatalogueText(tab.query->currentText()), searchView_, ToCatalogueText(tab.server->text()),
                   ToCatalogueText(tab.serverPort->text()));
  }
  // Rendering moves the caret, which must not copy a line back yet.
  const bool titleList = std::exchange(searchView_.title_list, false);
  ShowSearchView(*tab.result, searchView_);
  tab.result->moveCursor(QTextCursor::Start);
  searchView_.title_list = titleList;
  if (!searchView_.link.empty()) tab.link->setText(FromCatalogueText(searchView_.link));
}

void MainWindow::RequestSiteList() {
  OnlineSearchTab& tab = *onlineSearch_;
  tab.siteListReply->setPlainText(MessageText({MessageId::kRequestInProgress}));
  QString memo;
  try {
    ProgressScope progress(*progress_, {MessageId::kRequestingSiteList});
    const SiteListAnswer answer =
        zemlato::RequestSiteList(ToCatalogueText(tab.proxyHost->text()),
                                 ToCatalogueText(tab.proxyPort->text()), catalogue_->DownloadableAids());
    memo = answer.report ? MessageText(*answer.report) : FromCatalogueText(answer.reply);
  } catch (const AppError& error) {
    // The memo tells why the list could not be asked for.
    memo = MessageText(error.Content());
  }
  tab.siteListReply->setPlainText(memo);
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
  for (QTableView* grid : {titleBrowser_->titleGrid, titleBrowser_->catalogueList, personalList_->grid})
    grid->viewport()->update();
}

}  // namespace zemlato
