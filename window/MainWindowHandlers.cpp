// The main window's wiring: one model per grid over the catalogue's
// datasets, and each control's and timer's event handed to the catalogue
// operation made for it, with the results put back into the controls.
// Every handler runs under Guarded, so an error is shown and the window
// goes on.
#include <QComboBox>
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
#include <filesystem>
#include <memory>
#include <utility>

#include "app/ImportSummary.h"
#include "app/ReadableSql.h"
#include "app/SiteList.h"
#include "app/TitleDump.h"
#include "kestrin/KestrinPublicTypes.h"
#include "window/DataSetModel.h"
#include "window/Dialogs.h"
#include "window/FolderChooser.h"
#include "window/GenreLabels.h"
#include "window/GridBinding.h"
#include "window/JobRunner.h"
#include "window/LookupColumnModel.h"
#include "window/MainWindow.h"
#include "window/ManualSqlTab.h"
#include "window/MessageTexts.h"
#include "window/NamesPanel.h"
#include "window/OnlineSearchTab.h"
#include "window/PageImportTab.h"
#include "window/PersonalListTab.h"
#include "window/ProgressWindow.h"
#include "window/RelayedReport.h"
#include "window/TitleBrowserTab.h"
#include "window/TitleViewTab.h"
#include "window/WorkbenchReport.h"

namespace zemlato {
namespace {

// A catalogue colour (0xBBGGRR) on the screen; the button face is the
// palette's.
QColor ToQColor(Colour colour, const QPalette& palette) {
  // The button-face value is not split into bytes: it follows the palette's button colour, so it
  // matches the widget it is painted on.
  if (colour == kButtonFaceColour) return palette.color(QPalette::Button);
  // Each byte is read from the low end, blue highest; for example 0x336699 gives red 0x99, green
  // 0x66 and blue 0x33.
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

void SetBackground(QWidget& widget, const QColor& colour) {
  QPalette palette = widget.palette();
  palette.setColor(widget.backgroundRole(), colour);
  widget.setPalette(palette);
  // Without auto-fill, the widget does not paint its background role, and the colour set above
  // would not show.
  widget.setAutoFillBackground(true);
}

void SetTextColour(QWidget& widget, const QColor& colour) {
  QPalette palette = widget.palette();
  palette.setColor(widget.foregroundRole(), colour);
  // ButtonText is set as well as the foreground role, so the colour also takes on push buttons
  // such as the partner-page button, not only on labels.
  palette.setColor(QPalette::ButtonText, colour);
  widget.setPalette(palette);
}

// The field of a spin edit truncated to the catalogue's AIDs.
int32_t ValueOf(const QSpinBox& spin) { return static_cast<int32_t>(spin.value()); }

// The column titles a grid was built with, which its model keeps.
QStringList HeaderTitles(const QTableView& grid) {
  QStringList titles;
  // A grid with no model yet gives an empty list, so the model built from it has no column titles.
  if (!grid.model()) return titles;
  for (int column = 0; column < grid.model()->columnCount(); ++column)
    titles << grid.model()->headerData(column, Qt::Horizontal).toString();
  return titles;
}

// Adds `text` to the query list of `box` in its sorted place, once.
void RememberQuery(QComboBox& box, const QString& text) {
  // Empty text and text already in the list are ignored, so each query appears only once.
  if (text.isEmpty() || box.findText(text) >= 0) return;
  int position = 0;
  while (position < box.count() && QString::localeAwareCompare(box.itemText(position), text) < 0) ++position;
  // The position is the first item that does not sort before the text; with "Akira" and "Naruto"
  // listed, "Bleach" goes in at position 1.
  box.insertItem(position, text);
  // The new entry becomes the current one, so the box keeps showing what was just searched for.
  box.setCurrentIndex(position);
}

}  // namespace

void MainWindow::ShowError(const QString& engineText) {
  // The first line without its code says what went wrong; the whole text
  // (code, the engine's state) is there for whoever asks for details.
  QString cause = engineText.section('\n', 0, 0);
  // Only what comes before " - Native error:" is kept; for example "Cannot open X, InMemory = 1,
  // Mode = 32 - Native error: 5" becomes "Cannot open X, InMemory = 1, Mode = 32", and the removal
  // below leaves "Cannot open X".
  if (const qsizetype code = cause.indexOf(" - Native error:"); code >= 0) cause.truncate(code);
  // The engine's state ("InMemory = 1", "Mode = 32") is a detail too.
  cause.remove(QRegularExpression(",\\s*\\w+\\s*=\\s*[^,]*"));
  // The shortened cause is the message, and the untouched engine text goes along as the details.
  dialogs_.ShowError(this, tr("The catalogue could not do this:") + "\n" + cause.trimmed(), engineText);
}

void MainWindow::Guarded(const std::function<void()>& handler) {
  // Engine exceptions are caught first so their text goes through ShowError's shortening; other
  // standard exceptions are shown as they are, with no details.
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
  // This runs after every handler, also after one that failed, so the unsaved mark reflects
  // whatever the handler changed before an error.
  ShowUnsavedMark();
}

void MainWindow::BindGrids() {
  TCatalogue& catalogue = *catalogue_;
  // Grid events raised inside BindGrid go through Guarded too, so they show errors like the other
  // handlers.
  const HandlerGuard guard = [this](const std::function<void()>& handler) { Guarded(handler); };
  const auto bind = [&](QTableView* grid, kestrin::TKestrinDataSet& dataSet) {
    // The titles are read from the grid before BindGrid is called, so the new model gets the
    // column titles the grid was built with; models_ owns the model, and the raw pointer returned
    // below stays valid while the window keeps it.
    models_.push_back(std::make_unique<DataSetModel>(dataSet, HeaderTitles(*grid)));
    BindGrid(*grid, *models_.back(), guard);
    return models_.back().get();
  };
  // No colour from the catalogue yields nullopt, which leaves the model's own row look.
  const auto rowColour = [this](int32_t aid, bool current) -> std::optional<QColor> {
    const std::optional<Colour> colour = catalogue_->RowColour(aid, current);
    if (!colour) return std::nullopt;
    return ToQColor(*colour, palette());
  };

  DataSetModel* titles = bind(titleBrowser_->titleGrid, catalogue.TitleGrid());
  titles->SetRowColour(rowColour);
  titles->AlignRight(0);
  // Moving the current row of the title grid makes the catalogue follow it.
  On(titles, &DataSetModel::CurrentRowChanged, [this](int) { catalogue_->FollowTitleGrid(); });

  DataSetModel* list = bind(titleBrowser_->catalogueList, catalogue.CatalogueList());
  list->SetRowColour(rowColour);
  list->AlignRight(0);
  list->ShowCatalogueValues();
  // Rows whose title field is empty show the title the catalogue keeps for their AID.
  const auto keptTitle = [this](int32_t aid) { return FromCatalogueText(catalogue_->TitleOf(aid)); };
  list->SetEmptyTitle(keptTitle);
  On(list, &DataSetModel::CurrentRowChanged, [this](int) { ShowCatalogueRow(); });
  // The count of titles the genre filter lets through.
  connect(list, &QAbstractItemModel::modelReset, this, [this, list] {
    // The label is rewritten on each reset of the list model, which is when its row count can
    // change.
    titleBrowser_->listCount->setText(tr("Titles listed: %1").arg(list->rowCount()));
  });

  DataSetModel* names = bind(names_->names, catalogue.NamesGrid());
  On(names, &DataSetModel::CurrentRowChanged, [this](int) {
    // Each change of the current name row refills the two text fields from the catalogue's current
    // name forms.
    const NameForms forms = catalogue_->CurrentNameForms();
    names_->japanese->setText(QString::fromStdU16String(forms.japanese));
    names_->references->setText(QString::fromStdU16String(forms.references));
  });

  DataSetModel* info = bind(pageImport_->catalogueGrid, catalogue.AnimeInfo());
  info->AlignRight(0);
  info->ShowCatalogueValues();
  info->SetEmptyTitle(keptTitle);
  // The AnimeInfo grid on the import tab reports its current record to the catalogue.
  On(info, &DataSetModel::CurrentRowChanged, [this](int) { catalogue_->CurrentRecordChanged(); });

  // The personal list shows each entry's title beside its AID.
  QTableView* listGrid = personalList_->grid;
  QStringList listTitles = HeaderTitles(*listGrid);
  // Column 2 of the grid as built is taken out of the dataset model's titles and becomes the title
  // of the lookup column; a grid with two or fewer columns leaves that title empty.
  const QString titleColumn = listTitles.size() > 2 ? listTitles.takeAt(2) : QString();
  models_.push_back(std::make_unique<DataSetModel>(catalogue.MyList(), listTitles));
  DataSetModel* myList = models_.back().get();
  myList->AlignRight(0);
  myList->AlignRight(1);
  myList->SetRowColour(rowColour);
  // The lookup column reads column 1 as an AID; "123" shows the title of AID 123, while "" or
  // "abc" fail toInt and show an empty cell.
  listTitles_ = std::make_unique<LookupColumnModel>(*myList, 1, titleColumn, [this](const QString& aid) {
    bool ok = false;
    const int32_t value = aid.toInt(&ok);
    return ok ? FromCatalogueText(catalogue_->TitleOf(value)) : QString();
  });
  // The lookup model is handed to BindGrid, so the grid shows the looked-up title column beside
  // the dataset's columns.
  BindGrid(*listGrid, *myList, guard, listTitles_.get());
  On(myList, &DataSetModel::CurrentRowChanged, [this](int) { catalogue_->FollowMyList(); });

  // The manual SQL grid gets no row colours and no handler for its current row.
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
  // The title index is built when titleIndexTimer_ times out, not when the window is wired.
  OnIdleTimeout(titleIndexTimer_, [this] { StartTitleIndex(); });
  // Each edit only stores the filter text in the catalogue; the filter itself runs when
  // quickFilterTimer_ times out.
  On(tab.quickFilter, &QLineEdit::textChanged,
     [this](const QString& text) { catalogue_->SetQuickFilterText(text.toStdU16String()); });
  OnIdleTimeout(quickFilterTimer_, [this] { RunQuickFilter(); });
  OnIdleTimeout(recordNamesTimer_, [this] { catalogue_->LoadRecordNames(); });
  On(tab.runSql, &QPushButton::clicked, [this, &tab] {
    // While the field still holds the readable SQL that RunQuickFilter showed, the catalogue keeps
    // its own SQL text, so Run repeats the same query; only edited text replaces it.
    if (tab.sql->text() != shownQuickFilterSql_) catalogue_->SetTitleGridSqlText(ToCatalogueText(tab.sql->text()));
    catalogue_->RunTitleGridSql();
  });
  On(manualSql_->run, &QPushButton::clicked, [this] {
    catalogue_->SetTempSqlText(ToCatalogueText(manualSql_->sql->text()));
    catalogue_->RunTempSql();
  });
  // The names grid shows names of the title grid's current title, so a double-click on either
  // opens that same AID.
  const auto showGridTitle = [this] { ShowTitleOf(catalogue_->TitleGridAid()); };
  On(tab.titleGrid, &QTableView::doubleClicked, showGridTitle);
  On(names_->names, &QTableView::doubleClicked, showGridTitle);
  On(tab.catalogueList, &QTableView::doubleClicked, [this] { ShowTitleOf(catalogue_->CatalogueListAid()); });
  On(tab.genres, &GenreLabels::Clicked, [this](int genre) { ClickGenre(genre); });
  On(tab.regenerate, &QPushButton::clicked, [this] {
    catalogue_->RebuildCatalogueList();
    // After the rebuild, the genre labels and the status line are read again for the new current
    // row.
    ShowCatalogueRow();
  });
}

void MainWindow::ConnectTitleView() {
  TitleViewTab& tab = *titleView_;
  // Every value change of the AID field reloads the tab, whether it was typed or set by
  // ShowTitleOf.
  On(tab.aid, &QSpinBox::valueChanged, [this](int aid) { ShowTitle(aid); });
  // The spin box is captured, not its value, so each click opens the page for the ID shown at that
  // moment.
  const auto openPage = [this](QPushButton* button, TitlePage page, QSpinBox* id) {
    On(button, &QPushButton::clicked, [this, page, id] {
      dialogs_.OpenAddress(FromCatalogueText(TitlePageAddress(page, ValueOf(*id))));
    });
  };
  openPage(tab.openAniDb, TitlePage::kAniDb, tab.aniDbId);
  openPage(tab.openAnimeNfo, TitlePage::kAnimeNfo, tab.animeNfoId);
  openPage(tab.openAnimePlanet, TitlePage::kAnimePlanet, tab.animePlanetId);
  openPage(tab.openAnn, TitlePage::kAnimeNewsNetwork, tab.annId);
  // The partner page is addressed by the AniDB ID as well.
  openPage(tab.openPartnerPage, TitlePage::kPartnerSite, tab.aniDbId);
  On(tab.openPicture, &QPushButton::clicked, [this, &tab] { dialogs_.OpenAddress(tab.pictureAddress->text()); });
  On(tab.addToList, &QPushButton::clicked, [this, &tab] {
    const int32_t aid = ValueOf(*tab.aid);
    // When the catalogue does not add the title, nothing is refreshed.
    if (!catalogue_->AddTitleToMyList(aid)) return;
    // Showing the title again updates its marks, such as canAdd, and the repaint lets the lists
    // show new row colours.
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
  // Only the two text views are cleared; the catalogue's tables are left as they are.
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
  // Each caret move reads the whole line under the caret, and ClickedTitle decides whether it
  // names a title to copy into the query.
  On(tab.result, &QTextEdit::cursorPositionChanged, [this, &tab] {
    const QString line = tab.result->textCursor().block().text();
    if (const std::optional<std::string> title = ClickedTitle(searchView_, ToCatalogueText(line)))
      tab.query->setCurrentText(FromCatalogueText(*title));
  });
  // The label receives no click signal of its own, so its mouse events come through eventFilter.
  tab.link->installEventFilter(this);
  On(tab.requestSiteList, &QPushButton::clicked, [this] { RequestSiteList(); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const bool release = event->type() == QEvent::MouseButtonRelease;
  const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
  // Only mouse releases and double-clicks are handled here; all other events go on to the default
  // filter.
  if (!release && !doubleClick) return QWidget::eventFilter(watched, event);
  const auto& mouse = static_cast<const QMouseEvent&>(*event);
  QLabel* link = onlineSearch_->link;
  // A left release on the link is consumed even when the label is empty, in which case nothing is
  // opened.
  if (watched == link && release && mouse.button() == Qt::LeftButton) {
    if (!link->text().isEmpty()) dialogs_.OpenAddress(link->text());
    return true;
  }
  QTableView* list = personalList_->grid;
  // Mouse events of a table arrive at its viewport, not the view; a double-click below the last
  // row hits no index and is passed on.
  if (watched == list->viewport() && doubleClick && mouse.button() == Qt::LeftButton &&
      list->indexAt(mouse.position().toPoint()).isValid()) {
    // The title of the list's current row.
    Guarded([this] {
      kestrin::TKestrinTable& myList = catalogue_->MyList();
      // An inactive or empty table gives no AID, so nothing is shown.
      if (myList.Active() && !myList.IsEmpty()) ShowTitleOf(myList.FieldByName("AID").AsInteger());
    });
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::StartTitleIndex() {
  // The flag is the only way the result of LoadMyList reaches the function that runs after the
  // work.
  auto listLoaded = std::make_shared<bool>(false);
  RunJob(
      MessageText({MessageId::kBuildingTitleIndex}).toStdU16String(),
      [this, listLoaded] {
        catalogue_->BuildTitleIndex();
        // The list saved last comes back with the catalogue: a later save
        // then writes it whole, not only what was added in this run.
        *listLoaded = catalogue_->LoadMyList();
      },
      [this, listLoaded] {
        ShowTitleIndexBuilt();
        // The lists are repainted only when a saved personal list came back, since only then can
        // their row colours change.
        if (*listLoaded) RepaintTitleLists();
      });
}

void MainWindow::ShowTitleIndexBuilt() {
  manualSql_->sql->setText(FromCatalogueText(catalogue_->TempSqlText()));
  // With the cursor at 0, the field shows the start of a long SQL line.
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
  // On failure the SQL is shown first and the error is then rethrown, so Guarded still reports it.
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
  // The label is marked and painted at once, before the catalogue does its work, so the click
  // shows while the catalogue is still busy.
  genres.repaint();
  const GenreState state = catalogue_->ClickGenre(genre);
  // GenreState is cast straight to GenreLabelState, so both enumerations must keep the same
  // values.
  genres.SetState(genre, static_cast<GenreLabelState>(state));
  ShowCatalogueRow();
}

void MainWindow::ShowCatalogueRow() {
  const std::array<Colour, kGenreCount> colours = catalogue_->GenreLabelColours();
  std::bitset<kGenreLabelCount> rowGenres;
  // Only the first min(kGenreLabelCount, kGenreCount) genres are read, and a label counts as
  // present when its colour equals kGenrePresentColour.
  for (int i = 0; i < kGenreLabelCount && i < kGenreCount; ++i) rowGenres[i] = colours[i] == kGenrePresentColour;
  titleBrowser_->genres->SetRowGenres(rowGenres);
  // Without a text from the catalogue, the status line keeps its previous text.
  if (const std::optional<std::string> status = catalogue_->StatusLineText())
    titleBrowser_->statusLine->setText(FromCatalogueText(*status));
}

void MainWindow::ShowTitleOf(int32_t aid) {
  // A spin box emits valueChanged only on a real change, so asking again for the AID already shown
  // switches the tab without loading the title again.
  titleView_->aid->setValue(aid);
  tabs_->setCurrentWidget(titleView_);
}

void MainWindow::ShowTitle(int32_t aid) {
  TitleViewTab& tab = *titleView_;
  const TitleViewState view = catalogue_->ShowTitle(aid);
  // The AniDB ID is set before the shown check, so it follows every AID typed, even when the title
  // is not shown.
  tab.aniDbId->setValue(view.aniDbId);
  // When the catalogue does not show the title, the other fields of the tab keep what they held.
  if (!view.shown) return;
  if (!view.found) {
    // The names panel shows no other title's names, also not once a
    // pending names timer fires.
    recordNamesTimer_->stop();
    catalogue_->NamesGrid().Close();
    names_->japanese->clear();
    names_->references->clear();
  }
  SetTextColour(*tab.openPartnerPage, ToQColor(view.marks.partnerCaption, palette()));
  // For an AID that is missing, the note says so; otherwise it holds the offer text, or nothing
  // when the title is not offered.
  if (!view.found)
    tab.offerNote->setText(tr("The catalogue has no title with AID %1").arg(aid));
  else
    tab.offerNote->setText(view.marks.offered ? MessageText({MessageId::kOfferNote}) : QString());
  SetBackground(*tab.title, ToQColor(view.marks.titleField, palette()));
  tab.addToList->setEnabled(view.marks.canAdd);

  const TitleViewTexts& texts = view.texts;
  tab.title->setText(FromCatalogueText(texts.title));
  tab.japaneseTitle->setText(QString::fromStdU16String(texts.japanese));
  tab.synonyms->setPlainText(FromCatalogueText(texts.synonyms));
  tab.shortNames->setText(FromCatalogueText(texts.shortNames));
  tab.typeName->setText(FromCatalogueText(texts.typeName));
  tab.episodes->setText(FromCatalogueText(texts.parts));
  tab.year->setText(FromCatalogueText(texts.year));
  tab.genres->setText(FromCatalogueText(texts.genres));
  // An empty rating leaves only the caption; otherwise the rating goes into its message.
  tab.rating->setText(texts.rating.empty() ? MessageText({MessageId::kRatingCaption})
                                           : MessageText({MessageId::kRating, {texts.rating}}));
  tab.pictureAddress->setText(FromCatalogueText(texts.pictureAddress));
  // The whole address is selected, so one copy takes all of it.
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
  // A cancelled dialog answers with the proposal unchanged, so the split goes on as proposed.
  return answer ? ToCatalogueText(*answer) : std::string(proposal);
}

void MainWindow::TryPage() {
  const std::optional<QString> file = ChoosePageFile();
  // A cancelled file choice does nothing.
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
  // The caret is limited to the text's length, so a caret past the end starts the search at the
  // end.
  const auto caret = static_cast<std::size_t>(std::min<qsizetype>(cursor.position(), text.size()));
  const std::size_t length = TCatalogue::SearchNextTag(
      text, caret, ToCatalogueText(pageImport_->tag->text()),
      [this](const Message& message) { dialogs_.ShowMessage(this, MessageText(message)); });
  cursor.setPosition(static_cast<int>(caret));
  // The selection runs from the caret to caret plus length; a caret at 10 with a length of 5
  // selects offsets 10 to 15, and a length of 0 leaves only the caret.
  cursor.setPosition(static_cast<int>(caret + length), QTextCursor::KeepAnchor);
  pageView.setTextCursor(cursor);
  pageView.setFocus();
}

void MainWindow::ImportFolder(const QString& folder) {
  // What the worker leaves for the window.
  struct Import {
    Import(JobRunner& jobs, ParseReport& shown) : report(jobs, shown) {}
    RelayedReport report;
    FolderImport outcome;
    bool ended = false;    // ran to its end or to Stop
    bool stopped = false;  // Stop ended it; outcome.stored counts what came before
  };
  // The state is shared by the work and by the function run after it; it lives as long as either
  // of them holds it.
  auto state = std::make_shared<Import>(*jobs_, *report_);
  const std::u16string text = MessageText({MessageId::kImportingPages}).toStdU16String();
  const auto work = [this, state, text, path = std::filesystem::path(folder.toStdU16String())] {
    kestrin::TKestrinTable& info = catalogue_->AnimeInfo();
    const int32_t before = info.RecordCount();
    const SplitQuestion ask = [this](std::string_view caption, std::string_view prompt, std::string_view proposal) {
      // The views are copied into strings before the question is handed to jobs_->Ask, and the
      // proposal also goes to Ask as its second argument.
      const std::string shownCaption(caption), shownPrompt(prompt), fallback(proposal);
      return jobs_->Ask<std::string>([&] { return AskSplit(shownCaption, shownPrompt, fallback); }, fallback);
    };
    try {
      state->outcome = catalogue_->ImportFolder(path, state->report, ask, [this, &text](std::size_t done, std::size_t total) {
        // Each progress step checks for Stop, which throws JobStopped out of ImportFolder into the
        // catch below.
        jobs_->ThrowIfStopped();
        progress_->SetText(WithShare(text, done, total));
      });
    } catch (const JobStopped&) {
      // Every page before Stop was stored whole.
      state->stopped = true;
      // The stored count comes from the growth of AnimeInfo; 120 records before and 135 after give
      // 15.
      state->outcome.stored = static_cast<std::size_t>(info.RecordCount() - before);
      // The catalogue list is rebuilt here, since the import ended before it finished.
      catalogue_->RebuildCatalogueList();
    }
    state->ended = true;
    // Stop is closed off before the title index is built.
    jobs_->NoMoreStops();
    // The new titles reach the quick filter at once.
    if (state->outcome.stored > 0) catalogue_->BuildTitleIndex(MyListAtIndexBuild::kKeep);
  };
  RunJob(text, work, [this, state, folder] {
    // The report's last page is shown even when the work did not reach its end.
    state->report.ShowLastPage();
    // Work that ended in another exception leaves ended false, so no summary is written.
    if (!state->ended) return;
    const FolderImport& outcome = state->outcome;
    if (outcome.noPages) dialogs_.ShowMessage(this, MessageText({MessageId::kNoPages}));
    // What was stored, then what was not and why.
    QStringList lines;
    if (state->stopped) {
      lines << tr("Stopped: %1 titles from %2 were stored before Stop; the pages after them were not read")
                   .arg(outcome.stored)
                   .arg(folder);
    } else if (outcome.stored > 0) {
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
    // The tab is refreshed only when something was stored, and an error kept in the outcome is
    // shown last.
    if (outcome.stored > 0) ShowTitleIndexBuilt();
    if (!outcome.error.empty()) ShowError(FromCatalogueText(outcome.error));
  }, [] {});
}

void MainWindow::ImportTitleDump() {
  const std::optional<QString> file = dialogs_.OpenFile(
      this, {tr("AniDB title dump"), {tr("Title dump (*.dat *.dat.gz *.gz)"), tr("All files (*)")}, {}, pageFolder_});
  if (!file) return;
  // What the worker leaves for the window.
  struct Import {
    TitleDumpImport outcome;
    bool opened = false;      // the file was read (else its error follows)
    std::size_t records = 0;  // in the dump; none: not a title dump
    std::size_t read = 0;     // of them, taken in before Stop
    bool ended = false;       // ran to its end or to Stop
    bool stopped = false;     // Stop ended it; outcome.added counts what came before
  };
  auto state = std::make_shared<Import>();
  const std::u16string text = MessageText({MessageId::kImportingTitleDump}).toStdU16String();
  const auto work = [this, state, text, path = std::filesystem::path(file->toStdU16String())] {
    // A dump that cannot be read throws here, so opened stays false and the function run
    // afterwards does nothing.
    const TitleDump dump = ReadTitleDump(path);
    state->opened = true;
    state->records = dump.records.size();
    state->outcome.dump = dump.counts;
    // An empty dump ends the work with records at 0, which the window reports as not a title dump.
    if (dump.records.empty()) return;
    kestrin::TKestrinTable& info = catalogue_->AnimeInfo();
    const int32_t before = info.RecordCount();
    try {
      state->outcome = catalogue_->ImportTitleDump(dump, [this, &text, state](std::size_t done, std::size_t total) {
        // The count of records read is kept before the Stop check, so the report can say how far
        // the import got.
        state->read = done;
        jobs_->ThrowIfStopped();
        // The progress text is updated every 64 records and at the end; done 128 updates it, done
        // 130 does not.
        if (done % 64 == 0 || done == total) progress_->SetText(WithShare(text, done, total));
      });
    } catch (const JobStopped&) {
      // Every record before Stop was taken in whole.
      state->stopped = true;
      // The added count comes from the growth of AnimeInfo, as in ImportFolder.
      state->outcome.added = static_cast<std::size_t>(info.RecordCount() - before);
      catalogue_->RebuildCatalogueList();
    }
    state->ended = true;
    jobs_->NoMoreStops();
    // The new titles join the title index; the personal list stays.
    catalogue_->BuildTitleIndex(MyListAtIndexBuild::kKeep);
  };
  RunJob(text, work, [this, state, file = *file] {
    const TitleDumpImport& outcome = state->outcome;
    // The checks go in order: no file read, then no records, then not ended, and each of them
    // writes no report.
    if (!state->opened) return;
    if (state->records == 0) {
      dialogs_.ShowMessage(this, tr("%1 is not an AniDB title dump: no line reads AID|type|language|title "
                                    "(%2 lines do not). Nothing was imported.")
                                     .arg(file)
                                     .arg(outcome.dump.malformed));
      return;
    }
    if (!state->ended) return;
    if (state->stopped) {
      pageImport_->report->setPlainText(
          tr("AniDB titles: stopped after %1 of %2 titles of the dump; added %3 (each whole), the rest not read")
              .arg(state->read)
              .arg(state->records)
              .arg(outcome.added));
    } else {
      pageImport_->report->setPlainText(
          tr("AniDB titles: added %1, updated %2, unchanged %3, titles left out %4, malformed lines %5")
              .arg(outcome.added)
              .arg(outcome.updated)
              .arg(outcome.unchanged)
              .arg(outcome.dump.leftOut)
              .arg(outcome.dump.malformed));
    }
    ShowTitleIndexBuilt();
  }, [] {});
}

void MainWindow::SearchTitles() {
  OnlineSearchTab& tab = *onlineSearch_;
  // The old link and view are cleared before the search, so a caret move cannot copy a line from
  // the previous result.
  tab.link->clear();
  searchView_ = {};
  tab.result->setPlainText(MessageText({MessageId::kConnectingToDatabase}));
  RememberQuery(*tab.query, tab.query->currentText());
  // The worker fills a view of its own, which the result view then shows.
  auto view = std::make_shared<SearchView>();
  // The query, server and port are copied when the button is clicked, so the work does not read
  // the widgets.
  const auto work = [view, query = ToCatalogueText(tab.query->currentText()), server = ToCatalogueText(tab.server->text()),
                     port = ToCatalogueText(tab.serverPort->text())] { RunTitleSearch(query, *view, server, port); };
  RunJob(MessageText({MessageId::kConnectingToSearch}).toStdU16String(), work, [this, view] {
    OnlineSearchTab& tab = *onlineSearch_;
    searchView_ = std::move(*view);
    // Rendering moves the caret, which must not copy a line back yet.
    const bool titleList = std::exchange(searchView_.title_list, false);
    ShowSearchView(*tab.result, searchView_);
    tab.result->moveCursor(QTextCursor::Start);
    searchView_.title_list = titleList;
    // The link label is set only when the view has a link; it was cleared when the search began.
    if (!searchView_.link.empty()) tab.link->setText(FromCatalogueText(searchView_.link));
  });
}

void MainWindow::RequestSiteList() {
  OnlineSearchTab& tab = *onlineSearch_;
  tab.siteListReply->setPlainText(MessageText({MessageId::kRequestInProgress}));
  // What the worker leaves for the memo: the partner's answer, or why it
  // could not be asked for.
  struct Reply {
    SiteListAnswer answer;
    std::optional<Message> failure;
  };
  auto reply = std::make_shared<Reply>();
  const auto work = [this, reply, host = ToCatalogueText(tab.proxyHost->text()),
                     port = ToCatalogueText(tab.proxyPort->text())] {
    try {
      // An AppError is kept as the failure; other exceptions leave the work.
      reply->answer = zemlato::RequestSiteList(host, port, catalogue_->DownloadableAids());
    } catch (const AppError& error) {
      reply->failure = error.Content();
    }
  };
  RunJob(MessageText({MessageId::kRequestingSiteList}).toStdU16String(), work, [this, reply] {
    const SiteListAnswer& answer = reply->answer;
    // A failure comes first, then the answer's report, then the partner's plain reply text.
    onlineSearch_->siteListReply->setPlainText(reply->failure  ? MessageText(*reply->failure)
                                               : answer.report ? MessageText(*answer.report)
                                                               : FromCatalogueText(answer.reply));
    // The title lists are painted again from the catalogue once the answer is in.
    RepaintTitleLists();
  });
}

void MainWindow::RepaintTitleLists() {
  // Only the viewports are asked to repaint; the models are not reset, so rows and selection stay.
  for (QTableView* grid : {titleBrowser_->titleGrid, titleBrowser_->catalogueList, personalList_->grid})
    grid->viewport()->update();
}

}  // namespace zemlato
