#include <gtest/gtest.h>

#include <string>

#include "game/Tables.h"
#include "tests/game/BoardText.h"
#include "tools/sim/HeadlessGame.h"

using mabeluta::game::Board;
using mabeluta::sim::HeadlessGame;
using mabeluta::testing_support::BoardFrom;

namespace {

struct Case {
  const char* name;
  const char* before;  // bottom rows of the well
  int value;
  const char* after;  // the well after the search; empty: unchanged
};

// Each case is the bottom of the well, as few rows as it needs.
const Case kCases[] = {
    {"TwoTwosSideBySide", "12 22 . . . .", 2, "112 122 . . . ."},
    {"OneTwoAlone", "12 13 . . . .", 0, ""},
    {"LShapedFiveFives",
     "15 . . . . .\n"
     "15 . . . . .\n"
     "15 . . . . .\n"
     "15 15 . . . .",
     5,
     "115 . . . . .\n"
     "115 . . . . .\n"
     "115 . . . . .\n"
     "115 115 . . . ."},
    {"FourFivesDoNotClear", "15 15 15 15 . .", 0, ""},
    {"SixesTouchingAtACornerAreTwoGroups",
     ". . . 16 26 16\n"
     "16 26 16 . . .",
     0, ""},
    {"SevenSixesScoreTwelve", "16 26 16 26 16 26\n. . . . . 16", 12,
     "116 126 116 126 116 126\n. . . . . 116"},
    {"ThreeSeparateGroupsOfThreeThrees", "13 13 13 14 . .\n14 14 14 13 23 13\n13 13 23 . . .", 9,
     "113 113 113 14 . .\n14 14 14 113 123 113\n113 113 123 . . ."},
    {"FaceOneBetweenClearingDiceIsSweptAway", "12 11 12 . . .\n12 . 12 . . .", 4,
     "112 111 112 . . .\n112 . 112 . . ."},
    {"FaceOneTouchingOnlyASweptFaceOneStays", "11 11 . . . .\n. 12 12 . . .", 2,
     "11 111 . . . .\n. 112 112 . . ."},
    {"FaceOnesNeverGroup", "11 11 11 11 11 11", 0, ""},
    {"NothingClearsLeavesEveryCode", "12 13 14 15 16 26\n13 12 15 14 26 16", 0, ""},
    // Codes in no table, as a scenario may put them in the well: a thousand or more would read
    // as a group number; they neither group nor are swept, and keep their codes.
    {"CodesOutsideTheTablesNeitherGroupNorAreSwept", "13 13 1003 2147483643 . .\n12 12 1011 -5 . .",
     2, "13 13 1003 2147483643 . .\n112 112 1011 -5 . ."},
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class GroupCheckCases : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(GroupCheckCases, ClearsExactlyTheGroupsThatAreLargeEnough) {
  const Case& c = GetParam();
  HeadlessGame h(1);
  h.game.Board = BoardFrom(c.before);
  h.game.SaiSai.Tag = 1;
  EXPECT_EQ(h.game.GroupCheck(), c.value);
  const Board expected = BoardFrom(*c.after ? c.after : c.before);
  EXPECT_EQ(h.game.Board, expected) << "actual:" << h.game.Board << "expected:" << expected;
}

INSTANTIATE_TEST_SUITE_P(Wells, GroupCheckCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) {
                           return std::string(param.param.name);
                         });

TEST(GroupCheck, SpecialDieMarksEveryDieWorthTwelveEach) {
  HeadlessGame h(1);
  h.game.Board = BoardFrom(
      "11 13 14 15 16 26\n"
      "12 22 14 15 16 26\n"
      "12 13 14 15 16 36\n");
  // Two more dice on their own make twenty.
  h.game.Board.set(0, 0, 11);
  h.game.Board.set(5, 0, 12);
  h.game.SaiSai.Tag = mabeluta::game::kSpecialDie;
  EXPECT_EQ(h.game.GroupCheck(), 240);
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 12; ++y)
      EXPECT_EQ(h.game.Board.at(x, y), h.game.Board.occupied(x, y) ? 136 : -1);
  EXPECT_EQ(h.game.Board.at(0, 0), 136);
}

TEST(GroupCheck, SpecialDieOnAnEmptyWellFindsNothing) {
  HeadlessGame h(1);
  h.game.SaiSai.Tag = mabeluta::game::kSpecialDie;
  EXPECT_EQ(h.game.GroupCheck(), 0);
}

// Thirty-six lone 2s in a checkerboard need more group numbers than a small fixed table has;
// the one real pair at the top must still clear.
TEST(GroupCheck, ManySeparateGroupsOfOneFaceStillClearTheRealGroup) {
  HeadlessGame h(1);
  auto& board = h.game.Board;
  for (int y = 1; y < 12; ++y)
    for (int x = 0; x < 6; ++x) board.set(x, y, (x + y) % 2 ? 12 : 13);
  board.set(0, 0, 12);
  board.set(1, 0, 12);
  // (0, 1) is a 2 too: the pair at the top is a group of three 2s with it.
  ASSERT_EQ(board.at(0, 1), 12);
  h.game.SaiSai.Tag = 1;
  EXPECT_EQ(h.game.GroupCheck(), 2 * 2);
  EXPECT_EQ(board.at(0, 0), 112);
  EXPECT_EQ(board.at(1, 0), 112);
  EXPECT_EQ(board.at(0, 1), 112);
  EXPECT_EQ(board.at(2, 1), 12);
}
