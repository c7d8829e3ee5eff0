/*
 * Drives a HeadlessGame through keys, timer ticks and clock advances, then checks the game's
 * fields, its timers and how many pictures it copies to each canvas. Started gives most tests a
 * running game with a known die at column 2, row 5. The level tests build HeadlessGame directly so
 * they can pick a level before starting. Calling resetCopies just before the step under test makes
 * copies() count only that step's drawing. Boards are written with BoardFrom, where the last line
 * given is the bottom row, 11.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/Tables.h"
#include "tests/game/BoardText.h"
#include "tools/sim/HeadlessGame.h"

using namespace mabeluta;
using sim::HeadlessGame;
using testing_support::BoardFrom;

namespace {

// A game just started with a known die in a known place.
struct Started : HeadlessGame {
  // The seed 42 fixes the random dice. The layout is set before Button1Click, and the die state
  // and place are overwritten after it, so every test starts from the same die whatever the start
  // drew.
  explicit Started(game::DieState die = 1, int layout = 0) : HeadlessGame(42) {
    game.KeyTypeRadioGroup.ItemIndex = layout;
    game.Button1Click();
    game.SaiSai.Tag = die;
    game.SaiX = 2;
    game.SaiY = 5;
  }
};

enum class Effect { Drop, Roll, Left, Right, Nothing };
struct KeyCase {
  int layout;
  char32_t key;
  Effect effect;
  // move is read only for Roll cases; the others leave it at Turn.
  game::Move move = game::Move::Turn;
};

// Layout 0 slides with 1 and 3, drops with 2 and rolls with a, d, w, x and s; layout 1 slides with
// z and c, drops with x and rolls with 4, 6, 8, 2 and 5. Letters match in either case, and a key
// that the chosen layout does not use does nothing.
const KeyCase kKeys[] = {
    {0, U'2', Effect::Drop},
    {0, U'1', Effect::Left},
    {0, U'3', Effect::Right},
    {0, U'a', Effect::Roll, game::Move::RollLeft},
    {0, U'D', Effect::Roll, game::Move::RollRight},
    {0, U'w', Effect::Roll, game::Move::RollUp},
    {0, U'x', Effect::Roll, game::Move::RollDown},
    {0, U'X', Effect::Roll, game::Move::RollDown},
    {0, U's', Effect::Roll, game::Move::Turn},
    {0, U'z', Effect::Nothing},
    {0, U'5', Effect::Nothing},
    {1, U'x', Effect::Drop},
    {1, U'X', Effect::Drop},
    {1, U'z', Effect::Left},
    {1, U'C', Effect::Right},
    {1, U'4', Effect::Roll, game::Move::RollLeft},
    {1, U'6', Effect::Roll, game::Move::RollRight},
    {1, U'8', Effect::Roll, game::Move::RollUp},
    {1, U'2', Effect::Roll, game::Move::RollDown},
    {1, U'5', Effect::Roll, game::Move::Turn},
    {1, U'1', Effect::Nothing},
    {1, U'a', Effect::Nothing},
    {0, U'２', Effect::Nothing},  // a full-width digit is not a key of the game
};

}  // namespace

TEST(Keys, EachLayoutMapsItsKeys) {
  for (const KeyCase& c : kKeys) {
    SCOPED_TRACE(testing::Message() << "layout " << c.layout << " key " << static_cast<int>(c.key));
    Started h(1, c.layout);
    // Drops the drawing done by the start, so copies() counts only the key's redraw.
    h.resetCopies();
    h.game.SaiKeyControl(c.key);
    auto& g = h.game;
    EXPECT_EQ(g.DropFlag, c.effect == Effect::Drop ? 1 : 0);
    // A drop sets Timer1 to 10 ms and stops Timer2; any other key leaves Timer1 at the started
    // game's 1000 ms and Timer2 running.
    EXPECT_EQ(g.Timer1.Interval(), c.effect == Effect::Drop ? 10 : 1000);
    EXPECT_EQ(g.Timer2.Enabled(), c.effect != Effect::Drop);
    EXPECT_EQ(g.SaiSai.Tag, c.effect == Effect::Roll ? game::Roll(1, c.move) : 1);
    // A slide moves one column from 2, to 1 or to 3.
    EXPECT_EQ(g.SaiX, c.effect == Effect::Left ? 1 : c.effect == Effect::Right ? 3 : 2);
    // A roll, a slide or an unknown key redraws the preview and the die; a drop draws nothing;
    // a slide also erases the cell left behind.
    const int copies = c.effect == Effect::Drop                                ? 0
                       : c.effect == Effect::Left || c.effect == Effect::Right ? 7
                                                                               : 6;
    EXPECT_EQ(h.copies(), copies);
  }
}

TEST(Keys, ChangingTheLayoutChangesTheNextKeyAtOnce) {
  Started h(1, 0);
  // The layout is read at each key, not at the start: x rolls under layout 0 and drops as soon as
  // layout 1 is set.
  h.game.SaiKeyControl(U'x');
  EXPECT_EQ(h.game.DropFlag, 0);
  h.game.KeyTypeRadioGroup.ItemIndex = 1;
  h.game.SaiKeyControl(U'x');
  EXPECT_EQ(h.game.DropFlag, 1);
}

TEST(Keys, AfterADropEveryKeyIsIgnoredUntilTheNextDieEnters) {
  Started h(1);
  h.game.SaiKeyControl(U'2');
  h.resetCopies();
  for (char32_t k : {U'1', U'3', U'a', U'd', U'w', U'x', U's'}) h.game.SaiKeyControl(k);
  EXPECT_EQ(h.game.SaiX, 2);
  EXPECT_EQ(h.game.SaiSai.Tag, 1);
  EXPECT_EQ(h.copies(), 0);
  // Falls at 10 ms to the floor and lands; the next die comes with the normal interval.
  h.clock.advance(10 * 7);
  EXPECT_EQ(h.game.SaiY, 0);
  EXPECT_EQ(h.game.DropFlag, 0);
  EXPECT_EQ(h.game.Timer1.Interval(), h.game.SaiSpeedTimeLabel.Tag);
  EXPECT_EQ(h.game.Board.at(2, 11), 12);
}

TEST(Keys, SlidesAreBlockedByWallsAndDiceWithoutRedraw) {
  Started h(1);
  // A die at column 1 in the die's row blocks the left slide from column 2.
  h.game.Board.set(1, 5, 14);
  h.resetCopies();
  h.game.SaiKeyControl(U'1');
  EXPECT_EQ(h.game.SaiX, 2);
  h.game.SaiX = 0;
  h.game.SaiKeyControl(U'1');
  // Of the two blocked presses, one against a die and one against the wall, LeftEdgeCount ends at
  // 1, and neither press redraws.
  EXPECT_EQ(h.game.LeftEdgeCount, 1);
  EXPECT_EQ(h.copies(), 0);
}

TEST(Keys, DuringAClearingRollsChangeTheLandedDieAndSlidesDoNothing) {
  Started h(1);
  // The die lands at column 1 of the bottom row, beside a 12, which starts a clearing on Timer3.
  h.game.Board = BoardFrom("12 . . . . .");
  h.game.SaiX = 1;
  h.game.SaiY = 11;
  h.game.Timer1Timer();
  ASSERT_TRUE(h.game.Timer3.Enabled());
  h.resetCopies();
  h.game.SaiKeyControl(U'1');
  h.game.SaiKeyControl(U'3');
  // SaiX stays -1 during the clearing, so neither slide moves anything.
  EXPECT_EQ(h.game.SaiX, -1);
  EXPECT_EQ(h.copies(), 0);
  // s still turns the die state from 1 to 2, redrawing the SaiSai box five times and the well not
  // at all.
  h.game.SaiKeyControl(U's');
  EXPECT_EQ(h.game.SaiSai.Tag, 2);
  EXPECT_EQ(h.saiSai.copies(), 5);
  EXPECT_EQ(h.well.copies(), 0);
  h.game.SaiKeyControl(U'2');
  EXPECT_EQ(h.game.DropFlag, 1);
  // The drop pressed during the clearing is cleared by the time the next die enters at column 3,
  // 1000 ms later.
  h.clock.advance(1000);
  EXPECT_EQ(h.game.SaiX, 3);
  EXPECT_EQ(h.game.DropFlag, 0);
  EXPECT_EQ(h.game.Timer1.Interval(), 1002);
}

TEST(Flow, EachLevelSetsItsIntervalsAndEachAwardReadsTheLevelChosenThen) {
  struct LevelCase {
    int index, fall, timer2, multiplier;
  };
  for (const LevelCase c :
       {LevelCase{0, 1500, 200, 100}, {1, 1000, 200, 200}, {2, 800, 100, 300}}) {
    HeadlessGame h(7);
    h.game.GameLebelRadioGroup.ItemIndex = c.index;
    h.game.Button1Click();
    EXPECT_EQ(h.game.SaiSpeedTimeLabel.Tag, c.fall);
    EXPECT_EQ(h.game.SaiSpeedTimeLabel.Caption(), std::to_string(c.fall));
    EXPECT_EQ(h.game.Timer1.Interval(), c.fall);
    EXPECT_EQ(h.game.Timer2.Interval(), c.timer2);
    // Changing the level mid-game changes only the multiplier of the next award.
    h.game.GameLebelRadioGroup.ItemIndex = (c.index + 1) % 3;
    h.game.Board = BoardFrom("12 . . . . .");
    h.game.SaiSai.Tag = 1;
    h.game.SaiX = 1;
    h.game.SaiY = 11;
    h.game.Timer1Timer();
    // The award uses the multiplier of the level selected now, while Timer2 keeps the interval set
    // at the start.
    EXPECT_EQ(h.game.TokutenLabel.Tag, 2 * game::LevelOf((c.index + 1) % 3).multiplier);
    EXPECT_EQ(h.game.Timer2.Interval(), c.timer2);
  }
}

TEST(Flow, FallIntervalShrinksEveryTimer2TickDownToSeventy) {
  HeadlessGame h(3);
  h.game.GameLebelRadioGroup.ItemIndex = 2;
  h.game.Button1Click();
  // Starting two above the floor, four ticks show that the interval stops at 70 instead of going
  // under it.
  h.game.SaiSpeedTimeLabel.Tag = 72;
  for (int i = 0; i < 4; ++i) h.game.Timer2Timer();
  EXPECT_EQ(h.game.SaiSpeedTimeLabel.Tag, 70);
  EXPECT_EQ(h.game.SaiSpeedTimeLabel.Caption(), "70");
  EXPECT_EQ(h.shell.focusRequests, 5);  // the start plus every tick
}

TEST(Flow, StartingANewGameStopsAClearingOfTheOldOne) {
  Started h(1);
  h.game.Board = BoardFrom("12 . . . . .");
  h.game.SaiX = 1;
  h.game.SaiY = 11;
  h.game.Timer1Timer();
  ASSERT_TRUE(h.game.Timer3.Enabled());
  h.game.Button1Click();
  const game::DieState first = h.game.SaiSai.Tag;
  // 999 ms is just under the started game's 1000 ms fall interval, so no tick moves the new die
  // from row 0, and nothing left of the old clearing changes its state.
  h.clock.advance(999);
  EXPECT_FALSE(h.game.Timer3.Enabled());
  EXPECT_EQ(h.game.SaiSai.Tag, first);
  EXPECT_EQ(h.game.SaiY, 0);
}

TEST(Flow, StacksOverSeveralGapsSettleInAsManyTicksAsTheLongestFall) {
  Started h(1);
  // -1 marks that no die is in the well, and with Timer1 and Timer2 off, only Timer3Timer moves
  // anything.
  h.game.SaiX = h.game.SaiY = -1;
  h.game.Timer1.setEnabled(false);
  h.game.Timer2.setEnabled(false);
  // Seven lines put 13 at row 5, 14 at row 6, 15 at row 8 and 16 at row 11 in column 0. Settled,
  // they fill rows 8 to 11, so 13 and 14 fall three rows and 15 falls two, one row a tick.
  h.game.Board = BoardFrom(
      "13 . . . . .\n"
      "14 . . . . .\n"
      ". . . . . .\n"
      "15 . . . . .\n"
      ". . . . . .\n"
      ". . . . . .\n"
      "16 . . . . .");
  for (int tick = 1; tick <= 3; ++tick) {
    h.game.Timer3Timer();
    EXPECT_TRUE(h.game.Timer3.Enabled()) << tick;
  }
  EXPECT_EQ(h.game.Board, BoardFrom("13 . . . . .\n14 . . . . .\n15 . . . . .\n16 . . . . ."))
      << h.game.Board;
  h.game.Timer3Timer();  // nothing moves: the search finds nothing and the next die enters
  EXPECT_EQ(h.game.SaiX, 3);
  EXPECT_FALSE(h.game.Timer3.Enabled());
}

TEST(Flow, GameOverSavesThenRanksThenRedraws) {
  struct Hooks : game::PlayerHooks {
    std::vector<std::string> calls;
    game::Game* g = nullptr;
    // Records the file, the best score and whether GameOverFlag is already set at the moment of
    // saving.
    int32_t SaveAtGameOver(const std::string& file, int32_t best) override {
      calls.push_back("save " + file + " " + std::to_string(best) +
                      " over=" + std::to_string(g->GameOverFlag));
      return best;
    }
    void ComputeRanking() override { calls.push_back("rank"); }
  } hooks;
  Started h(0);
  hooks.g = &h.game;
  h.game.setPlayerHooks(&hooks);
  h.game.GamerNameLabel.setCaption("ami");
  h.game.TokutenLabel.Tag = 900;
  h.game.SaiX = 3;
  h.game.SaiY = 0;
  // The die below the new die at row 0 stops it in the top row, which ends the game on the next
  // Timer1 tick.
  h.game.Board.set(3, 1, 12);
  h.resetCopies();
  h.game.Timer1Timer();
  // The save gets the player's name plus .MBP and the score 900, after GameOverFlag is set, and
  // the ranking comes after the save.
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"save ami.MBP 900 over=1", "rank"}));
  EXPECT_EQ(h.well.at(3, 0), 11);  // marked look of face 1
  // 72 copies are the 6 by 12 cells of the well, each redrawn once.
  EXPECT_EQ(h.well.copies(), 72);
}

TEST(Flow, BeforeTheFirstGameThePaintShowsAnEmptyWellAndBlankPreviews) {
  HeadlessGame h(1);
  // Paints before any Button1Click: every well cell gets value 0, and each preview box gets 2 at
  // (1,1) and never draws at (0,0).
  h.game.FormPaint();
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 12; ++y) EXPECT_EQ(h.well.at(x, y), 0);
  for (auto* box : {&h.saiSai, &h.saiSub}) {
    EXPECT_EQ(box->at(1, 1), 2);
    EXPECT_EQ(box->at(0, 0), platform::RecordingCanvas::kNeverDrawn);
  }
  EXPECT_EQ(h.game.TokutenLabel.Caption(), "0");
  EXPECT_EQ(h.game.SaiSpeedTimeLabel.Caption(), "0");
}

TEST(Flow, NewDiesShowFaceOneOneTimeInFiveAndEveryOtherStateOneTimeInTwentyFive) {
  HeadlessGame h(2024);
  std::array<int, 21> count{};
  // 210000 draws expect 42000 of state 0 and 8400 of each of states 1 to 20; 0.20 plus twenty
  // times 0.04 makes 1, so the ranges cover every draw.
  constexpr int kDraws = 210000;
  for (int i = 0; i < kDraws; ++i) {
    const game::DieState s = h.game.RandomDieState();
    ASSERT_GE(s, 0);
    ASSERT_LE(s, 20);
    ++count[static_cast<size_t>(s)];
  }
  EXPECT_NEAR(count[0] / double(kDraws), 0.20, 0.005);
  for (int s = 1; s <= 20; ++s)
    EXPECT_NEAR(count[static_cast<size_t>(s)] / double(kDraws), 0.04, 0.003) << s;
}
