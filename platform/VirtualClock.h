#pragma once

#include <cstdint>
#include <vector>

#include "platform/Timer.h"

namespace mabeluta::platform {

// Drives timers on simulated time. A timer ticks each time its interval has passed since it
// was enabled, last ticked or had its interval changed; ticks run in order of due time, and
// timers due at the same moment tick in the order they were attached. A held timer keeps
// the time it had left and is due that much later than the moment it is released.
class VirtualClock : public TimerDriver {
 public:
  void attach(Timer& timer);
  int64_t now() const { return now_; }

  // Moves time forward by ms, running every tick that falls due on the way.
  // maxTicks bounds the work so that a runaway script cannot hang the caller;
  // returns false when the bound was hit.
  bool advance(int64_t ms, int64_t maxTicks = 100'000'000);

  // When the timer will tick next; -1 when it is disabled, held or not attached.
  int64_t dueAt(const Timer& timer) const;

  void timerChanged(Timer& timer) override;
  void timerHeld(Timer& timer) override;

 private:
  struct Entry {
    Timer* timer;
    int64_t due;
    int64_t left = 0;  // while held: the countdown still to run after the release
  };
  std::vector<Entry> entries_;
  int64_t now_ = 0;
};

}  // namespace mabeluta::platform
