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
};

// A timer as the rules see it: an interval in ms, an Enabled switch and a tick handler.
// Enabling a timer or changing the interval of an enabled one starts a new countdown;
// setting a value the timer already has changes nothing.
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

  void setDriver(TimerDriver* driver) { driver_ = driver; }

  // Runs the tick handler once, as if the timer had fired.
  void fire() const {
    if (OnTimer) OnTimer();
  }

  std::function<void()> OnTimer;

  static int clamp(int ms) { return ms < 1 ? 1 : ms; }

 private:
  std::string name_;
  int interval_;
  bool enabled_ = false;
  TimerDriver* driver_ = nullptr;
};

}  // namespace mabeluta::platform
