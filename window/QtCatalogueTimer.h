// The catalogue's one-shot timers on Qt: each wraps one of the main
// window's QTimers, which the window connects to the catalogue operation
// named for it.
#pragma once

#include <QTimer>

#include "app/CatalogueTimer.h"

namespace zemlato {

class QtCatalogueTimer final : public ICatalogueTimer {
 public:
  // `timer` (single-shot, with its interval) must outlive this object.
  explicit QtCatalogueTimer(QTimer& timer) : timer_(timer) {}

  void Enable() override { timer_.start(); }
  void Disable() override { timer_.stop(); }

 private:
  QTimer& timer_;
};

}  // namespace zemlato
