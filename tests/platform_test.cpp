/*
 * Checks the platform layer against fixed numbers: the virtual clock's tick order, interval
 * changes, disabling and holding of timers, the lower bound on timer intervals, the repeatable
 * random sequence, and the canvas's record of drawn squares. Each clock test builds a
 * `ThreeTimers` fixture, enables some timers and advances virtual time. The tests then compare the
 * handler log with exact `name@time` strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Random.h"
#include "platform/RecordingCanvas.h"
#include "platform/Timer.h"
#include "platform/VirtualClock.h"

using namespace mabeluta::platform;

namespace {

// Three timers attached to one clock in the order t1, t2, t3. Every test relies on that order to
// break ties.
struct ThreeTimers {
  Timer t1{"Timer1", 30};
  Timer t2{"Timer2", 20};
  Timer t3{"Timer3", 10};
  VirtualClock clock;
  std::vector<std::string> log;
  ThreeTimers() {
    for (Timer* t : {&t1, &t2, &t3}) {
      clock.attach(*t);
      // Each tick logs the timer's name and the clock time, for example "Timer3@10". The handler
      // captures `this`, so the fixture must stay where it was built.
      t->OnTimer = [this, t] { log.push_back(t->name() + "@" + std::to_string(clock.now())); };
    }
  }
};

}  // namespace

TEST(VirtualClock, TicksInOrderOfDueTimeWithTiesInAttachOrder) {
  ThreeTimers f;
  f.t1.setEnabled(true);
  f.t2.setEnabled(true);
  f.t3.setEnabled(true);
  f.clock.advance(60);
  // At 20 Timer2 comes before Timer3, and at 60 all three fire in attach order. Each tick happens
  // only once the clock reaches its due time.
  EXPECT_EQ(f.log, (std::vector<std::string>{"Timer3@10", "Timer2@20", "Timer3@20", "Timer1@30",
                                             "Timer3@30", "Timer2@40", "Timer3@40", "Timer3@50",
                                             "Timer1@60", "Timer2@60", "Timer3@60"}));
  EXPECT_EQ(f.clock.now(), 60);
}

TEST(VirtualClock, IntervalChangeRestartsTheCountdownButTheSameValueDoesNot) {
  ThreeTimers f;
  f.t1.setEnabled(true);
  f.clock.advance(25);
  f.t1.setInterval(30);  // unchanged: still due at 30
  f.clock.advance(5);
  // The tick at 30 starts the next period, so the timer is next due at 60.
  ASSERT_EQ(f.log, std::vector<std::string>{"Timer1@30"});
  f.clock.advance(5);
  f.t1.setInterval(10);  // changed at 35: due at 45
  f.clock.advance(9);
  EXPECT_EQ(f.log.size(), 1u);
  f.clock.advance(1);
  EXPECT_EQ(f.log.back(), "Timer1@45");
}

TEST(VirtualClock, HandlerThatStopsAnotherTimerDueAtTheSameMomentWins) {
  ThreeTimers f;
  f.t2.setInterval(30);
  f.t1.OnTimer = [&] {
    f.log.push_back("Timer1");
    // Both timers are due at 30, but t1 runs first and disables t2 before t2's turn comes, so t2
    // never logs.
    f.t2.setEnabled(false);
  };
  f.t1.setEnabled(true);
  f.t2.setEnabled(true);
  f.clock.advance(30);
  EXPECT_EQ(f.log, std::vector<std::string>{"Timer1"});
}

TEST(VirtualClock, DisabledTimersNeverTickAndReEnablingStartsAFreshCountdown) {
  ThreeTimers f;
  f.t3.setEnabled(true);
  f.clock.advance(15);
  f.t3.setEnabled(false);
  f.clock.advance(100);
  f.t3.setEnabled(true);  // at 115: next tick at 125
  f.clock.advance(9);
  EXPECT_EQ(f.log, std::vector<std::string>{"Timer3@10"});
  f.clock.advance(1);
  EXPECT_EQ(f.log.back(), "Timer3@125");
}

TEST(VirtualClock, AHeldTimerNeverTicksAndGoesOnWithTheTimeItHadLeft) {
  ThreeTimers f;
  f.t1.setEnabled(true);
  f.clock.advance(10);
  f.t1.setHeld(true);  // 20 ms left
  f.clock.advance(500);
  f.t1.fire();  // a held timer does not fire even when asked to
  EXPECT_TRUE(f.log.empty());
  // A held timer reports no due time, yet it stays enabled.
  EXPECT_EQ(f.clock.dueAt(f.t1), -1);
  EXPECT_TRUE(f.t1.Enabled());
  // Held and released again and again: only the time it ran counts.
  for (int i = 0; i < 19; ++i) {
    // Each pass lets the timer run for 1 ms and then holds it for 50 ms. After 19 passes, 1 ms of
    // its 20 remains and the time is 510 + 19 × 51 = 1479.
    f.t1.setHeld(false);
    f.clock.advance(1);
    f.t1.setHeld(true);
    f.clock.advance(50);
  }
  f.t1.setHeld(false);
  EXPECT_EQ(f.clock.dueAt(f.t1), f.clock.now() + 1);
  f.clock.advance(1 + 30);
  EXPECT_EQ(f.log, (std::vector<std::string>{"Timer1@1480", "Timer1@1510"}));
}

TEST(VirtualClock, ACountdownStartedWhileHeldBeginsAtTheRelease) {
  ThreeTimers f;
  f.t1.setEnabled(true);
  f.t3.setEnabled(true);
  f.clock.advance(5);
  f.t1.setHeld(true);
  f.t2.setHeld(true);
  f.t3.setHeld(true);
  f.t1.setInterval(50);   // a new interval: a new countdown
  f.t2.setEnabled(true);  // enabled while held
  f.t3.setEnabled(false);
  f.clock.advance(100);
  f.t1.setHeld(false);
  f.t2.setHeld(false);
  f.t3.setHeld(false);
  // Every countdown starts at the release at 105. t2 is due at 125 and 145, and t1 at 105 + 50 =
  // 155. t3 was disabled while held, so it never comes back.
  f.clock.advance(50);
  EXPECT_EQ(f.log, (std::vector<std::string>{"Timer2@125", "Timer2@145", "Timer1@155"}));
}

TEST(Timer, IntervalIsNeverBelowOneMillisecond) {
  Timer t{"T", 0};
  EXPECT_EQ(t.Interval(), 1);
  t.setInterval(-5);
  EXPECT_EQ(t.Interval(), 1);
  t.setInterval(7);
  EXPECT_EQ(t.Interval(), 7);
}

TEST(Random, SameSeedSameSequenceAndFifteenBitOutput) {
  Random a(12345), b(12345);
  for (int i = 0; i < 1000; ++i) {
    const int v = a.next();
    ASSERT_EQ(v, b.next());
    ASSERT_GE(v, 0);
    ASSERT_LE(v, Random::kMax);
  }
  // Pinned: the sequence must never change between builds or platforms.
  Random c(1);
  // With seed 1, the sequence must always begin with these three values.
  EXPECT_EQ(c.next(), 16838);
  EXPECT_EQ(c.next(), 5758);
  EXPECT_EQ(c.next(), 10113);
}

TEST(RecordingCanvas, RemembersTheLastPictureOfEachSquareAndCountsCopies) {
  RecordingCanvas canvas(192, 383);
  EXPECT_EQ(canvas.rows(), 12);
  EXPECT_EQ(canvas.at(5, 11), RecordingCanvas::kNeverDrawn);
  // The pixel position (160, 352) maps to square (5, 11). The second copy overwrites the first,
  // and `copies` counts both.
  canvas.CopyPicture(7, 160, 352);
  canvas.CopyPicture(3, 160, 352);
  EXPECT_EQ(canvas.at(5, 11), 3);
  EXPECT_EQ(canvas.copies(), 2);
}
