#pragma once

#include <array>
#include <optional>

namespace mabeluta::game {

// What a key does to the falling die.
enum class DieAction { MoveLeft, MoveRight, Drop, RollLeft, RollRight, RollUp, RollDown, Turn };

// One action and its key in each layout (0: キータイプＡ, 1: キータイプＢ). Letters are written
// in lower case and count in both cases; digits have one form.
struct KeyBinding {
  DieAction action;
  std::array<char32_t, 2> keys;
};

// The die's keys of both layouts: the game steers by this table and the help window shows it.
// Layout A slides and drops on 1 2 3 and rolls on the letters around s; layout B slides and
// drops on z x c and rolls on the keypad digits around 5.
inline constexpr std::array<KeyBinding, 8> kKeyTable{{
    {DieAction::MoveLeft, {U'1', U'z'}},
    {DieAction::MoveRight, {U'3', U'c'}},
    {DieAction::Drop, {U'2', U'x'}},
    {DieAction::RollLeft, {U'a', U'4'}},
    {DieAction::RollRight, {U'd', U'6'}},
    {DieAction::RollUp, {U'w', U'8'}},
    {DieAction::RollDown, {U'x', U'2'}},
    {DieAction::Turn, {U's', U'5'}},
}};

// The action of a typed character in a layout; any layout but 1 reads as layout A. Nothing
// for a character that is no key of that layout.
std::optional<DieAction> ActionOf(char32_t key, int layout);

// P in either case and Escape pause and resume a running game, in both layouts.
constexpr bool IsPauseKey(char32_t key) {
  return key == U'p' || key == U'P' || key == U'\x1b';
}

}  // namespace mabeluta::game
