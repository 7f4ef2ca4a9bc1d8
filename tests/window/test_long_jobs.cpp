// Long jobs off the window's thread: the worker runs while the window's
// timers fire, a job disables what would start another and gives it back,
// Stop ends an import with every title it took in whole and reported,
// closing or destroying the window during a job neither crashes nor loses
// what the job did, and a title that does not exist shows no names.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <fstream>
#include <future>

#include "tests/support/CatalogueWindow.h"
#include "window/JobRunner.h"
#include "window/NamesPanel.h"
#include "window/ProgressWindow.h"

namespace zemlato {
namespace {

using testing::CatalogueWindowTest;
using testing::WaitIdle;

// A title dump of `titles` made-up titles (AIDs from 1), each with a main
// title and a synonym, large enough that Stop lands inside its import.
QString WriteDump(const QTemporaryDir& folder, int titles) {
  const QString file = folder.filePath("titles.dat");
  std::ofstream out(file.toStdString());
  out << "# <aid>|<type>|<language>|<title>\n";
  for (int aid = 1; aid <= titles; ++aid)
    out << aid << "|1|x-jat|Made-up Title " << aid << "\n" << aid << "|2|en|Synonym " << aid << "\n";
  return file;
}

TEST(JobRunnerTest, WorkRunsOnAWorkerWhileTheWindowsThreadGoesOn) {
  testing::TestApplication();
  ProgressWindow progress(nullptr);
  JobRunner jobs(progress);
  std::promise<void> timerFired;
  std::future<void> fired = timerFired.get_future();
  QThread* workThread = nullptr;
  QThread* doneThread = nullptr;
  bool waited = false;
  bool ended = false;
  ASSERT_TRUE(jobs.Start({u"working", [&] {
                            workThread = QThread::currentThread();
                            // Ends only once the window's thread ran a timer.
                            waited = fired.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
                          },
                          {},
                          [&](std::exception_ptr error) {
                            doneThread = QThread::currentThread();
                            ended = !error;
                          }}));
  EXPECT_TRUE(progress.isVisible());
  EXPECT_FALSE(progress.Stoppable()) << "a job without a stop hook shows no Stop";
  EXPECT_FALSE(jobs.Start({u"second", [] {}, {}, {}})) << "one job at a time";
  QTimer::singleShot(1, [&] { timerFired.set_value(); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !jobs.Running(); }, 20000));
  EXPECT_TRUE(waited);
  EXPECT_TRUE(ended);
  EXPECT_NE(workThread, QThread::currentThread());
  EXPECT_EQ(doneThread, QThread::currentThread());
  EXPECT_FALSE(progress.isVisible());
}

TEST(JobRunnerTest, StopReachesTheWorkAndAQuestionIsAnsweredOnTheWindowsThread) {
  testing::TestApplication();
  ProgressWindow progress(nullptr);
  JobRunner jobs(progress);
  QThread* askedOn = nullptr;
  std::string answer;
  bool stopped = false;
  ASSERT_TRUE(jobs.Start({u"working",
                          [&] {
                            answer = jobs.Ask<std::string>(
                                [&] {
                                  askedOn = QThread::currentThread();
                                  return std::string("answered");
                                },
                                "default");
                            while (true) jobs.ThrowIfStopped();
                          },
                          [] {},
                          [&](std::exception_ptr error) {
                            try {
                              std::rethrow_exception(error);
                            } catch (const JobStopped&) {
                              stopped = true;
                            }
                          }}));
  ASSERT_TRUE(progress.Stoppable());
  progress.findChild<QPushButton*>("ButtonStopJob")->click();
  EXPECT_FALSE(progress.Stoppable()) << "pressed once";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !jobs.Running(); }, 20000));
  EXPECT_EQ(askedOn, QThread::currentThread());
  EXPECT_EQ(answer, "answered");
  EXPECT_TRUE(stopped);
}

TEST(JobRunnerTest, AfterTheStoppablePartStopIsGoneAndChangesNothing) {
  testing::TestApplication();
  ProgressWindow progress(nullptr);
  JobRunner jobs(progress);
  bool stoppableAfter = true;
  bool stopReached = false;
  bool failed = false;
  ASSERT_TRUE(jobs.Start({u"working",
                          [&] {
                            jobs.NoMoreStops();
                            // Answered after the progress window heard of it.
                            jobs.Ask<bool>(
                                [&] {
                                  stoppableAfter = progress.Stoppable();
                                  jobs.RequestStop();
                                  return true;
                                },
                                false);
                            stopReached = jobs.StopRequested();
                          },
                          [] {},
                          [&](std::exception_ptr error) { failed = static_cast<bool>(error); }}));
  EXPECT_TRUE(progress.Stoppable());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !jobs.Running(); }, 20000));
  EXPECT_FALSE(stoppableAfter);
  EXPECT_FALSE(stopReached);
  EXPECT_FALSE(failed);
}

class LongJobTest : public CatalogueWindowTest {
 protected:
  ProgressWindow& Progress() { return window->Progress(); }
  QString Report() { return Control<QTextEdit>("RichEdit2")->toPlainText(); }
  // Starts the import of `dump` through the window's button.
  void StartDumpImport(const QString& dump) {
    dialogs.answers = {dump};
    Control<QPushButton>("ButtonImportTitles")->click();
    ASSERT_TRUE(window->Busy());
  }

  QTemporaryDir scratch;
};

// A job disables what would start another or read the tables (Stop aside)
// and gives every control its own state back when it ends.
TEST_F(LongJobTest, AJobDisablesTheControlsThatWouldStartAnotherUntilItEnds) {
  ASSERT_TRUE(WaitIdle(*window));
  const QStringList starters = {"Edit3",    "Button4",   "GenreLabels", "Button19",  "Button26",   "Button28",
                                "RxDBGrid1", "RxDBGrid2", "RxDBGrid4",  "RxDBGrid5", "RxDBGrid6",  "TntDBGrid1",
                                "vAID",     "Button1",   "DirectoryEdit2", "Button9", "Button10",  "Button16",
                                "ButtonImportTitles", "Button20", "Button25", "Button32", "Button33", "Button34",
                                "Memo2",    "Candidates", "Button22",  "Button23",   "Button24",   "nbFirst",
                                "nbPrior",  "nbNext",    "nbLast",      "nbDelete",  "Button29",   "Button7",
                                "Button18"};
  const auto enabled = [this](const QStringList& names) {
    QStringList on;
    for (const QString& name : names)
      if (Control(name.toLatin1().constData())->isEnabled()) on << name;
    return on;
  };
  ASSERT_EQ(enabled(starters), starters);
  dialogs.answers.push_back(testing::FixturePagesFolder());
  Control<FolderChooser>("DirectoryEdit2")->Choose();
  ASSERT_TRUE(window->Busy());
  EXPECT_EQ(enabled(starters), QStringList()) << "enabled during the job";
  EXPECT_TRUE(Progress().isVisible());
  EXPECT_TRUE(Progress().Stoppable());
  // A second import asked for during the first does not start.
  Control<QPushButton>("ButtonImportTitles")->click();
  EXPECT_TRUE(dialogs.fileRequests.empty());
  ASSERT_TRUE(WaitIdle(*window));
  EXPECT_EQ(enabled(starters), starters);
  EXPECT_FALSE(Control<QPushButton>("Button27")->isEnabled()) << "disabled for good stays so";
  EXPECT_EQ(Control<QTableView>("RxDBGrid4")->model()->rowCount(), 3);
  EXPECT_FALSE(Progress().isVisible());
  EXPECT_TRUE(dialogs.messages.empty());
}

// The window's own timers fire while a job runs; one that would read the
// tables waits for the job's end and runs then.
TEST_F(LongJobTest, TimersFireDuringAJobAndTheQuickFilterRunsAfterIt) {
  ASSERT_TRUE(WaitIdle(*window));
  const QString dump = WriteDump(scratch, 3000);
  window->Catalogue().SetQuickFilterText(u"Synonym 2999");
  StartDumpImport(dump);
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ticks += window->Busy() ? 1 : 0; });
  ticker.start(1);
  ASSERT_TRUE(WaitIdle(*window));
  EXPECT_GT(ticks, 0) << "the window's thread ran timers during the job";
  // The quick filter's timer was started before the job and ran after it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->QuickFilterTimer().isActive(); }, 5000));
  const QAbstractItemModel& found = *Control<QTableView>("RxDBGrid1")->model();
  ASSERT_EQ(found.rowCount(), 1);
  EXPECT_EQ(found.index(0, 0).data().toInt(), 2999);
}

// Stop ends the import between titles: those taken in are whole (their
// names in the title index) and counted in the report, the rest is absent.
TEST_F(LongJobTest, StopEndsAnImportWithWhatItTookInWholeAndReported) {
  ASSERT_TRUE(WaitIdle(*window));
  const int titles = 3000;
  StartDumpImport(WriteDump(scratch, titles));
  auto* stop = Progress().findChild<QPushButton*>("ButtonStopJob");
  ASSERT_TRUE(stop->isVisible());
  stop->click();
  ASSERT_TRUE(WaitIdle(*window));
  const QString report = Report();
  static const QRegularExpression stopped(
      "^AniDB titles: stopped after (\\d+) of 3000 titles of the dump; added (\\d+) \\(each whole\\)");
  const QRegularExpressionMatch match = stopped.match(report);
  ASSERT_TRUE(match.hasMatch()) << report.toStdString();
  const int added = match.captured(2).toInt();
  EXPECT_EQ(match.captured(1).toInt(), added) << "every title of this dump is new";
  EXPECT_LT(added, titles);
  TCatalogue& catalogue = window->Catalogue();
  EXPECT_EQ(catalogue.AnimeInfo().RecordCount(), added);
  // Each title taken in is in the title index with both its names.
  EXPECT_EQ(catalogue.AnimeTitles().RecordCount(), 2 * added);
  EXPECT_EQ(Control<QTableView>("RxDBGrid4")->model()->rowCount(), added);
  EXPECT_TRUE(window->isWindowModified());
  EXPECT_TRUE(dialogs.messages.empty());

  // The import run again takes in the rest.
  StartDumpImport(WriteDump(scratch, titles));
  ASSERT_TRUE(WaitIdle(*window));
  EXPECT_TRUE(Report().startsWith(QString("AniDB titles: added %1, updated 0, unchanged %2").arg(titles - added).arg(added)))
      << Report().toStdString();
  EXPECT_EQ(catalogue.AnimeInfo().RecordCount(), titles);
}

// Closing during a job stops it and closes once it ended, after the
// question about unsaved changes, whose Save keeps what the job took in.
TEST_F(LongJobTest, ClosingDuringAJobClosesAfterItAndSavesWhatItDid) {
  ASSERT_TRUE(WaitIdle(*window));
  window->show();
  StartDumpImport(WriteDump(scratch, 3000));
  dialogs.unsavedAnswers = {UnsavedAnswer::kSave};
  EXPECT_FALSE(window->close()) << "the window waits for the job";
  EXPECT_TRUE(window->isVisible());
  ASSERT_TRUE(WaitIdle(*window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
  ASSERT_EQ(dialogs.unsavedQuestions.size(), 1u);
  const int32_t added = window->Catalogue().AnimeInfo().RecordCount();
  EXPECT_GT(added, 0);
  EXPECT_TRUE(Report().contains("stopped after")) << Report().toStdString();
  Start();
  ASSERT_TRUE(WaitIdle(*window));
  EXPECT_EQ(window->Catalogue().AnimeInfo().RecordCount(), added);
  EXPECT_TRUE(dialogs.messages.empty());
}

// A window destroyed during a job waits for it: nothing crashes, and the
// progress window goes with it.
TEST_F(LongJobTest, DestroyingTheWindowDuringAJobWaitsForIt) {
  ASSERT_TRUE(WaitIdle(*window));
  StartDumpImport(WriteDump(scratch, 3000));
  window.reset();
  Start();
  ASSERT_TRUE(WaitIdle(*window));
  EXPECT_EQ(window->Catalogue().AnimeInfo().RecordCount(), 0) << "nothing was saved";
}

// An AID the catalogue lacks shows no names of another title, also once
// the names timer would have run.
TEST_F(LongJobTest, AnUnknownAidShowsNoNames) {
  Fill();
  auto* aid = Control<QSpinBox>("vAID");
  NamesPanel& names = window->Names();
  aid->setValue(143);
  QTest::qWait(250);  // the names timer of the title shown
  ASSERT_GT(names.names->model()->rowCount(), 0);
  ASSERT_FALSE(names.references->text().isEmpty());
  aid->setValue(99999);
  EXPECT_EQ(names.names->model()->rowCount(), 0);
  EXPECT_TRUE(names.references->text().isEmpty());
  EXPECT_TRUE(names.japanese->text().isEmpty());
  QTest::qWait(250);
  EXPECT_EQ(names.names->model()->rowCount(), 0);
  EXPECT_FALSE(Control<QPushButton>("Button21")->isEnabled());
}

}  // namespace
}  // namespace zemlato
