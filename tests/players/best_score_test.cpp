// The best score of a player whose games run side by side: the same name started twice, or
// on two machines sharing one player directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/MessageBoxes.h"
#include "player_dir.h"
#include "players/Ranking.h"
#include "players/StartMenu.h"
#include "tools/sim/HeadlessGame.h"

namespace mabeluta::players {
namespace {

using testing::PlayerDirTest;
using BestScoreTest = PlayerDirTest;

// The game-over save writes the larger of its own best and the best a valid file holds at that
// moment, always with the password it was given, and is written even when nothing was beaten.
TEST_F(BestScoreTest, GameOverSaveWritesTheLargerBestWithItsPassword) {
  struct Case {
    const char* title;
    std::optional<int32_t> stored;  // none: no file
    bool damaged;
    int32_t saved;
    int32_t best;
  };
  const Case cases[] = {
      {"a better best stored meanwhile", 800, false, 600, 800},
      {"a lower best stored", 500, false, 600, 600},
      {"the same best stored", 600, false, 600, 600},
      {"a damaged file with a better best", 800, true, 600, 600},
      {"no file yet", std::nullopt, false, 600, 600},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string name = "p" + std::to_string(n++);
    const std::string file = name + ".MBP";
    if (c.stored) add(name, *c.stored, "old");
    if (c.damaged) {
      std::string bytes = bytesOf(file);
      bytes[30] = static_cast<char>(bytes[30] + 1);
      setBytes(file, bytes);
    }
    EXPECT_EQ(store.SaveKeepingBest(file, c.saved, "login"), c.best);
    const PlayerData now = store.ReadPlayerFile(file);
    EXPECT_EQ(now.bestScore, c.best);
    EXPECT_EQ(now.password, "login");
  }
  // The lock file exists only while a save holds it.
  EXPECT_FALSE(std::filesystem::exists(dir / kSaveLockFileName));
}

// One program of the game, headless, over a player directory that other programs share.
struct Program : sim::HeadlessGame {
  platform::ScriptedMessageBoxes boxes;
  PlayerStore store;
  Ranking ranking{
      store, {game.TopPointLabel, game.AllTopNameLabel, game.AllTopPointLabel, game.LankingLabel}};
  StartMenu menu{store, ranking, boxes, game.GamerNameLabel, game.TopPointLabel};

  Program(const std::filesystem::path& dir, uint32_t seed)
      : HeadlessGame(seed), store(dir, random) {
    game.setPlayerHooks(&menu);
  }
  bool login(const std::string& name, const std::string& password) {
    menu.GamerNameText = name;
    menu.PaswrdEditText = password;
    return menu.Button1Click();
  }
  // Starts a game and ends it at once with `score`: the first die lands on a die below the
  // entry cell.
  void playTo(int32_t score) {
    game.Button1Click();
    game.Board.set(3, 1, 12);
    game.TokutenLabel.Tag = score;
    game.Timer1Timer();
  }
};

struct Ending {
  int program;  // 0 or 1
  int32_t score;
};

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << "game " << ending.program << " ends with " << ending.score;
}

class TwoGamesOfOnePlayer : public BestScoreTest,
                            public ::testing::WithParamInterface<std::vector<Ending>> {};

// ken's file holds 500; two games of ken's run at once and end one after the other. The file
// never loses the better score, and each game shows what the file holds when it ends.
TEST_P(TwoGamesOfOnePlayer, NeitherOrderLowersTheStoredBest) {
  add("ken", 500, "pw");
  add("ami", 700, "x");
  Program programs[] = {{dir, 1}, {dir, 2}};
  for (Program& p : programs) {
    ASSERT_TRUE(p.login("ken", "pw"));
    ASSERT_EQ(p.game.TopPointLabel.Tag, 500);
  }
  int32_t best = 500;
  for (const Ending& ending : GetParam()) {
    SCOPED_TRACE("game " + std::to_string(ending.program) + " ends with " +
                 std::to_string(ending.score));
    Program& p = programs[ending.program];
    p.playTo(ending.score);
    ASSERT_EQ(p.game.GameOverFlag, 1);
    best = std::max(best, ending.score);
    EXPECT_EQ(p.game.TopPointLabel.Tag, best);
    EXPECT_EQ(p.game.TopPointLabel.Caption(), std::to_string(best));
    const PlayerData stored = store.ReadPlayerFile("ken.MBP");
    EXPECT_EQ(stored.bestScore, best);
    EXPECT_EQ(stored.password, "pw");
    // The ranking that follows the save sees the stored best.
    EXPECT_EQ(p.ranking.Cell(2, 1), std::to_string(std::max(best, 700)));
    EXPECT_EQ(p.game.LankingLabel.Tag, best > 700 ? 1 : 2);
  }
}

INSTANTIATE_TEST_SUITE_P(BothOrders, TwoGamesOfOnePlayer,
                         ::testing::Values(std::vector<Ending>{{1, 800}, {0, 600}},
                                           std::vector<Ending>{{0, 600}, {1, 800}}),
                         [](const auto& param) {
                           return std::string(param.param[0].score == 800 ? "BetterGameEndsFirst"
                                                                          : "BetterGameEndsLast");
                         });

}  // namespace
}  // namespace mabeluta::players
