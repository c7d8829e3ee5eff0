/*
 * Each setter stores a new value and tells the driver, when one is set; a value the timer already
 * has notifies nothing.
 */
#include "platform/Timer.h"

namespace mabeluta::platform {

void Timer::setInterval(int ms) {
  // Clamped before the comparison: on a 1 ms timer, setInterval(0) becomes 1 and changes nothing.
  ms = clamp(ms);
  if (ms == interval_) return;
  interval_ = ms;
  if (driver_) driver_->timerChanged(*this);
}

void Timer::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (driver_) driver_->timerChanged(*this);
}

void Timer::setHeld(bool on) {
  if (on == held_) return;
  held_ = on;
  if (driver_) driver_->timerHeld(*this);
}

}  // namespace mabeluta::platform
