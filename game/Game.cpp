/*
 * Runs the falling-dice game on timers that the platform layer calls back. Timer1 moves the die in
 * play down one row per tick and lands it. Timer2 slowly shortens the fall interval, which is kept
 * in SaiSpeedTimeLabel.Tag. Timer3 steps a clearing: stage digits rise, stage-3 cells vanish,
 * columns settle a row per tick, and GroupCheck is asked again for chains. SaiX and SaiY are -1
 * from a landing until EnterNextDie; keys, pause and a new game act on the same Board and Tags
 * while the timers run.
 */
#include "game/Game.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>

#include "game/Keys.h"
#include "game/Tables.h"
#include "gfx/Drawing.h"

namespace mabeluta::game {

namespace {

// Indexed by GameLebelRadioGroup's item. Each later item falls faster from the start and pays more
// per point: item 2 falls a row every 800 ms and pays 300.
constexpr std::array<Level, 3> kLevels{{{1500, 200, 100}, {1000, 200, 200}, {800, 100, 300}}};

// While a drop runs, Timer1 ticks every 10 ms; EnterNextDie puts the fall interval back.
constexpr int kDropInterval = 10;
// Timer2Timer stops shortening the fall interval here.
constexpr int kFastestFallInterval = 70;
// A clearing started by the special die shortens Timer2's interval by this much, so the fall
// speeds up more often.
constexpr int kSpecialDieTimer2Cut = 5;
// The most that one chain step adds to the fall interval.
constexpr int kChainSpeedCap = 35;

// The roll or turn of a rolling key.
Move MoveOf(DieAction action) {
  // Every action other than the four rolls becomes a turn; SaiKeyControl handles drop and the
  // sideways moves before calling this.
  switch (action) {
    case DieAction::RollLeft:
      return Move::RollLeft;
    case DieAction::RollRight:
      return Move::RollRight;
    case DieAction::RollUp:
      return Move::RollUp;
    case DieAction::RollDown:
      return Move::RollDown;
    default:
      return Move::Turn;
  }
}

// Score and fall interval are 32-bit; a sum that would wrap stays at the largest value instead.
int32_t SaturatingAdd(int32_t a, int64_t b) {
  // Summing in 64 bits cannot wrap. For example, INT32_MAX - 10 plus 100 gives INT32_MAX.
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

const Level& LevelOf(int itemIndex) {
  // An index of -1 reads level 0, and an index of 5 reads level 2.
  return kLevels[static_cast<size_t>(std::clamp(itemIndex, 0, 2))];
}

Game::Game(platform::Canvas& well, platform::Canvas& saiSai, platform::Canvas& saiSub,
           platform::Random& random, platform::Shell& shell)
    : PaintBox1("PaintBox1", well),
      SaiSai("SaiSai", saiSai),
      SaiSub("SaiSub", saiSub),
      random_(random),
      shell_(shell) {
  SaiSai.Tag = kNoDie;
  SaiSub.Tag = kNoDie;
  // Copying is deleted, and with it the move, so the captured this stays valid for the life of the
  // timers.
  Timer1.OnTimer = [this] { Timer1Timer(); };
  Timer2.OnTimer = [this] { Timer2Timer(); };
  Timer3.OnTimer = [this] { Timer3Timer(); };
}

void Game::RedrawAll() {
  gfx::RedrawAll({Board, SaiX, SaiY, *PaintBox1.canvas, SaiSai, SaiSub, SaiSpeedTimeLabel,
                  TokutenLabel});
}

void Game::KeyPress(char32_t key) {
  // The pause key toggles and returns, so it never reaches SaiKeyControl.
  if (IsPauseKey(key)) {
    if (Paused == 1)
      Resume();
    else
      Pause();
    return;
  }
  if (Paused == 1) return;
  SaiKeyControl(key);
}

void Game::Pause() {
  // Pause does nothing after a game is over or while already paused.
  if (GameOverFlag == 1 || Paused == 1) return;
  Paused = 1;
  HoldTimers(true);
  DrawCovered();
  shell_.ShowPaused(true);
}

void Game::Resume() {
  // The redraw comes before the timers are released, so the first tick after a pause draws over
  // the real well.
  if (Paused == 0) return;
  Paused = 0;
  shell_.ShowPaused(false);
  RedrawAll();
  HoldTimers(false);
}

void Game::HoldTimers(bool held) {
  for (platform::Timer* timer : {&Timer1, &Timer2, &Timer3}) timer->setHeld(held);
}

// What a paused game shows: the background in every cell and blank previews, so that nobody
// studies the well while the clock stands still.
void Game::DrawCovered() {
  for (int x = 0; x < kColumns; ++x)
    for (int y = 0; y < kRows; ++y) gfx::EraseCell(*PaintBox1.canvas, x, y);
  gfx::DrawPreview(SaiSai, kNoDie);
  gfx::DrawPreview(SaiSub, kNoDie);
}

void Game::FormPaint() {
  if (Paused == 1)
    DrawCovered();
  else
    RedrawAll();
}

void Game::SaiKeyControl(char32_t key) {
  // DropFlag stays 1 from a drop until EnterNextDie, so keys do nothing during a drop.
  if (GameOverFlag == 1 || DropFlag == 1) return;
  const std::optional<DieAction> action = ActionOf(key, KeyTypeRadioGroup.ItemIndex);
  // False from a landing until EnterNextDie, that is, while a clearing runs.
  const bool dieFalls = SaiX != -1 && SaiY != -1;
  // Timer2 stops so that the fall interval does not shrink during the fast drop.
  if (action == DieAction::Drop) {
    DropFlag = 1;
    Timer2.setEnabled(false);
    Timer1.setInterval(kDropInterval);
    return;
  }
  if (action == DieAction::MoveLeft || action == DieAction::MoveRight) {
    // While a clearing runs no die falls, and there is nothing to move.
    if (!dieFalls) return;
    const bool left = action == DieAction::MoveLeft;
    // A push against a wall does not move the die; it counts toward the trick instead.
    if (SaiX == (left ? 0 : kColumns - 1)) {
      ++(left ? LeftEdgeCount : RightEdgeCount);
      TrickCheck();
      return;
    }
    const int target = SaiX + (left ? -1 : 1);
    if (Board.occupied(target, SaiY)) return;
    gfx::EraseCell(*PaintBox1.canvas, SaiX, SaiY);
    SaiX = target;
  } else if (action) {
    // A roll changes the preview even during a clearing; only the drawing in the well waits for a
    // falling die.
    SaiSai.Tag = Roll(SaiSai.Tag, MoveOf(*action));
  }
  gfx::DrawPreview(SaiSai, SaiSai.Tag);
  if (dieFalls) gfx::DrawDie(*PaintBox1.canvas, SaiSai.Tag, SaiX, SaiY);
}

void Game::TrickCheck() {
  // All three must match exactly: a fourth push against the right wall spoils the trick until the
  // next landing resets the counts.
  if (RightEdgeCount != kTrickRightWallCount || LeftEdgeCount != kTrickLeftWallCount ||
      LandCount != SpecialDieLimit)
    return;
  SaiSai.Tag = kSpecialDie;
  gfx::DrawPreview(SaiSai, kSpecialDie);
  // After each use the trick needs two more landings: 18, then 20, then 22.
  SpecialDieLimit += 2;
  gfx::DrawDie(*PaintBox1.canvas, kSpecialDie, SaiX, SaiY);
}

void Game::ResetGame() {
  for (int x = 0; x < kColumns; ++x)
    for (int y = 0; y < kRows; ++y) gfx::EraseCell(*PaintBox1.canvas, x, y);
  Board.Clear();
  TokutenLabel.Tag = 0;
  TokutenLabel.setCaption("0");
  SaiSpeedTimeLabel.Tag = 0;
  SaiSpeedTimeLabel.setCaption("0");
  DropFlag = 0;
  ClearTotal = 0;
  ChainStep = 0;
  // Stays 1 so that keys are ignored; Button1Click clears it once the first die is set up.
  GameOverFlag = 1;
  SaiX = -1;
  SaiY = -1;
  SaiSai.Tag = kNoDie;
  SaiSub.Tag = kNoDie;
  SpecialDieLimit = 18;
  LandCount = 0;
  RightEdgeCount = 0;
  LeftEdgeCount = 0;
}

DieState Game::RandomDieState() {
  // A value of 57 becomes 37 and then 17, which is the state. A value of 95 is still 35 after
  // three cuts, so it gives kFaceOneUp.
  int r = random_.next() % 100;
  for (int i = 0; i < 3; ++i)
    if (r > 20) r -= 20;
  return r > 20 ? kFaceOneUp : r;
}

void Game::Button1Click() {
  // All timers stop first, so no tick of the old game runs during the reset.
  Timer1.setEnabled(false);
  Timer2.setEnabled(false);
  // A clearing left over from the abandoned game must not hand the new game a die.
  Timer3.setEnabled(false);
  // A new game is never paused; the timers start afresh below.
  if (Paused == 1) {
    Paused = 0;
    HoldTimers(false);
    shell_.ShowPaused(false);
  }
  ResetGame();
  const Level& level = LevelOf(GameLebelRadioGroup.ItemIndex);
  SaiSpeedTimeLabel.Tag = level.fallInterval;
  SaiSpeedTimeLabel.setCaption(std::to_string(level.fallInterval));
  Timer1.setInterval(level.fallInterval);
  Timer2.setInterval(level.timer2Interval);
  SaiX = kEntryColumn;
  SaiY = kEntryRow;
  SaiSai.Tag = RandomDieState();
  SaiSub.Tag = RandomDieState();
  gfx::DrawPreview(SaiSai, SaiSai.Tag);
  gfx::DrawPreview(SaiSub, SaiSub.Tag);
  gfx::DrawDie(*PaintBox1.canvas, SaiSai.Tag, kEntryColumn, kEntryRow);
  shell_.FocusStartButton();
  GameOverFlag = 0;
  Timer1.setEnabled(true);
  Timer2.setEnabled(true);
}

void Game::Timer1Timer() {
  if (SaiX == -1 || SaiY == -1) return;  // no die falls: nothing to move
  // The spare row below reads as empty, so the bottom is found by row number, not by occupancy.
  if (SaiY < kRows - 1 && !Board.occupied(SaiX, SaiY + 1)) {
    gfx::EraseCell(*PaintBox1.canvas, SaiX, SaiY);
    ++SaiY;
    gfx::DrawDie(*PaintBox1.canvas, SaiSai.Tag, SaiX, SaiY);
    return;
  }

  Timer1.setEnabled(false);
  Timer2.setEnabled(false);
  Board.set(SaiX, SaiY, LandingCode(SaiSai.Tag));
  // A die that lands in the entry cell could not fall at all, and the game ends.
  if (SaiX == kEntryColumn && SaiY == kEntryRow) {
    GameOver();
    return;
  }
  const bool special = SaiSai.Tag == kSpecialDie;
  ++LandCount;
  // The special die restarts the landing count. With a limit of 18, the 19th landing also wraps
  // the count to 0, so the trick chance comes round again.
  if (special) LandCount = 0;
  if (LandCount > SpecialDieLimit) LandCount = 0;
  RightEdgeCount = 0;
  LeftEdgeCount = 0;
  SaiX = -1;
  SaiY = -1;
  const int32_t v = GroupCheck();
  ClearTotal = v;
  if (v > 0) {
    // For example, v = 5 at level 1 adds 5 * 200 = 1000 points.
    TokutenLabel.Tag =
        SaturatingAdd(TokutenLabel.Tag, int64_t{v} * LevelOf(GameLebelRadioGroup.ItemIndex).multiplier);
    // Clearing lengthens the fall interval, so the next die falls more slowly.
    SaiSpeedTimeLabel.Tag = SaturatingAdd(SaiSpeedTimeLabel.Tag, v);
    if (special) Timer2.setInterval(Timer2.Interval() - kSpecialDieTimer2Cut);
    ChainStep = 1;
    RedrawAll();
    // The die waits while Timer3 runs the clearing; Timer3 calls EnterNextDie when it finishes.
    Timer3.setEnabled(true);
  } else {
    EnterNextDie();
  }
}

void Game::GameOver() {
  for (int x = 0; x < kColumns; ++x)
    for (int y = 0; y < kRows; ++y)
      if (Board.occupied(x, y)) Board.set(x, y, Board.at(x, y) % 100 + 100);
  SaiX = -1;
  SaiY = -1;
  GameOverFlag = 1;
  if (TokutenLabel.Tag > TopPointLabel.Tag) {
    TopPointLabel.Tag = TokutenLabel.Tag;
    TopPointLabel.setCaption(std::to_string(TopPointLabel.Tag));
  }
  if (hooks_) {
    // Another game of this player may have stored a better score meanwhile: show that one.
    const int32_t stored =
        hooks_->SaveAtGameOver(GamerNameLabel.Caption() + ".MBP", TopPointLabel.Tag);
    if (stored > TopPointLabel.Tag) {
      TopPointLabel.Tag = stored;
      TopPointLabel.setCaption(std::to_string(stored));
    }
    // The ranking is worked out after the save, so it includes this score.
    hooks_->ComputeRanking();
  }
  RedrawAll();
}

void Game::EnterNextDie() {
  SaiX = kEntryColumn;
  SaiY = kEntryRow;
  // The preview die enters the well, and a new random die takes the preview.
  SaiSai.Tag = SaiSub.Tag;
  SaiSub.Tag = RandomDieState();
  gfx::DrawDie(*PaintBox1.canvas, SaiSai.Tag, kEntryColumn, kEntryRow);
  gfx::DrawPreview(SaiSai, SaiSai.Tag);
  gfx::DrawPreview(SaiSub, SaiSub.Tag);
  // The next die uses the fall interval as clearings and Timer2 have left it.
  Timer1.setInterval(SaiSpeedTimeLabel.Tag);
  Timer1.setEnabled(true);
  Timer2.setEnabled(true);
  DropFlag = 0;
}

void Game::Timer2Timer() {
  shell_.FocusStartButton();
  // An interval of 71 goes to 70 and then stays there.
  if (SaiSpeedTimeLabel.Tag > kFastestFallInterval) --SaiSpeedTimeLabel.Tag;
  SaiSpeedTimeLabel.setCaption(std::to_string(SaiSpeedTimeLabel.Tag));
  SaiSpeedTimeLabel.Repaint();
}

void Game::Timer3Timer() {
  // Each step is one shot; the step is re-armed only while work remains.
  Timer3.setEnabled(false);

  bool animated = false;
  for (int x = 0; x < kColumns; ++x)
    for (int y = 0; y < kRows; ++y) {
      const CellCode code = Board.at(x, y);
      // Cells that are not clearing are skipped. Stages go 1, 2, 3 and then the cell empties, so a
      // clearing cell lasts three ticks.
      if (code < 100) continue;
      Board.set(x, y, code < 300 ? code + 100 : kEmpty);
      animated = true;
    }
  if (animated) {
    RedrawAll();
    Timer3.setEnabled(true);
    return;
  }

  bool moved = false;
  // Scanning bottom-up shifts every cell above a gap down by exactly one row per tick.
  for (int x = 0; x < kColumns; ++x)
    for (int y = kRows - 1; y >= 1; --y)
      if (!Board.occupied(x, y) && Board.occupied(x, y - 1)) {
        Board.set(x, y, Board.at(x, y - 1));
        Board.set(x, y - 1, kEmpty);
        moved = true;
      }
  if (moved) {
    RedrawAll();
    Timer3.setEnabled(true);
    return;
  }

  // Once everything has settled, a new group is a chain.
  const int32_t v = GroupCheck();
  if (v == 0) {
    EnterNextDie();
    return;
  }
  ++ChainStep;
  ClearTotal = SaturatingAdd(ClearTotal, v);
  // A first clear of 4 followed by a chain clear of 6 gives a ClearTotal of 10 and a ChainStep of
  // 2, so a = 20.
  const int32_t a = SaturatingAdd(0, int64_t{ClearTotal} * ChainStep);
  TokutenLabel.Tag =
      SaturatingAdd(TokutenLabel.Tag, int64_t{a} * LevelOf(GameLebelRadioGroup.ItemIndex).multiplier);
  // With a = 20 the fall interval grows by 20 ms; 35 ms is the most a single step adds.
  SaiSpeedTimeLabel.Tag = SaturatingAdd(SaiSpeedTimeLabel.Tag, std::min(a, kChainSpeedCap));
  if (Timer2.Interval() > 100) {
    // Each threshold passed cuts 1 ms, so a = 600 cuts 2 ms.
    const int cut = (a > 100) + (a > 500) + (a > 1000) + (a > 2000);
    Timer2.setInterval(Timer2.Interval() - cut);
  }
  RedrawAll();
  Timer3.setEnabled(true);
}

}  // namespace mabeluta::game
