/*
 * Tests Ranking, which reads each listed player file through the store and fills a grid, parallel
 * name and score lists, and labels. The fixture labels hold the player's best (top, read through
 * Tag), the overall best name and score, and the player's rank (lanking). Each ComputeRanking
 * reads top.Tag, writes the other labels and calls onChanged. script::GridLines renders the filled
 * grid rows as "rank name score" text for comparison.
 */
#include "players/Ranking.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Label.h"
#include "player_dir.h"
#include "players/PlayerScript.h"

namespace mabeluta::players {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class RankingTest : public testing::PlayerDirTest {
 protected:
  platform::Label top{"0"}, allTopName{""}, allTopPoint{"0"}, lanking{"0"};
  // Declared after the labels and built after the base fixture's store, so every reference Ranking
  // takes already exists.
  Ranking ranking{store, {top, allTopName, allTopPoint, lanking}};

  Lines grid() const { return script::GridLines(ranking); }
  void expectOverallBest(const std::string& name, int32_t score) const {
    EXPECT_EQ(allTopName.Caption(), name);
    EXPECT_EQ(allTopPoint.Tag, score);
    EXPECT_EQ(allTopPoint.Caption(), std::to_string(score));
  }
  void expectRank(int32_t rank) const {
    EXPECT_EQ(lanking.Tag, rank);
    EXPECT_EQ(lanking.Caption(), std::to_string(rank));
  }
};

// Cell takes column then row; row 0 holds headers, column 0 holds row numbers up to kGridRows - 1,
// and any cell outside the grid reads as empty.
TEST_F(RankingTest, ConstructorWritesHeaderAndRowNumbersOnly) {
  EXPECT_EQ(ranking.Cell(0, 0), "順位");
  EXPECT_EQ(ranking.Cell(1, 0), "プレイヤー名");
  EXPECT_EQ(ranking.Cell(2, 0), "得点");
  for (int row = 1; row < Ranking::kGridRows; ++row) {
    ASSERT_EQ(ranking.Cell(0, row), std::to_string(row));
    ASSERT_EQ(ranking.Cell(1, row), "");
    ASSERT_EQ(ranking.Cell(2, row), "");
  }
  EXPECT_EQ(ranking.Cell(0, Ranking::kGridRows), "");
  EXPECT_EQ(ranking.Cell(3, 1), "");
  EXPECT_EQ(ranking.Cell(-1, -1), "");
}

// Rank counts scores strictly above top.Tag: only ken's 800 beats 500, so the rank is 2 even
// though ami also has 500.
TEST_F(RankingTest, ThreePlayersExample) {
  add("ami", 500);
  add("ken", 800);
  add("yui", 500);
  top.Tag = 500;
  int changes = 0;
  ranking.onChanged = [&] { ++changes; };
  ranking.ComputeRanking();
  EXPECT_EQ(grid(), (Lines{"1 ken 800", "2 ami 500", "3 yui 500"}));
  EXPECT_EQ(ranking.NameListBox, (Lines{"ken", "ami", "yui"}));
  EXPECT_EQ(ranking.TokutenListBox, (Lines{"800", "500", "500"}));
  expectRank(2);
  expectOverallBest("ken", 800);
  EXPECT_EQ(changes, 1);
}

TEST_F(RankingTest, RankIsOnePlusTheNumberOfStrictlyGreaterScores) {
  add("a", 300);
  add("b", 300);
  add("c", 100);
  add("d", 500);
  // With scores 500, 300, 300 and 100, a best of 300 is beaten only by 500, giving 2, and 0 is
  // beaten by all four, giving 5.
  const std::pair<int32_t, int32_t> bestToRank[] = {{600, 1}, {500, 1}, {300, 2}, {100, 4}, {0, 5}};
  for (const auto& [best, rank] : bestToRank) {
    top.Tag = best;
    ranking.ComputeRanking();
    EXPECT_EQ(lanking.Tag, rank) << "best " << best;
  }
  EXPECT_EQ(grid(), (Lines{"1 d 500", "2 a 300", "3 b 300", "4 c 100"}));
}

// Ties keep the case-ignoring listing order al, Bob, carl, not the order the files were added.
TEST_F(RankingTest, EqualScoresKeepFileOrderIgnoringCase) {
  add("Bob", 300);
  add("al", 300);
  add("carl", 300);
  add("Dee", 400);
  ranking.ComputeRanking();
  EXPECT_EQ(grid(), (Lines{"1 Dee 400", "2 al 300", "3 Bob 300", "4 carl 300"}));
}

// amy and Zoe tie at 900 and Zoe is read later, so she is shown; the overall best then survives
// runs that no longer see either file, until bob's 900, a tie, replaces it.
TEST_F(RankingTest, OverallBestIsARunningMaximumWithTiesToTheFileReadLast) {
  add("amy", 900);
  add("Zoe", 900);  // sorts after amy when case is ignored
  add("cat", 100);
  ranking.ComputeRanking();
  expectOverallBest("Zoe", 900);

  fs::remove(pathOf("Zoe.MBP"));
  fs::remove(pathOf("amy.MBP"));
  ranking.ComputeRanking();
  EXPECT_EQ(grid(), (Lines{"1 cat 100"}));  // rows 2 and 3 emptied
  expectOverallBest("Zoe", 900);

  add("bob", 900);
  ranking.ComputeRanking();
  expectOverallBest("bob", 900);
}

// Scores 1 to 505 fill the grid from 505 down to 7 in its 499 rows, while NameListBox keeps all
// players and a best of 0 ranks behind all 505.
TEST_F(RankingTest, GridShowsThe499BestWhileTheRankCountsEveryFile) {
  constexpr int kPlayers = 505;
  for (int i = 0; i < kPlayers; ++i) {
    char name[8];
    // "p%03d" gives four characters up to p504, which fit in name with the terminating zero.
    std::snprintf(name, sizeof name, "p%03d", i);
    add(name, i + 1);
  }
  top.Tag = 0;
  ranking.ComputeRanking();
  EXPECT_EQ(ranking.NameListBox.size(), size_t{kPlayers});
  const Lines lines = grid();
  ASSERT_EQ(lines.size(), 499u);
  EXPECT_EQ(lines.front(), "1 p504 505");
  EXPECT_EQ(lines.back(), "499 p006 7");
  expectRank(kPlayers + 1);
  expectOverallBest("p504", 505);
}

// Each other file fails a different check: a changed byte, 86 bytes, a valid file under another
// name, and 87 bytes of junk; only ami remains, ranked against a best of 0.
TEST_F(RankingTest, InvalidFilesTakeNoPart) {
  add("ami", 500);
  add("ken", 800);
  std::string changed = bytesOf("ken.MBP");
  changed[10] ^= 0x01;
  setBytes("ken.MBP", changed);
  add("yui", 900);
  setBytes("yui.MBP", bytesOf("yui.MBP").substr(0, 86));
  add("bob", 700);
  fs::rename(pathOf("bob.MBP"), pathOf("zed.MBP"));
  setBytes("junk.MBP", std::string(87, 'j'));
  ranking.ComputeRanking();
  EXPECT_EQ(grid(), (Lines{"1 ami 500"}));
  expectRank(2);
  expectOverallBest("ami", 500);
}

// Row numbers stay while names and scores are cleared; with nothing valid the rank is 1, and the
// overall best from the earlier run is kept.
TEST_F(RankingTest, NoValidFilesEmptiesTheGridAndKeepsTheOverallBest) {
  add("ami", 500);
  ranking.ComputeRanking();
  fs::remove(pathOf("ami.MBP"));
  setBytes("junk.MBP", "short");
  top.Tag = 10;
  ranking.ComputeRanking();
  EXPECT_EQ(grid(), Lines{});
  EXPECT_TRUE(ranking.NameListBox.empty());
  EXPECT_EQ(ranking.Cell(0, 1), "1");
  expectRank(1);
  expectOverallBest("ami", 500);
}

// Scores are multiples of 100 from 0 to 500, so ties are common among the 200 files; the walk
// below is a stable descending sort of the listing, which both lists must equal.
TEST_F(RankingTest, OrderMatchesInsertingEachEntryAfterItsEqualScores) {
  platform::Random scores(99);
  for (int i = 0; i < 200; ++i) add("n" + std::to_string(i), scores.next() % 6 * 100);
  ranking.ComputeRanking();

  // The plain walk: insert before the first strictly smaller score, in reading order.
  Lines names, points;
  for (const std::string& fileName : store.ListPlayerFiles()) {
    const int32_t score = store.ReadPlayerFile(fileName).bestScore;
    size_t at = 0;
    while (at < points.size() && std::stoi(points[at]) >= score) ++at;
    names.insert(names.begin() + static_cast<std::ptrdiff_t>(at), NameOfFile(fileName));
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), std::to_string(score));
  }
  EXPECT_EQ(ranking.NameListBox, names);
  EXPECT_EQ(ranking.TokutenListBox, points);
}

}  // namespace
}  // namespace mabeluta::players
