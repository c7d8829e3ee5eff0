#include <gtest/gtest.h>

#include "tools/sim/RandomPlay.h"

using mabeluta::sim::HeadlessGame;
using mabeluta::sim::RandomPlayer;

// A short soak: whole games of random play on several seeds, every promise of the rules
// checked after every key and every tick. The long soak is a benchmark.
TEST(Soak, RandomGamesKeepEveryInvariant) {
  int64_t specialDice = 0;
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    HeadlessGame h(seed * 7919u);
    RandomPlayer player(h, seed);
    player.playGames(25);
    ASSERT_FALSE(player.violation())
        << "seed " << seed << ": " << *player.violation() << h.game.Board;
    EXPECT_EQ(player.stats().games, 25);
    EXPECT_GT(player.stats().landings, 25 * 5);
    specialDice += player.stats().specialDice;
  }
  EXPECT_GT(specialDice, 0) << "the soak never reached the special die";
}
