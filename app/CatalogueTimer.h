// The catalogue's three one-shot timers, without a window toolkit: the
// window supplies them (and, when one fires, calls the catalogue operation
// named for it); tests supply fakes they fire at once.
#pragma once

#include <chrono>

namespace zemlato {

// A restartable one-shot timer with a fixed interval.
class ICatalogueTimer {
 public:
  virtual ~ICatalogueTimer() = default;

  // Starts counting the interval from now (an enabled timer starts over);
  // once it has passed, the timer fires once, unless disabled or enabled
  // again before.
  virtual void Enable() = 0;
  // Stops the timer; it does not fire until enabled again.
  virtual void Disable() = 0;
};

// The intervals: the title-index build once after start-up
// (TCatalogue::BuildTitleIndex), the quick filter after the last change of
// its text (RunQuickFilter), the names of the current record once it stops
// changing (LoadRecordNames).
inline constexpr std::chrono::milliseconds kTitleIndexTimerInterval{10};
inline constexpr std::chrono::milliseconds kQuickFilterTimerInterval{300};
inline constexpr std::chrono::milliseconds kRecordNamesTimerInterval{100};

// A timer that never fires, for a catalogue without a window: the caller
// runs the operations itself.
class NoTimer : public ICatalogueTimer {
 public:
  void Enable() override {}
  void Disable() override {}
};

}  // namespace zemlato
