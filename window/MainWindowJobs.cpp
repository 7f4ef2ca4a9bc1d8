// The main window's long jobs: each runs on the job worker with the grids
// paused (they read the tables the worker changes) and gives its results
// back on the window's thread; the timers wait for a job to end; a memo job
// works on a copy of the working memo's lines.
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <exception>
#include <memory>
#include <utility>

#include "app/MemoLines.h"
#include "window/DataSetModel.h"
#include "window/JobRunner.h"
#include "window/MainWindow.h"
#include "window/PersonalListTab.h"

namespace zemlato {

void MainWindow::OnIdleTimeout(QTimer* timer, const std::function<void()>& handler) {
  connect(timer, &QTimer::timeout, this, [this, timer, handler] {
    if (Busy()) return timer->start();
    Guarded(handler);
  });
}

bool MainWindow::RunJob(std::u16string text, std::function<void()> work, std::function<void()> finish,
                        std::function<void()> stop) {
  if (jobs_->Running()) return false;
  for (const auto& model : models_) model->SetPaused(true);
  const auto done = [this, finish = std::move(finish)](std::exception_ptr error) {
    for (const auto& model : models_) model->SetPaused(false);
    Guarded([&] {
      if (finish) finish();
      if (!error) return;
      try {
        std::rethrow_exception(error);
      } catch (const JobStopped&) {
        // Stopped where the work left off; `finish` told what was done.
      }
    });
    // Asked to close while the job ran: the close question comes now.
    if (std::exchange(closeAfterJob_, false)) QTimer::singleShot(0, this, &QWidget::close);
  };
  return jobs_->Start({std::move(text), std::move(work), std::move(stop), done});
}

bool MainWindow::RunMemoJob(std::u16string text, std::function<void(IMemoLines& lines)> work,
                            std::function<void()> finish, std::function<void()> stop) {
  IMemoLines& memo = personalList_->Lines;
  std::vector<std::string> lines;
  lines.reserve(memo.Count());
  for (std::size_t i = 0; i < memo.Count(); ++i) lines.push_back(memo.Line(i));
  auto copy = std::make_shared<MemoLines>(std::move(lines));
  // A final line break stays, as it does when lines are changed one by one.
  const bool finalBreak = personalList_->memo->toPlainText().endsWith('\n');
  return RunJob(
      std::move(text), [copy, work = std::move(work)] { work(*copy); },
      [this, copy, finalBreak, finish = std::move(finish)] {
        personalList_->Lines.Assign(copy->Lines());
        if (finalBreak && copy->Count() > 0) {
          QTextCursor end(personalList_->memo->document());
          end.movePosition(QTextCursor::End);
          end.insertText("\n");
        }
        if (finish) finish();
      },
      std::move(stop));
}

}  // namespace zemlato
