/*
 * Drives a headless game at random and checks the game's rules after every event. RandomPlayer
 * wraps each timer's handler so that every tick is counted, landings are recorded and check runs
 * afterwards. press and the start clicks in step also call check. check applies BrokenInvariant
 * plus one rule of its own, that the score never falls during a game, and keeps only the first
 * violation. playGames repeats step until enough games have ended or a violation is found.
 */
#include "tools/sim/RandomPlay.h"

#include <array>

#include "game/Tables.h"

namespace mabeluta::sim {

namespace {

// Counts dice in the visible well only; BrokenInvariant checks the spare column and row
// separately.
int Occupied(const game::Board& board) {
  int n = 0;
  for (int x = 0; x < game::kColumns; ++x)
    for (int y = 0; y < game::kRows; ++y) n += board.occupied(x, y);
  return n;
}

}  // namespace

std::optional<std::string> BrokenInvariant(const game::Game& g) {
  // A running Timer3 is taken to mean a clearing is under way.
  const bool clearing = g.Timer3.Enabled();
  for (int x = 0; x < game::kColumns; ++x)
    for (int y = 0; y < game::kRows; ++y) {
      const game::CellCode c = g.Board.at(x, y);
      // Codes of 1000 and above may never stay in the well, and codes of 100 and above are allowed
      // only during a clearing or after game over.
      if (c >= 1000) return "a group number was left in the well";
      if (c >= 100 && !clearing && g.GameOverFlag == 0) return "a marked die outside a clearing";
    }
  // The spare column is x = kColumns and the spare row is y = kRows; both loops take in their
  // shared corner, and both must stay empty.
  for (int y = 0; y <= game::kRows; ++y)
    if (g.Board.occupied(game::kColumns, y)) return "a die in the spare column";
  for (int x = 0; x <= game::kColumns; ++x)
    if (g.Board.occupied(x, game::kRows)) return "a die in the spare row";
  for (const platform::Timer* t : {&g.Timer1, &g.Timer2, &g.Timer3})
    if (t->Interval() < 1) return t->name() + " below 1 ms";
  if (g.GameOverFlag == 1) {
    if (g.Timer1.Enabled() || g.Timer2.Enabled() || g.Timer3.Enabled())
      return "a timer runs with no game";
    return std::nullopt;
  }
  // SaiX of -1 means no die is falling; while a game runs, exactly one of falling and clearing
  // must hold.
  const bool falling = g.SaiX != -1;
  if (falling == clearing) return "falling and clearing at once, or neither";
  if (falling) {
    if (g.SaiX < 0 || g.SaiX >= game::kColumns || g.SaiY < 0 || g.SaiY >= game::kRows)
      return "the falling die is outside the well";
    if (g.Board.occupied(g.SaiX, g.SaiY)) return "the falling die is inside a die";
    if (!g.Timer1.Enabled()) return "a die falls without Timer1";
    // Timer2 must run exactly when DropFlag is not 1.
    if (g.Timer2.Enabled() == (g.DropFlag == 1))
      return "Timer2 runs during a drop or stops without one";
  } else if (g.Timer1.Enabled() || g.Timer2.Enabled()) {
    return "Timer1 or Timer2 runs during a clearing";
  }
  if (g.SaiSpeedTimeLabel.Tag < 70) return "fall interval below 70 ms";
  const int32_t state = g.SaiSai.Tag;
  // A die state is 0 through 20, or kSpecialDie.
  if (state < 0 || (state > 20 && state != game::kSpecialDie)) return "no die state in SaiSai";
  return std::nullopt;
}

RandomPlayer::RandomPlayer(HeadlessGame& headless, uint32_t seed) : h_(headless), random_(seed) {
  auto& g = h_.game;
  // Check after every tick; a Timer1 tick that leaves one more die in the well is a landing.
  auto wrap = [this](platform::Timer& timer, bool countsLandings) {
    // The existing handler is copied into the new one, so the wrap runs the game's tick first and
    // then adds its checks.
    auto inner = timer.OnTimer;
    timer.OnTimer = [this, inner, countsLandings] {
      const int before = Occupied(h_.game.Board);
      // This is read before the tick, because the tick that lands a die may load the next die into
      // SaiSai.
      const bool special = h_.game.SaiSai.Tag == game::kSpecialDie;
      inner();
      ++stats_.events;
      if (countsLandings && Occupied(h_.game.Board) > before) {
        ++stats_.landings;
        stats_.specialDice += special;
      }
      check();
    };
  };
  wrap(g.Timer1, true);
  wrap(g.Timer2, false);
  wrap(g.Timer3, false);
}

void RandomPlayer::check() {
  // Only the first violation is kept; later checks change nothing.
  if (violation_) return;
  if (auto broken = BrokenInvariant(h_.game)) {
    violation_ = *broken;
    return;
  }
  const auto& g = h_.game;
  if (g.GameOverFlag == 0 && g.TokutenLabel.Tag < lastScore_) violation_ = "the score fell";
  // The score is tracked in every state; the start clicks in step set it to 0 first, so a new game
  // is not compared with the previous game's score.
  lastScore_ = g.TokutenLabel.Tag;
}

void RandomPlayer::press(char32_t key) {
  h_.game.SaiKeyControl(key);
  ++stats_.events;
  check();
}

void RandomPlayer::trySpecialDie() {
  auto& g = h_.game;
  const bool b = g.KeyTypeRadioGroup.ItemIndex == 1;
  const char32_t left = b ? U'z' : U'1';
  const char32_t right = b ? U'c' : U'3';
  // Each loop is bounded, so a die that cannot move never loops for ever. The die goes to the
  // right wall and pushes against it kTrickRightWallCount more times, then does the same at the
  // left wall.
  for (int i = 0; i < game::kColumns && g.SaiX != game::kColumns - 1; ++i) press(right);
  for (int i = 0; i < game::kTrickRightWallCount; ++i) press(right);
  for (int i = 0; i < game::kColumns && g.SaiX != 0; ++i) press(left);
  for (int i = 0; i < game::kTrickLeftWallCount; ++i) press(left);
}

void RandomPlayer::step() {
  auto& g = h_.game;
  if (g.GameOverFlag == 1) {
    // A finished game is restarted at once with a random level and layout.
    g.GameLebelRadioGroup.ItemIndex = pick(3);
    g.KeyTypeRadioGroup.ItemIndex = pick(2);
    g.Button1Click();
    lastScore_ = 0;
    ++stats_.events;
    check();
    return;
  }
  static constexpr std::array<char32_t, 20> kKeys{U'1', U'2', U'3', U'4', U'5', U'6', U'8',
                                                  U'a', U'd', U'w', U'x', U's', U'z', U'c',
                                                  U'X', U'A', U'S', U'q', U' ', U'0'};
  // Most dice are steered to a random column first, so that games last long enough to reach
  // clearings, chains and the special die.
  if (g.SaiX != -1 && g.SaiY == 0 && g.DropFlag == 0 && pick(10) < 8) {
    // Only a die in the top row that is not being dropped is steered, in 8 of 10 cases, with at
    // most 6 presses toward the target column.
    const bool b = g.KeyTypeRadioGroup.ItemIndex == 1;
    const int target = pick(game::kColumns);
    for (int i = 0; i < 6 && g.SaiX != target; ++i)
      press(g.SaiX < target ? (b ? U'c' : U'3') : (b ? U'z' : U'1'));
  }
  // Out of 1000: 450 press a random key, 540 wait 1 to 400 ms, 5 change the settings and 1
  // abandons the game. The last 4 try the trick, but only when the die due is the trick's die.
  const int roll = pick(1000);
  if (roll < 450) {
    press(kKeys[static_cast<size_t>(pick(static_cast<int>(kKeys.size())))]);
  } else if (roll < 990) {
    h_.clock.advance(1 + pick(400));
  } else if (roll < 995) {
    g.KeyTypeRadioGroup.ItemIndex = pick(2);
    g.GameLebelRadioGroup.ItemIndex = pick(3);
  } else if (roll < 996) {
    g.Button1Click();  // abandon the game now and then
    lastScore_ = 0;
    ++stats_.events;
    check();
  } else if (g.LandCount == g.SpecialDieLimit && g.SaiX != -1) {
    trySpecialDie();
  }
  // A die that is about to be the trick's die gets the trick more often than chance would.
  if (g.LandCount == g.SpecialDieLimit && g.SaiX != -1 && g.SaiY == 0 && pick(4) == 0)
    trySpecialDie();
}

void RandomPlayer::playGames(int64_t games) {
  // The target counts on from the games already played, so repeated calls add up.
  const int64_t target = stats_.games + games;
  bool running = h_.game.GameOverFlag == 0;
  while (stats_.games < target && !violation_) {
    step();
    const bool now = h_.game.GameOverFlag == 0;
    // A game is counted on the step where GameOverFlag turns from 0 to another value.
    if (running && !now) ++stats_.games;
    running = now;
  }
}

}  // namespace mabeluta::sim
