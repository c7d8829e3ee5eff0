#pragma once

#include <optional>

#include "game/Board.h"

namespace mabeluta::game {

inline constexpr DieState kNoDie = -1;
inline constexpr DieState kFaceOneUp = 0;
inline constexpr DieState kSpecialDie = 100;
inline constexpr CellCode kSpecialCode = 36;

// The faces of a die whose sides are tracked (states 1..20), seen from above.
struct Faces {
  int top, up, right, down, left, bottom;
};
std::optional<Faces> FacesOf(DieState state);

// The code a die leaves in the well when it comes to rest; -1 for a state that is no die.
CellCode LandingCode(DieState state);

enum class Move { RollLeft, RollRight, RollUp, RollDown, Turn };
// The state after a roll or turn; states that are no die stay as they are.
DieState Roll(DieState state, Move move);

}  // namespace mabeluta::game
