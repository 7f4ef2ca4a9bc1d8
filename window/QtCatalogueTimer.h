// The catalogue's one-shot timers on Qt: each wraps one of the main
// window's QTimers, which the window connects to the catalogue operation
// named for it.  A catalogue operation running on a job's worker thread
// may enable or disable a timer too: the call is then handed to the
// timer's own thread.
#pragma once

#include <QThread>
#include <QTimer>

#include "app/CatalogueTimer.h"

namespace zemlato {

class QtCatalogueTimer final : public ICatalogueTimer {
 public:
  // `timer` (single-shot, with its interval) must outlive this object.
  explicit QtCatalogueTimer(QTimer& timer) : timer_(timer) {}

  void Enable() override {
    OnTimerThread([timer = &timer_] { timer->start(); });
  }
  void Disable() override {
    OnTimerThread([timer = &timer_] { timer->stop(); });
  }

 private:
  template <class Call>
  void OnTimerThread(Call call) {
    if (QThread::currentThread() == timer_.thread())
      call();
    else
      QMetaObject::invokeMethod(&timer_, call, Qt::QueuedConnection);
  }

  QTimer& timer_;
};

}  // namespace zemlato
