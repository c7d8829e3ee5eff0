#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Random.h"
#include "tools/sim/HeadlessGame.h"

namespace mabeluta::sim {

// What the rules promise at every moment; the first broken promise, or nothing.
std::optional<std::string> BrokenInvariant(const game::Game& game);

struct PlayStats {
  int64_t games = 0;
  int64_t landings = 0;
  int64_t specialDice = 0;
  int64_t events = 0;  // key presses, clicks and timer ticks
};

// Plays whole games at random: random keys of both layouts at random moments, all levels,
// now and then the special-die trick. Checks the invariants after every key and every tick.
class RandomPlayer {
 public:
  RandomPlayer(HeadlessGame& headless, uint32_t seed);

  // Plays until `games` games have ended; stops early at the first broken invariant.
  void playGames(int64_t games);

  const PlayStats& stats() const { return stats_; }
  const std::optional<std::string>& violation() const { return violation_; }

 private:
  void step();
  void press(char32_t key);
  void check();
  void trySpecialDie();
  int pick(int n) { return random_.next() % n; }

  HeadlessGame& h_;
  platform::Random random_;
  PlayStats stats_;
  std::optional<std::string> violation_;
  int32_t lastScore_ = 0;
};

}  // namespace mabeluta::sim
