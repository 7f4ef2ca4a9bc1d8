// The catalogue's main window: six tabs (title record, title browsing,
// online search, page import, personal list, manual SQL) over a bottom panel
// with the alternative titles of the current record, the three timers of
// the catalogue, and the progress window.  Every control carries its
// window name as objectName ("Button20", "Edit3"...), so the wiring and the
// tests find it with findChild.  The window owns the catalogue and hands
// each control's event to the catalogue operation made for it
// (MainWindowHandlers.cpp); whatever a handler throws is shown in a message
// box and the window goes on.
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

class QTabWidget;
class QTableView;
class QTimer;

namespace zemlato {

class DataSetModel;
class GenreLabels;
class IDialogs;
class ProgressWindow;
struct PersonalListTab;
class QtCatalogueTimer;
class WorkbenchReport;

// The window's caption.
inline constexpr const char* kMainWindowCaption = "Zemlato - tarnix07 project (in developement)";

class MainWindow final : public QWidget {
  Q_OBJECT

 public:
  // Builds every control with its initial text and state, restores the
  // stored position, starts the catalogue over `dataFolder` (which starts
  // Timer1) and binds the grids to its datasets.  A table file that did not
  // load is reported once the window runs.  Engine errors of the start
  // escape.  `dialogs` must outlive the window.
  MainWindow(IDialogs& dialogs, const std::filesystem::path& dataFolder, QWidget* parent = nullptr);
  ~MainWindow() override;

  TCatalogue& Catalogue() const { return *catalogue_; }

  // One-shot timers: Timer1 (10 ms, started with the window) builds the
  // title index; TimerAllQ (300 ms) runs the quick filter; TimerSyn
  // (100 ms) shows the alternative titles.
  QTimer& Timer1() const { return *timer1_; }
  QTimer& TimerAllQ() const { return *timerAllQ_; }
  QTimer& TimerSyn() const { return *timerSyn_; }

  // The progress window, hidden until an operation shows it.
  ProgressWindow& Progress() const { return *progress_; }
  GenreLabels& Genres() const { return *genres_; }

  // Shows "Stop" on the personal-list tab while a recognition run goes.
  void SetRecognitionRunning(bool running);

  // The page-open dialog: a saved page, starting in `PageFolder`.
  std::optional<QString> ChoosePageFile();
  void SetPageFolder(const QString& folder) { pageFolder_ = folder; }

  // Runs `handler`; an exception it throws is shown in a message box with
  // its message, and the window goes on.
  void Guarded(const std::function<void()>& handler);

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // The link label opens its address when clicked.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // On the "Anime Titles" tab the keyboard goes to the quick filter.
  void FocusQuickFilter();

  QWidget* BuildTitleView();
  QWidget* BuildTitleBrowser();
  QWidget* BuildOnlineSearch();
  QWidget* BuildPageImport();
  QWidget* BuildPersonalList();
  QWidget* BuildManualSql();
  QWidget* BuildBottomPanel();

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
  // The control named `name`, which the window built.
  template <class Widget = QWidget>
  Widget* Child(const char* name) const {
    return findChild<Widget*>(name);
  }

  void BuildTitleIndex();
  void RunQuickFilter();
  void ClickGenre(int genre);
  // The genre labels and the status line for the catalogue list's row.
  void ShowCatalogueRow();
  // Sets vAID to `aid` (which shows it) and brings the "Anime Info" tab up.
  void ShowTitleOf(int32_t aid);
  void ShowTitle(int32_t aid);
  void OpenTitlePage(TitlePage page, const char* idField);
  void TryPage();
  void SearchNextTag();
  void ImportFolder(const QString& folder);
  void ImportTitleDump();
  void SearchTitles();
  void RequestSiteList();
  // Runs `work` (a loop that changes the catalogue record by record) with
  // every grid paused; they show the catalogue again afterwards, also when
  // the work throws.
  void WithGridsPaused(const std::function<void()>& work);
  // The title grids are drawn again (their row colours changed).
  void RepaintTitleLists();
  // The text of an input box for a split list of titles.
  std::string AskSplit(std::string_view caption, std::string_view prompt, std::string_view proposal);

  IDialogs& dialogs_;
  QString pageFolder_;
  QTabWidget* tabs_ = nullptr;
  QTableView* titleGrid_ = nullptr;
  GenreLabels* genres_ = nullptr;
  QTimer* timer1_ = nullptr;
  QTimer* timerAllQ_ = nullptr;
  QTimer* timerSyn_ = nullptr;
  ProgressWindow* progress_ = nullptr;

  std::unique_ptr<QtCatalogueTimer> titleIndexTimer_, quickFilterTimer_, recordNamesTimer_;
  std::unique_ptr<TCatalogue> catalogue_;
  std::unique_ptr<WorkbenchReport> report_;
  // The personal-list tab's memo, list and recognition state.
  std::unique_ptr<PersonalListTab> personalList_;
  // The grids' models, in the order of BindGrids.
  std::vector<std::unique_ptr<DataSetModel>> models_;
  // What the online result view shows.
  SearchView searchView_;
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
