// The main window's frame: the tabs in order over the names panel and the
// status bar, the timers, the progress window, the placement kept between
// runs, the mark of unsaved changes and the question asked before closing.
#include "window/MainWindow.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "window/Controls.h"
#include "window/DataSetModel.h"
#include "window/Dialogs.h"
#include "window/FolderChooser.h"
#include "window/Fonts.h"
#include "window/GenreLabels.h"
#include "window/JobRunner.h"
#include "window/LookupColumnModel.h"
#include "window/ManualSqlTab.h"
#include "window/NamesPanel.h"
#include "window/OnlineSearchTab.h"
#include "window/PageImportTab.h"
#include "window/PersonalListTab.h"
#include "window/ProgressWindow.h"
#include "window/QtCatalogueTimer.h"
#include "window/TitleBrowserTab.h"
#include "window/TitleViewTab.h"
#include "window/WindowPlacement.h"
#include "window/WorkbenchReport.h"

namespace zemlato {

// The order of construction matters: the timers and progress window exist before the catalogue
// that gets pointers to them, the catalogue before the personal-list tab that takes it, and every
// tab before the placement, bindings and job controls that reach their members.
MainWindow::MainWindow(IDialogs& dialogs, const std::filesystem::path& dataFolder, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), pageFolder_(QString::fromStdU16String(dataFolder.u16string())) {
  setObjectName("Form1");
  // "[*]" is where the title bar shows the mark of unsaved changes.
  setWindowTitle(tr(kMainWindowCaption) + "[*]");
  setWindowIcon(QIcon(":/icons/zemlato.svg"));
  setFont(DefaultFont());
  // Without a screen the window keeps its default geometry.
  if (const QScreen* shown = screen()) setGeometry(FirstPlacement(shown->availableGeometry()));

  // Single-shot timers with the window as parent, so Qt deletes them with it; intervals are in
  // milliseconds.
  const auto timer = [this](const char* name, int interval) {
    auto* created = new QTimer(this);
    created->setObjectName(name);
    created->setInterval(interval);
    created->setSingleShot(true);
    return created;
  };
  titleIndexTimer_ = timer("Timer1", 10);
  quickFilterTimer_ = timer("TimerAllQ", 300);
  recordNamesTimer_ = timer("TimerSyn", 100);
  progress_ = new ProgressWindow(this);
  // The runner has no QObject parent and is owned by jobs_; the progress window it needs is a
  // child of this window, deleted only by the QWidget destructor after jobs_ has gone.
  jobs_ = std::make_unique<JobRunner>(*progress_);
  titleIndexCatalogueTimer_ = std::make_unique<QtCatalogueTimer>(*titleIndexTimer_);
  quickFilterCatalogueTimer_ = std::make_unique<QtCatalogueTimer>(*quickFilterTimer_);
  recordNamesCatalogueTimer_ = std::make_unique<QtCatalogueTimer>(*recordNamesTimer_);
  // The three wrappers are declared before catalogue_, so they are destroyed after it and outlive
  // its use of them.
  catalogue_ = std::make_unique<TCatalogue>(
      dataFolder,
      CatalogueWindow{progress_, titleIndexCatalogueTimer_.get(), quickFilterCatalogueTimer_.get(), recordNamesCatalogueTimer_.get()});

  titleView_ = new TitleViewTab;
  titleBrowser_ = new TitleBrowserTab;
  onlineSearch_ = new OnlineSearchTab;
  pageImport_ = new PageImportTab(dialogs_, ".");
  personalList_ = new PersonalListTab(*catalogue_);
  manualSql_ = new ManualSqlTab;
  tabs_ = Named(new QTabWidget, "PageControl1");
  tabs_->addTab(titleView_, tr("Anime Info"));
  tabs_->addTab(titleBrowser_, tr("Anime Titles"));
  tabs_->addTab(onlineSearch_, tr("Online Features"));
  tabs_->addTab(pageImport_, tr("HTML->Anime Info"));
  tabs_->addTab(personalList_, tr("My Anime List!"));
  tabs_->addTab(manualSql_, tr("TabSheet7"));
  tabs_->setCurrentWidget(titleBrowser_);
  connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::FocusQuickFilter);
  names_ = new NamesPanel;
  statusBar_ = Named(new QStatusBar, "StatusBar1");
  statusBar_->setSizeGripEnabled(false);

  // The tabs take all spare height (stretch 1); the names panel and status bar keep their own
  // heights.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tabs_, 1);
  layout->addWidget(names_);
  layout->addWidget(statusBar_);

  // Restored before BindGrids, because binding a grid records its current column widths and
  // restores them after each model reset.
  RestoreWindowPlacement(*this, *titleBrowser_->titleGrid);
  report_ = std::make_unique<WorkbenchReport>(*pageImport_->pageText, *pageImport_->report, dialogs_);
  BindGrids();
  ConnectHandlers();
  // Called last, as it dereferences members of every tab and of the names panel.
  progress_->SetJobControls(JobControls());
  if (!catalogue_->StartupError().empty()) {
    // Told once the window runs; the catalogue starts empty and usable.
    const QString message = FromCatalogueText(catalogue_->StartupError());
    // Posted with a zero delay so the message box comes once the event loop runs; the message is
    // copied into the lambda.
    QTimer::singleShot(0, this, [this, message] { ShowError(message); });
  }
}

// A job still running ends first; the models go before the catalogue
// whose datasets they follow.
MainWindow::~MainWindow() {
  // The worker may still use the catalogue's tables, so it ends before any model goes.
  jobs_->StopAndWait();
  // Grids drop their models first, so no view keeps a pointer to a model deleted below.
  for (QTableView* grid : findChildren<QTableView*>()) grid->setModel(nullptr);
  // The title column's source is one of models_, so it must go before them.
  listTitles_.reset();
  models_.clear();
}

std::vector<QWidget*> MainWindow::JobControls() const {
  const TitleBrowserTab& browser = *titleBrowser_;
  const PageImportTab& import = *pageImport_;
  const PersonalListTab& list = *personalList_;
  // The grids and whatever moves or reads a table come with them: a job's
  // worker owns the tables until it ended.
  return {browser.quickFilter,       browser.runSql,           browser.genres,
          browser.regenerate,        browser.addFromTitleGrid,  browser.addFromCatalogueList,
          browser.titleGrid,         browser.catalogueList,     names_->names,
          titleView_->aid,           titleView_->addToList,     import.tryPage,
          import.folder,             import.catalogueGrid,      import.saveTables,
          import.loadTables,         import.clearTables,        import.importTitleDump,
          list.importAnimeNfoIds,    list.importAniDbIds,       list.recogniseInPlace,
          list.loadInText,           list.cutAtSemicolons,      list.memo,
          list.candidates,           list.save,                 list.load,
          list.exportList,           list.grid,                 list.first,
          list.prior,                list.next,                 list.last,
          list.remove,               manualSql_->run,           manualSql_->grid,
          onlineSearch_->search,     onlineSearch_->requestSiteList};
}

// Also busy while the progress window is taken by an operation that does not run on the worker.
bool MainWindow::Busy() const { return jobs_->Running() || progress_->Busy(); }

void MainWindow::SetRecognitionRunning(bool running) { personalList_->stop->setVisible(running); }

std::optional<QString> MainWindow::ChoosePageFile() {
  return dialogs_.OpenFile(this, {tr("Select storage HTML"),
                                  {tr("HTML (*.htm*)"), tr("Text (*.txt)"), tr("All files (*)")},
                                  "html",
                                  pageFolder_});
}

void MainWindow::FocusQuickFilter() {
  if (tabs_->currentWidget() == titleBrowser_) titleBrowser_->quickFilter->setFocus(Qt::OtherFocusReason);
}

void MainWindow::ShowUnsavedMark() {
  // setWindowModified shows or hides the mark at the "[*]" of the title.
  setWindowModified(catalogue_->CatalogueChanged() || catalogue_->MyListChanged());
}

QString MainWindow::UnsavedChanges() const {
  const bool catalogue = catalogue_->CatalogueChanged();
  const bool list = catalogue_->MyListChanged();
  if (catalogue && list) return tr("The catalogue and the personal list have unsaved changes.");
  if (catalogue) return tr("The catalogue has unsaved changes.");
  if (list) return tr("The personal list has unsaved changes.");
  return {};
}

void MainWindow::SaveTables() {
  // The status line reports the first two saved tables: titles, then descriptions.
  const std::array<SavedTable, 3> saved = catalogue_->SaveTables();
  statusBar_->showMessage(tr("Saved %1 titles to %2 and %3 descriptions to %4")
                              .arg(saved[0].rows)
                              .arg(QString::fromStdU16String(saved[0].file.u16string()))
                              .arg(saved[1].rows)
                              .arg(QString::fromStdU16String(saved[1].file.u16string())));
}

void MainWindow::SaveMyList() {
  const SavedTable saved = catalogue_->SaveMyList();
  statusBar_->showMessage(tr("Saved %1 entries of the personal list to %2")
                              .arg(saved.rows)
                              .arg(QString::fromStdU16String(saved.file.u16string())));
}

void MainWindow::SaveChanges() {
  const bool catalogue = catalogue_->CatalogueChanged();
  const bool list = catalogue_->MyListChanged();
  QString catalogueReport;
  if (catalogue) {
    SaveTables();
    // Kept before SaveMyList replaces the status message.
    catalogueReport = statusBar_->currentMessage();
  }
  if (list) SaveMyList();
  // Both saves are told when both ran.
  if (catalogue && list) statusBar_->showMessage(catalogueReport + "; " + statusBar_->currentMessage());
  // Not reached when a save throws; the mark then stays as it was.
  ShowUnsavedMark();
}

void MainWindow::changeEvent(QEvent* event) {
  // Each time the window becomes active, the keyboard goes back to the quick filter on its tab.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FocusQuickFilter();
  QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A long job runs on: it is stopped where it can be, and the window goes
  // when it has ended, so what the job did is saved or discarded as asked.
  if (jobs_->Running()) {
    closeAfterJob_ = true;
    // RequestStop does nothing for a job that cannot be stopped; closing is refused either way.
    jobs_->RequestStop();
    return event->ignore();
  }
  // An operation holds the tables on this thread, so closing waits for it.
  if (progress_->Busy()) return event->ignore();
  if (const QString unsaved = UnsavedChanges(); !unsaved.isEmpty()) {
    switch (dialogs_.AskUnsavedChanges(this, unsaved + "\n" + tr("Save them before closing?"))) {
      case UnsavedAnswer::kSave: {
        bool saved = false;
        // saved turns true only when SaveChanges returns; a throw is shown by Guarded and leaves
        // it false.
        Guarded([&] {
          SaveChanges();
          saved = true;
        });
        // A failed save was shown; the window stays so nothing is lost.
        if (!saved) return event->ignore();
        break;
      }
      case UnsavedAnswer::kDiscard:
        break;
      case UnsavedAnswer::kCancel:
        return event->ignore();
    }
  }
  // Stored only when the close goes ahead, after every refusal above.
  SaveWindowPlacement(*this, *titleBrowser_->titleGrid);
  QWidget::closeEvent(event);
}

}  // namespace zemlato
