#include <gtest/gtest.h>

#include <array>
#include <random>
#include <sstream>
#include <string>

#include "platform/RecordingCanvas.h"
#include "tools/sim/HeadlessGame.h"

using namespace mabeluta;
using sim::HeadlessGame;

namespace {

// Everything of a game that play can change, and what its three canvases show; timers by the
// time left until their next tick.
std::string Snapshot(const HeadlessGame& h) {
  const game::Game& g = h.game;
  std::ostringstream s;
  s << g.Board << "SaiX " << g.SaiX << " SaiY " << g.SaiY << " DropFlag " << g.DropFlag
    << " GameOverFlag " << g.GameOverFlag << " ClearTotal " << g.ClearTotal << " ChainStep "
    << g.ChainStep << " LandCount " << g.LandCount << " SpecialDieLimit " << g.SpecialDieLimit
    << " edges " << g.LeftEdgeCount << "/" << g.RightEdgeCount << " score " << g.TokutenLabel.Tag
    << " " << g.TokutenLabel.Caption() << " speed " << g.SaiSpeedTimeLabel.Tag << " "
    << g.SaiSpeedTimeLabel.Caption() << " dice " << g.SaiSai.Tag << "/" << g.SaiSub.Tag << "\n";
  for (const platform::Timer* t : {&g.Timer1, &g.Timer2, &g.Timer3}) {
    const int64_t due = h.clock.dueAt(*t);
    s << t->name() << " " << t->Interval() << " " << (due < 0 ? -1 : due - h.clock.now()) << "\n";
  }
  for (const platform::RecordingCanvas* c : {&h.well, &h.saiSai, &h.saiSub}) {
    for (int y = 0; y < c->rows(); ++y)
      for (int x = 0; x < c->columns(); ++x) s << c->at(x, y) << ' ';
    s << "\n";
  }
  return s.str();
}

}  // namespace

// Two games from one seed get the same keys at the same game time; one of them is also paused
// at random moments, for random lengths of time, with keys typed while it stands still. Each
// time it runs again it must be exactly the other game: state, time left on every timer, and
// every square of the well and the previews.
TEST(Pause, PausingAtRandomMomentsNeverChangesTheGame) {
  constexpr std::array<char32_t, 16> kKeys{U'1', U'2', U'3', U'a', U'd', U'w', U'x', U's',
                                           U'z', U'c', U'4', U'5', U'6', U'8', U'X', U' '};
  int gameOvers = 0;
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    HeadlessGame plain(seed), paused(seed);
    std::mt19937 pick(seed);
    auto chance = [&pick](int n) { return static_cast<int>(pick() % static_cast<unsigned>(n)); };
    int pauses = 0;
    for (int step = 0; step < 6000; ++step) {
      const int roll = chance(100);
      if (plain.game.GameOverFlag == 1 || roll == 0) {
        gameOvers += step > 0 && plain.game.GameOverFlag == 1;
        plain.game.KeyTypeRadioGroup.ItemIndex = paused.game.KeyTypeRadioGroup.ItemIndex =
            chance(2);
        plain.game.Button1Click();
        paused.game.Button1Click();  // also ends a pause
      } else if (roll < 45) {
        const char32_t key = kKeys[static_cast<size_t>(chance(kKeys.size()))];
        plain.game.KeyPress(key);
        paused.game.KeyPress(key);
      } else if (roll < 90) {
        const int ms = 1 + chance(300);
        plain.clock.advance(ms);
        paused.clock.advance(ms);
      } else if (paused.game.Paused == 0) {
        paused.game.KeyPress(chance(2) ? U'p' : U'\x1b');
        ASSERT_EQ(paused.game.Paused, 1);
        ++pauses;
        // Time passes and keys come while it stands still; then it resumes.
        for (int i = chance(4); i >= 0; --i) {
          paused.clock.advance(chance(2000));
          paused.game.KeyPress(kKeys[static_cast<size_t>(chance(kKeys.size()))]);
        }
        paused.game.KeyPress(chance(2) ? U'P' : U'p');
      }
      ASSERT_EQ(paused.game.Paused, 0);
      ASSERT_EQ(Snapshot(paused), Snapshot(plain)) << "step " << step;
    }
    EXPECT_GT(pauses, 100);
  }
  EXPECT_GT(gameOvers, 0) << "no game reached its end";
}

// A paused game shows no die and no well; the window is told to show its pause text.
TEST(Pause, ThePausedViewIsTheBackgroundAndBlankPreviewsAndAPaintKeepsIt) {
  HeadlessGame h(5);
  h.game.Button1Click();
  h.clock.advance(2500);
  h.game.KeyPress(U'p');
  ASSERT_TRUE(h.shell.pauseShown);
  for (int pass = 0; pass < 2; ++pass) {
    for (int x = 0; x < 6; ++x)
      for (int y = 0; y < 12; ++y) ASSERT_EQ(h.well.at(x, y), 0);
    for (const platform::RecordingCanvas* c : {&h.saiSai, &h.saiSub})
      for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}})
        EXPECT_EQ(c->at(x, y), 2);
    h.game.FormPaint();
  }
  h.game.KeyPress(U'\x1b');
  EXPECT_FALSE(h.shell.pauseShown);
  EXPECT_NE(h.well.at(h.game.SaiX, h.game.SaiY), 0);
}
