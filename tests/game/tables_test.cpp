// The die's tables must be the physical die: these tests derive every roll, landing code and
// preview square from the face layout and hold the transcribed tables against it.
#include "game/Tables.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <set>

#include "gfx/Drawing.h"

using namespace mabeluta::game;
using mabeluta::gfx::CellPicture;
using mabeluta::gfx::FallingDiePicture;
using mabeluta::gfx::PreviewPictures;

namespace {

// The state with exactly these faces, 0 when face 1 is on top, nothing when no state has them.
std::optional<DieState> StateWith(const Faces& f) {
  // With face 1 on top there is just one state, whatever the sides show, so no side is compared.
  if (f.top == 1) return kFaceOneUp;
  // Scans states 1..20 and returns the first whose six faces all match.
  for (DieState s = 1; s <= 20; ++s) {
    const Faces g = *FacesOf(s);
    if (g.top == f.top && g.up == f.up && g.right == f.right && g.down == f.down &&
        g.left == f.left && g.bottom == f.bottom)
      return s;
  }
  // Reached when no state in 1..20 has these six faces.
  return std::nullopt;
}

// The faces after moving a real die. Each case lists the old faces in the order Faces takes them.
// Under RollLeft the old right face comes on top and the old top goes to the left, as the roll of
// state 2 in a later test shows.
Faces Physically(const Faces& f, Move move) {
  switch (move) {
    case Move::RollLeft:
      return {f.right, f.up, f.bottom, f.down, f.top, f.left};
    case Move::RollRight:
      return {f.left, f.up, f.top, f.down, f.bottom, f.right};
    case Move::RollUp:
      return {f.down, f.top, f.right, f.bottom, f.left, f.up};
    case Move::RollDown:
      return {f.up, f.bottom, f.right, f.top, f.left, f.down};
    case Move::Turn:
      return {f.top, f.left, f.up, f.right, f.down, f.bottom};
  }
  // Reached only for a Move value outside the five cases.
  return f;
}

// Every move, so each state is tried against all five.
constexpr std::array<Move, 5> kMoves{Move::RollLeft, Move::RollRight, Move::RollUp, Move::RollDown,
                                     Move::Turn};

// A direction in the die's frame; each component is -1, 0 or 1.
struct Vec {
  int x, y, z;
  friend bool operator==(const Vec&, const Vec&) = default;
};
// Right-handed cross product. For example, (0,0,1) x (0,1,0) gives (-1,0,0).
Vec Cross(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

// Face 1 on top is a single state of its own, so the other five top faces with four turns each
// make the twenty states.
TEST(DieStates, AreTheTwentyOrientationsOfOneRealDie) {
  std::set<std::array<int, 6>> seen;
  for (DieState s = 1; s <= 20; ++s) {
    const Faces f = *FacesOf(s);
    SCOPED_TRACE(s);
    // States come in blocks of four per top face: 1..4 show 2 on top, 5..8 show 3, and 17..20 show
    // 6, since (20 - 1) / 4 + 2 = 6.
    EXPECT_EQ(f.top, (s - 1) / 4 + 2);
    EXPECT_EQ(f.top + f.bottom, 7);
    EXPECT_EQ(f.up + f.down, 7);
    EXPECT_EQ(f.left + f.right, 7);
    // Faces 1, 2 and 3 run anticlockwise about their corner: position(1) x position(2) =
    // position(3), with x to the right, y up the screen and z out of the well.
    auto where = [&](int face) -> Vec {
      if (face == f.top) return {0, 0, 1};
      if (face == f.bottom) return {0, 0, -1};
      if (face == f.up) return {0, 1, 0};
      if (face == f.down) return {0, -1, 0};
      if (face == f.right) return {1, 0, 0};
      return {-1, 0, 0};
    };
    // Opposite faces summing to 7 also hold for a mirrored die; handedness tells the two apart.
    // With 1 on top, (0,0,1), and 2 up, (0,1,0), the cross product is (-1,0,0), so 3 must be on
    // the left.
    EXPECT_EQ(Cross(where(1), where(2)), where(3));
    seen.insert({f.top, f.up, f.right, f.down, f.left, f.bottom});
  }
  // Twenty distinct layouts, so no two states are the same orientation.
  EXPECT_EQ(seen.size(), 20u);
}

TEST(DieStates, RollsAndTurnsAreThePhysicalMoves) {
  for (DieState s = 1; s <= 20; ++s)
    for (Move m : kMoves) {
      SCOPED_TRACE(testing::Message() << "state " << s << " move " << static_cast<int>(m));
      // A move that brings face 1 on top must give kFaceOneUp, through StateWith's first branch.
      EXPECT_EQ(Roll(s, m), StateWith(Physically(*FacesOf(s), m)));
    }
}

TEST(DieStates, FaceOneUpAndTheSpecialDieNeverChange) {
  for (Move m : kMoves) {
    EXPECT_EQ(Roll(kFaceOneUp, m), kFaceOneUp);
    EXPECT_EQ(Roll(kSpecialDie, m), kSpecialDie);
  }
  EXPECT_EQ(Roll(1, Move::RollLeft), 5);
  EXPECT_EQ(Roll(5, Move::RollRight), 1);
  EXPECT_EQ(Roll(2, Move::RollLeft), 0);  // face 1 on the right side comes on top
}

TEST(DieStates, FourTurnsComeBackAndOppositeRollsUndoEachOther) {
  for (DieState s = 1; s <= 20; ++s) {
    DieState t = s;
    for (int i = 0; i < 4; ++i) t = Roll(t, Move::Turn);
    EXPECT_EQ(t, s);
    // A roll that reaches state 0 is skipped: every move keeps kFaceOneUp where it is, so from
    // there no roll can undo it.
    if (const DieState l = Roll(s, Move::RollLeft); l != 0) {
      EXPECT_EQ(Roll(l, Move::RollRight), s);
    }
    if (const DieState u = Roll(s, Move::RollUp); u != 0) {
      EXPECT_EQ(Roll(u, Move::RollDown), s);
    }
  }
}

TEST(DieStates, LandingCodeShowsTheTopFaceAndAlternatesVariantsWithEachTurn) {
  EXPECT_EQ(LandingCode(kFaceOneUp), 11);
  EXPECT_EQ(LandingCode(kSpecialDie), 36);
  EXPECT_EQ(LandingCode(kNoDie), kEmpty);
  EXPECT_EQ(LandingCode(21), kEmpty);
  for (DieState s = 1; s <= 20; ++s) {
    const CellCode code = LandingCode(s);
    EXPECT_EQ(FaceOf(code), FacesOf(s)->top);
    const int top = FacesOf(s)->top;
    // Faces 2, 3 and 6 each have two pictures, and a quarter turn swaps them; every other face
    // always lands as variant 1.
    if (top == 2 || top == 3 || top == 6)
      EXPECT_NE(VariantOf(code), VariantOf(LandingCode(Roll(s, Move::Turn)))) << s;
    else
      EXPECT_EQ(VariantOf(code), 1) << s;
  }
}

TEST(Pictures, FallingDieLooksLikeTheDieItLeaves) {
  for (DieState s : {0, 1, 2, 5, 6, 9, 13, 17, 18, 100})
    EXPECT_EQ(FallingDiePicture(s), CellPicture(LandingCode(s))) << s;
  // States outside the table have no falling picture.
  EXPECT_FALSE(FallingDiePicture(-1));
  EXPECT_FALSE(FallingDiePicture(21));
}

TEST(Pictures, CellTableCoversEveryCodeAndNothingElse) {
  struct Case {
    CellCode code;
    std::optional<int> picture;
  };
  // An empty cell, -1, has picture 0. Codes no table knows, such as 0, 17, 21, 400, 1012 and -2,
  // have none.
  const Case cases[] = {{-1, 0},   {11, 1},    {12, 3},   {22, 4},   {13, 5},   {23, 6},
                        {14, 7},   {15, 8},    {16, 9},   {26, 10},  {36, 38},  {111, 11},
                        {126, 19}, {211, 20},  {216, 28}, {226, 27}, {236, 40}, {311, 29},
                        {326, 37}, {336, 41},  {136, 39}, {21, {}},  {400, {}}, {0, {}},
                        {17, {}},  {1012, {}}, {-2, {}}};
  for (const Case& c : cases) EXPECT_EQ(CellPicture(c.code), c.picture) << c.code;
}

TEST(Pictures, PreviewShowsTheFacesAroundTheTopInTheVariantTheyWillHaveOnTop) {
  for (DieState s = 1; s <= 20; ++s) {
    SCOPED_TRACE(s);
    const auto p = PreviewPictures(s)->pictures;
    // Slot 0 is the top face, as the falling die shows it.
    EXPECT_EQ(p[0], FallingDiePicture(s));
    // The roll that brings each side on top: up side by roll down, right by roll left,
    // down by roll up, left by roll right.
    EXPECT_EQ(p[1], FallingDiePicture(Roll(s, Move::RollDown)));
    EXPECT_EQ(p[2], FallingDiePicture(Roll(s, Move::RollLeft)));
    EXPECT_EQ(p[3], FallingDiePicture(Roll(s, Move::RollUp)));
    EXPECT_EQ(p[4], FallingDiePicture(Roll(s, Move::RollRight)));
  }
  // With no die (-1), all five squares show picture 2. With face 1 up, only the centre shows the
  // die.
  EXPECT_EQ(PreviewPictures(-1)->pictures, (std::array<int, 5>{2, 2, 2, 2, 2}));
  EXPECT_EQ(PreviewPictures(0)->pictures, (std::array<int, 5>{1, 2, 2, 2, 2}));
  EXPECT_EQ(PreviewPictures(100)->pictures, (std::array<int, 5>{38, 38, 38, 38, 38}));
  // States with no preview give nothing, not a blank preview.
  EXPECT_FALSE(PreviewPictures(21));
  EXPECT_FALSE(PreviewPictures(-2));
}
