// The catalogue's main window: six tabs (title record, title browsing,
// online search, page import, personal list, manual SQL) over a bottom panel
// with the alternative titles of the current record, the three timers of
// the catalogue, and the progress window.  Every control carries its
// window name as objectName ("Button20", "Edit3"...), so the catalogue's
// wiring and the tests find it with findChild.
#pragma once

#include <QWidget>
#include <optional>

class QTabWidget;
class QTableView;
class QTimer;

namespace zemlato {

class GenreLabels;
class IDialogs;
class ProgressWindow;

// The window's caption.
inline constexpr const char* kMainWindowCaption = "Zemlato - tarnix07 project (in developement)";

class MainWindow final : public QWidget {
  Q_OBJECT

 public:
  // Builds every control with its initial text and state, restores the
  // stored position, and starts Timer1.  `dialogs` must outlive the window.
  explicit MainWindow(IDialogs& dialogs, QWidget* parent = nullptr);
  ~MainWindow() override;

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

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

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

  IDialogs& dialogs_;
  QString pageFolder_;
  QTabWidget* tabs_ = nullptr;
  QTableView* titleGrid_ = nullptr;
  GenreLabels* genres_ = nullptr;
  QTimer* timer1_ = nullptr;
  QTimer* timerAllQ_ = nullptr;
  QTimer* timerSyn_ = nullptr;
  ProgressWindow* progress_ = nullptr;
};

}  // namespace zemlato
