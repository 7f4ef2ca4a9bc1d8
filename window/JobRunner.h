// The window's long jobs (imports, recognition, the title-index build) on a
// worker thread, one at a time.  The catalogue's own code runs there; the
// window's thread stays free to repaint, move and answer the progress
// window's Stop.  The progress window is up, and the controls that would
// start another job are disabled, from the job's start to its end; what
// the job leaves is shown afterwards on the window's thread.  A question the
// job must ask the user (a title split, a parser message) is put to the
// window's thread and the job waits for the answer.
#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zemlato {

class ProgressWindow;

// `text` followed by the share of `total` that `done` is, in whole
// percent, on a line of its own: a job's progress text.
std::u16string WithShare(std::u16string_view text, std::size_t done, std::size_t total);

// Thrown on the worker by a job's progress step once Stop was pressed; the
// job ends there, keeping what it completed before.  Not an std::exception,
// so no handler meant for engine or file errors takes it for one.
struct JobStopped {};

class JobRunner final : public QObject {
  Q_OBJECT

 public:
  struct Job {
    // The progress window's first text.
    std::u16string text;
    // Runs on the worker thread; it must not touch a widget.
    std::function<void()> work;
    // Runs on the window's thread when Stop is pressed (after StopRequested
    // was set); with none the job cannot be stopped and Stop is hidden.
    std::function<void()> stop;
    // Runs on the window's thread once the work ended, with what it threw
    // (null when it returned, a JobStopped when stopped there).
    std::function<void(std::exception_ptr error)> done;
  };

  // Shows `progress` for the jobs and takes its Stop.  `progress` must
  // outlive the runner.
  explicit JobRunner(ProgressWindow& progress, QObject* parent = nullptr);
  // StopAndWait.
  ~JobRunner() override;

  // A job still running is asked to stop and waited for; its questions get
  // their default answers and its `done` does not run.  For the window's
  // end, before what the job works on goes.
  void StopAndWait();

  // Starts `job` on a worker thread; false (nothing started) while another
  // job runs.
  bool Start(Job job);
  bool Running() const { return thread_ != nullptr; }

  // Stop was pressed for the running job.
  bool StopRequested() const { return stop_.load(); }
  // On the worker: throws JobStopped once Stop was pressed.
  void ThrowIfStopped() const;
  // On the worker: the rest of the job cannot be stopped (what it does
  // there, such as the title-index build after an import, must run whole);
  // Stop goes from the progress window.
  void NoMoreStops();
  // Presses Stop for the running job (nothing when it cannot be stopped).
  void RequestStop();

  // On the worker: runs `question` on the window's thread and returns its
  // answer; `fallback` when the runner is being destroyed.
  template <class Answer>
  Answer Ask(const std::function<Answer()>& question, Answer fallback);

 signals:
  // A job ended and its `done` ran.
  void Finished();

 private:
  // Runs `call` on the window's thread and waits for it, unless the runner
  // is being destroyed (then `call` does not run and false is returned).
  bool CallOnWindowThread(const std::function<void()>& call);
  // The worker thread ended: the progress window goes, then `done` runs.
  void WorkerFinished();

  ProgressWindow& progress_;
  QThread* thread_ = nullptr;
  Job job_;
  std::exception_ptr error_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> stoppable_{false};
  std::atomic<bool> closing_{false};
};

template <class Answer>
Answer JobRunner::Ask(const std::function<Answer()>& question, Answer fallback) {
  Answer answer = fallback;
  if (!CallOnWindowThread([&] { answer = question(); })) return fallback;
  return answer;
}

}  // namespace zemlato
