#pragma once

#include <functional>
#include <string>

namespace mabeluta::platform {

class Timer;

// Whatever makes timers tick: the virtual clock in tests, QTimer in the program.
class TimerDriver {
 public:
  virtual ~TimerDriver() = default;
  // The timer was enabled, disabled or given a new interval.
  virtual void timerChanged(Timer& timer) = 0;
  // The timer was held or released (see Timer::setHeld).
  virtual void timerHeld(Timer& timer) = 0;
};

// A timer as the rules see it: an interval in ms, an Enabled switch and a tick handler.
// Enabling a timer or changing the interval of an enabled one starts a new countdown;
// setting a value the timer already has changes nothing.
// Holding a timer freezes its countdown where it stands: a held timer never ticks, keeps its
// Enabled and Interval, and when released goes on with exactly the time it had left. A new
// countdown started while held (enabled, new interval) begins when the timer is released.
class Timer {
 public:
  Timer(std::string name, int interval) : name_(std::move(name)), interval_(clamp(interval)) {}
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  const std::string& name() const { return name_; }

  int Interval() const { return interval_; }
  // Never below 1 ms: a zero or negative interval would stop the game or spin the loop.
  void setInterval(int ms);

  bool Enabled() const { return enabled_; }
  void setEnabled(bool on);

  bool Held() const { return held_; }
  void setHeld(bool on);

  void setDriver(TimerDriver* driver) { driver_ = driver; }

  // Runs the tick handler once, as if the timer had fired; a held timer does not fire.
  void fire() const {
    if (OnTimer && !held_) OnTimer();
  }

  std::function<void()> OnTimer;

  static int clamp(int ms) { return ms < 1 ? 1 : ms; }

 private:
  std::string name_;
  int interval_;
  bool enabled_ = false;
  bool held_ = false;
  TimerDriver* driver_ = nullptr;
};

}  // namespace mabeluta::platform
