/*
 * Holds the die's lookup tables by DieState: the six faces of each tracked state 1..20, the well
 * code each state 0..20 lands as, and the state each roll or turn leads to. Each public function
 * checks the range before indexing, so a state outside a table gives nothing, kEmpty, or the state
 * itself.
 */
#include "game/Tables.h"

#include <array>

namespace mabeluta::game {

namespace {

// States 1..20: top, up, right, down, left, bottom.
constexpr std::array<Faces, 20> kFaces{{
    {2, 1, 3, 6, 4, 5}, {2, 4, 1, 3, 6, 5}, {2, 6, 4, 1, 3, 5}, {2, 3, 6, 4, 1, 5},
    {3, 1, 5, 6, 2, 4}, {3, 2, 1, 5, 6, 4}, {3, 6, 2, 1, 5, 4}, {3, 5, 6, 2, 1, 4},
    {4, 1, 2, 6, 5, 3}, {4, 5, 1, 2, 6, 3}, {4, 6, 5, 1, 2, 3}, {4, 2, 6, 5, 1, 3},
    {5, 1, 4, 6, 3, 2}, {5, 3, 1, 4, 6, 2}, {5, 6, 3, 1, 4, 2}, {5, 4, 6, 3, 1, 2},
    {6, 2, 3, 5, 4, 1}, {6, 4, 2, 3, 5, 1}, {6, 5, 4, 2, 3, 1}, {6, 3, 5, 4, 2, 1},
}};

// Landing codes of states 0..20.
constexpr std::array<CellCode, 21> kLanding{11, 12, 22, 12, 22, 23, 13, 23, 13, 14, 14,
                                            14, 14, 15, 15, 15, 15, 26, 16, 26, 16};

// States 0..20 under roll left, roll right, roll up, roll down, turn.
constexpr std::array<std::array<DieState, 5>, 21> kRolls{{
    {0, 0, 0, 0, 0},      {5, 9, 17, 0, 2},     {0, 18, 6, 10, 3},    {11, 7, 0, 19, 4},
    {20, 0, 12, 8, 1},    {13, 1, 20, 0, 6},    {0, 17, 14, 2, 7},    {3, 15, 0, 18, 8},
    {19, 0, 4, 16, 5},    {1, 13, 18, 0, 10},   {0, 19, 2, 14, 11},   {15, 3, 0, 20, 12},
    {17, 0, 16, 4, 9},    {9, 5, 19, 0, 14},    {0, 20, 10, 6, 15},   {7, 11, 0, 17, 16},
    {18, 0, 8, 12, 13},   {6, 12, 15, 1, 18},   {2, 16, 7, 9, 19},    {10, 8, 3, 13, 20},
    {14, 4, 11, 5, 17},
}};

// State 0, face one up, has a landing code and rolls to itself under every move but has no face
// list.
bool IsTrackedOrFaceOne(DieState state) { return state >= 0 && state <= 20; }

}  // namespace

std::optional<Faces> FacesOf(DieState state) {
  if (state < 1 || state > 20) return std::nullopt;
  // States start at 1 here, so state 1 reads kFaces[0]: top 2, bottom 5.
  return kFaces[static_cast<size_t>(state - 1)];
}

CellCode LandingCode(DieState state) {
  // State 100 lies outside every table, so it is checked before the range guard.
  if (state == kSpecialDie) return kSpecialCode;
  if (!IsTrackedOrFaceOne(state)) return kEmpty;
  return kLanding[static_cast<size_t>(state)];
}

DieState Roll(DieState state, Move move) {
  if (!IsTrackedOrFaceOne(state)) return state;
  // The Move's enumerator order picks the column: state 1 rolled up (column 2) becomes 17.
  return kRolls[static_cast<size_t>(state)][static_cast<size_t>(move)];
}

}  // namespace mabeluta::game
