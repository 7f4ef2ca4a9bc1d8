// The catalogue's main window: six tabs (title record, title browsing,
// online search, page import, personal list, manual SQL), each a class of
// its own that holds its controls as typed members, over the names panel
// and a status bar; the three timers of the catalogue and the progress
// window.  Every control keeps its window name as objectName (the table in
// Controls.h) for the settings store and the tests; the wiring reaches the
// controls only through the tabs' members.  The window owns the catalogue
// and hands each control's event to the catalogue operation made for it
// (MainWindowHandlers.cpp, MainWindowPersonalList.cpp); whatever a handler
// throws is shown in a message box and the window goes on.  Unsaved
// changes of the catalogue or the personal list mark the title bar, and
// closing the window asks whether to save them.
#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "app/Catalogue.h"
#include "app/TitleSearch.h"

class QStatusBar;
class QTabWidget;
class QTableView;
class QTimer;

namespace zemlato {

class DataSetModel;
class IDialogs;
class IMemoLines;
class JobRunner;
class LookupColumnModel;
class ManualSqlTab;
class NamesPanel;
class OnlineSearchTab;
class PageImportTab;
class PersonalListTab;
class ProgressWindow;
class QtCatalogueTimer;
class TitleBrowserTab;
class TitleViewTab;
class WorkbenchReport;

// The window's caption (its source text; the title bar adds the mark of
// unsaved changes).
inline constexpr const char* kMainWindowCaption =
    QT_TRANSLATE_NOOP("zemlato::MainWindow", "Zemlato - tarnix07 project (in developement)");

class MainWindow final : public QWidget {
  Q_OBJECT

 public:
  // Builds every control with its initial text and state, restores the
  // stored placement, starts the catalogue over `dataFolder` (which starts
  // the title-index timer) and binds the grids to its datasets.  A table file that did not
  // load is reported once the window runs.  Engine errors of the start
  // escape.  `dialogs` must outlive the window.
  MainWindow(IDialogs& dialogs, const std::filesystem::path& dataFolder, QWidget* parent = nullptr);
  ~MainWindow() override;

  TCatalogue& Catalogue() const { return *catalogue_; }

  // One-shot timers: the title-index timer (10 ms, started with the window)
  // builds the title index and loads the saved personal list; the quick
  // filter's (300 ms) runs the quick filter; the record names' (100 ms)
  // shows the alternative titles of the current record.
  QTimer& TitleIndexTimer() const { return *titleIndexTimer_; }
  QTimer& QuickFilterTimer() const { return *quickFilterTimer_; }
  QTimer& RecordNamesTimer() const { return *recordNamesTimer_; }

  // The progress window, hidden until an operation shows it.
  ProgressWindow& Progress() const { return *progress_; }
  // The long jobs' worker (imports, recognition, the title-index build).
  JobRunner& Jobs() const { return *jobs_; }
  // A long job or operation runs: the catalogue's tables are not to be
  // touched from the window's thread until it ended.
  bool Busy() const;

  // The tabs and the panel under them.
  TitleViewTab& TitleView() const { return *titleView_; }
  TitleBrowserTab& TitleBrowser() const { return *titleBrowser_; }
  OnlineSearchTab& OnlineSearch() const { return *onlineSearch_; }
  PageImportTab& PageImport() const { return *pageImport_; }
  PersonalListTab& ListTab() const { return *personalList_; }
  ManualSqlTab& ManualSql() const { return *manualSql_; }
  NamesPanel& Names() const { return *names_; }
  QStatusBar& StatusBar() const { return *statusBar_; }

  // Shows "Stop" on the personal-list tab while a recognition run goes.
  void SetRecognitionRunning(bool running);

  // The page-open dialog: a saved page, starting in `PageFolder` (the data
  // folder at start).
  std::optional<QString> ChoosePageFile();
  void SetPageFolder(const QString& folder) { pageFolder_ = folder; }

  // Runs `handler`; an exception it throws is shown in a message box with
  // its message, and the window goes on.  The title bar's mark follows the
  // unsaved changes afterwards.
  void Guarded(const std::function<void()>& handler);

  // Shows an engine error: its cause in a plain sentence, the whole text
  // behind "Details".
  void ShowError(const QString& engineText);

  // Saves what changed of the catalogue and the personal list and reports
  // what was written in the status bar.  Errors escape.
  void SaveChanges();

 protected:
  void changeEvent(QEvent* event) override;
  // With unsaved changes asks Save / Discard / Cancel first: Save closes
  // only when the save succeeded, Cancel keeps the window open.  While a
  // long job runs the window stays: the job is stopped when it can be, and
  // the window closes (asking as above) once it ended.
  void closeEvent(QCloseEvent* event) override;
  // The link label opens its address when clicked.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The controls a long operation disables while it runs: those that start
  // another one or change the tables it works on (Stop stays).
  std::vector<QWidget*> JobControls() const;
  // On the "Anime Titles" tab the keyboard goes to the quick filter.
  void FocusQuickFilter();
  // The title bar marks unsaved changes.
  void ShowUnsavedMark();
  // What is unsaved, as the close question says it; empty when nothing.
  QString UnsavedChanges() const;

  // MainWindowHandlers.cpp: the grids' models and every control's handler.
  void BindGrids();
  void ConnectHandlers();
  void ConnectTitleBrowser();
  void ConnectTitleView();
  void ConnectPageImport();
  void ConnectOnlineSearch();
  // MainWindowPersonalList.cpp.
  void ConnectPersonalList();
  // Connects `signal` of `sender` to `handler`, run under Guarded.
  template <class Sender, class Signal, class Handler>
  void On(Sender* sender, Signal signal, Handler handler);
  // Connects the timeout of the one-shot `timer` to `handler`, run under
  // Guarded; while the window is busy the timer starts again instead, so
  // the handler runs once the job ended.
  void OnIdleTimeout(QTimer* timer, const std::function<void()>& handler);

  // Runs `work` on the job worker behind the progress window with every
  // grid paused; once it ended the grids show the tables again, `finish`
  // runs on the window's thread (also after a stop or a failure), then an
  // error the work threw is shown.  `stop` (none: the job cannot be
  // stopped) runs when Stop is pressed.  False, nothing started, while
  // another job runs.
  bool RunJob(std::u16string text, std::function<void()> work, std::function<void()> finish,
              std::function<void()> stop = {});
  // RunJob over a copy of the working memo's lines, which the memo shows
  // as the job left them once it ended.
  bool RunMemoJob(std::u16string text, std::function<void(IMemoLines& lines)> work, std::function<void()> finish,
                  std::function<void()> stop = {});

  // The start-up build, a job: the title index, then the saved personal
  // list.
  void StartTitleIndex();
  // The build's last SQL in the manual-SQL field, the catalogue list's row.
  void ShowTitleIndexBuilt();
  void RunQuickFilter();
  void ClickGenre(int genre);
  // The genre labels and the status line for the catalogue list's row.
  void ShowCatalogueRow();
  // Sets the title view's AID to `aid` (which shows it) and brings the
  // "Anime Info" tab up.
  void ShowTitleOf(int32_t aid);
  void ShowTitle(int32_t aid);
  void TryPage();
  void SearchNextTag();
  void ImportFolder(const QString& folder);
  void ImportTitleDump();
  void SearchTitles();
  void RequestSiteList();
  void SaveTables();
  void SaveMyList();
  // The title grids are drawn again (their row colours changed).
  void RepaintTitleLists();
  // The text of an input box for a split list of titles.
  std::string AskSplit(std::string_view caption, std::string_view prompt, std::string_view proposal);

  IDialogs& dialogs_;
  QString pageFolder_;
  QTabWidget* tabs_ = nullptr;
  TitleViewTab* titleView_ = nullptr;
  TitleBrowserTab* titleBrowser_ = nullptr;
  OnlineSearchTab* onlineSearch_ = nullptr;
  PageImportTab* pageImport_ = nullptr;
  PersonalListTab* personalList_ = nullptr;
  ManualSqlTab* manualSql_ = nullptr;
  NamesPanel* names_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  QTimer* titleIndexTimer_ = nullptr;
  QTimer* quickFilterTimer_ = nullptr;
  QTimer* recordNamesTimer_ = nullptr;
  ProgressWindow* progress_ = nullptr;

  std::unique_ptr<QtCatalogueTimer> titleIndexCatalogueTimer_, quickFilterCatalogueTimer_, recordNamesCatalogueTimer_;
  std::unique_ptr<TCatalogue> catalogue_;
  // Declared after the catalogue, so a job still running ends before it goes.
  std::unique_ptr<JobRunner> jobs_;
  // Closing was asked for while a job ran: the window closes when it ends.
  bool closeAfterJob_ = false;
  std::unique_ptr<WorkbenchReport> report_;
  // The grids' models, in the order of BindGrids, and the personal list's
  // title column over its model.
  std::vector<std::unique_ptr<DataSetModel>> models_;
  std::unique_ptr<LookupColumnModel> listTitles_;
  // What the online result view shows.
  SearchView searchView_;
  // The quick filter's SQL as the manual-SQL field shows it (ReadableSql.h);
  // the field run unchanged runs the catalogue's own SQL text.
  QString shownQuickFilterSql_;
};

template <class Sender, class Signal, class Handler>
inline void MainWindow::On(Sender* sender, Signal signal, Handler handler) {
  // A handler takes every argument of the signal or none.
  connect(sender, signal, this, [this, handler](auto&&... args) {
    Guarded([&] {
      if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>) {
        handler(args...);
      } else {
        handler();
      }
    });
  });
}

}  // namespace zemlato
