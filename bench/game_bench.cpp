// How fast the rules run: the group search on a full well, and whole games of random play.
#include <benchmark/benchmark.h>

#include "tools/sim/HeadlessGame.h"
#include "tools/sim/RandomPlay.h"

using mabeluta::sim::HeadlessGame;
using mabeluta::sim::RandomPlayer;

namespace {

// A full well in which nothing clears: the search visits and numbers every die.
void FillWithoutGroups(mabeluta::game::Board& board) {
  constexpr int kPattern[4][6] = {{12, 13, 14, 15, 16, 11},
                                  {14, 15, 16, 11, 12, 13},
                                  {16, 11, 12, 13, 14, 15},
                                  {13, 14, 15, 16, 11, 12}};
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 6; ++x) board.set(x, y, kPattern[y % 4][x]);
}

void BM_GroupCheckFullWellNothingClears(benchmark::State& state) {
  HeadlessGame h(1);
  FillWithoutGroups(h.game.Board);
  h.game.SaiSai.Tag = 1;
  for (auto _ : state) benchmark::DoNotOptimize(h.game.GroupCheck());
  state.counters["GroupCheck/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GroupCheckFullWellNothingClears);

// A full well of large groups: the search numbers, merges, scores and marks.
void BM_GroupCheckFullWellEverythingClears(benchmark::State& state) {
  HeadlessGame h(1);
  h.game.SaiSai.Tag = 1;
  for (auto _ : state) {
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 6; ++x) h.game.Board.set(x, y, 12 + (y / 2) % 5);
    benchmark::DoNotOptimize(h.game.GroupCheck());
  }
  state.counters["GroupCheck/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GroupCheckFullWellEverythingClears);

// Whole headless games of random play with every invariant checked: the long soak.
void BM_RandomGames(benchmark::State& state) {
  HeadlessGame h(12345);
  RandomPlayer player(h, 777);
  for (auto _ : state) {
    player.playGames(1);
    if (player.violation()) state.SkipWithError(player.violation()->c_str());
  }
  const auto& s = player.stats();
  state.counters["games/s"] =
      benchmark::Counter(static_cast<double>(s.games), benchmark::Counter::kIsRate);
  state.counters["landings/s"] =
      benchmark::Counter(static_cast<double>(s.landings), benchmark::Counter::kIsRate);
  state.counters["special_dice"] = static_cast<double>(s.specialDice);
}
BENCHMARK(BM_RandomGames)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
