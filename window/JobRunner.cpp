// The worker thread of a long job, the progress window around it, Stop,
// and the questions a job puts to the window's thread.
#include "window/JobRunner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <utility>

#include "window/ProgressWindow.h"

namespace zemlato {

std::u16string WithShare(std::u16string_view text, std::size_t done, std::size_t total) {
  const std::size_t percent = total == 0 ? 100 : done * 100 / total;
  return std::u16string(text) + u"\n" + QString::number(percent).toStdU16String() + u"%";
}

JobRunner::JobRunner(ProgressWindow& progress, QObject* parent) : QObject(parent), progress_(progress) {
  connect(&progress_, &ProgressWindow::StopClicked, this, &JobRunner::RequestStop);
}

JobRunner::~JobRunner() { StopAndWait(); }

void JobRunner::StopAndWait() {
  if (!thread_) return;
  closing_ = true;
  stop_ = true;
  if (job_.stop) job_.stop();
  // A question the job is waiting on is answered (with its default) here,
  // as the event loop no longer runs for this object.
  while (!thread_->wait(QDeadlineTimer(20))) QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  delete std::exchange(thread_, nullptr);
  job_ = {};
  closing_ = false;
  progress_.Hide();
  progress_.SetStoppable(false);
}

bool JobRunner::Start(Job job) {
  if (thread_) return false;
  job_ = std::move(job);
  error_ = nullptr;
  stop_ = false;
  stoppable_ = static_cast<bool>(job_.stop);
  progress_.SetStoppable(stoppable_);
  progress_.SetText(job_.text);
  progress_.Show();
  thread_ = QThread::create([this] {
    try {
      job_.work();
    } catch (...) {
      error_ = std::current_exception();
    }
  });
  connect(thread_, &QThread::finished, this, &JobRunner::WorkerFinished);
  thread_->start();
  return true;
}

void JobRunner::ThrowIfStopped() const {
  if (stop_) throw JobStopped{};
}

void JobRunner::NoMoreStops() {
  if (!stoppable_.exchange(false)) return;
  QMetaObject::invokeMethod(
      &progress_, [progress = &progress_] { progress->SetStoppable(false); }, Qt::QueuedConnection);
}

void JobRunner::RequestStop() {
  if (!thread_ || !stoppable_ || stop_) return;
  stop_ = true;
  job_.stop();
  progress_.SetText(tr("Stopping...").toStdU16String());
}

bool JobRunner::CallOnWindowThread(const std::function<void()>& call) {
  if (closing_) return false;
  bool ran = false;
  QMetaObject::invokeMethod(
      this,
      [&] {
        if (closing_) return;
        call();
        ran = true;
      },
      Qt::BlockingQueuedConnection);
  return ran;
}

void JobRunner::WorkerFinished() {
  // StopAndWait ends the job itself (it may deliver this call while it
  // waits).
  if (!thread_ || closing_) return;
  thread_->wait();
  delete std::exchange(thread_, nullptr);
  progress_.Hide();
  progress_.SetStoppable(false);
  Job job = std::move(job_);
  job_ = {};
  if (job.done) job.done(std::exchange(error_, nullptr));
  emit Finished();
}

}  // namespace zemlato
