/*
 * Each attach adds an entry holding the timer's absolute due time. The Timer setters call back
 * here to re-date entries, and advance repeatedly fires the earliest enabled, unheld entry that
 * falls within the target.
 */
#include "platform/VirtualClock.h"

namespace mabeluta::platform {

void VirtualClock::attach(Timer& timer) {
  timer.setDriver(this);
  entries_.push_back({&timer, now_ + timer.Interval()});
}

void VirtualClock::timerChanged(Timer& timer) {
  for (auto& e : entries_) {
    if (e.timer != &timer) continue;
    // While held, a change only resets the countdown kept for the release; the due time is
    // computed from it when the timer is released.
    if (timer.Held())
      e.left = timer.Interval();
    else
      e.due = now_ + timer.Interval();
  }
}

void VirtualClock::timerHeld(Timer& timer) {
  for (auto& e : entries_) {
    if (e.timer != &timer) continue;
    // For example, holding at now 100 with due 150 keeps 50, and releasing at 300 makes the timer
    // due at 350.
    if (timer.Held())
      e.left = e.due - now_;
    else
      e.due = now_ + e.left;
  }
}

int64_t VirtualClock::dueAt(const Timer& timer) const {
  for (const auto& e : entries_)
    if (e.timer == &timer) return timer.Enabled() && !timer.Held() ? e.due : -1;
  return -1;
}

bool VirtualClock::advance(int64_t ms, int64_t maxTicks) {
  const int64_t target = now_ + (ms < 0 ? 0 : ms);
  for (int64_t ticks = 0;; ++ticks) {
    Entry* next = nullptr;
    for (auto& e : entries_)
      if (e.timer->Enabled() && !e.timer->Held() && e.due <= target && (!next || e.due < next->due))
        next = &e;
    if (!next) break;
    // At the bound, time stops at the pending tick, and that tick is left unfired.
    if (ticks >= maxTicks) {
      now_ = next->due;
      return false;
    }
    now_ = next->due;
    // The timer is re-dated before its handler runs, so an interval the handler sets replaces this
    // due time.
    next->due = now_ + next->timer->Interval();
    next->timer->fire();
  }
  now_ = target;
  return true;
}

}  // namespace mabeluta::platform
