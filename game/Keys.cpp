/*
 * Folds ASCII capitals to lower case, then looks the key up in the chosen layout's column of
 * kKeyTable.
 */
#include "game/Keys.h"

namespace mabeluta::game {

namespace {

constexpr char32_t Lower(char32_t c) {
  return (c >= U'A' && c <= U'Z') ? c + (U'a' - U'A') : c;
}

}  // namespace

std::optional<DieAction> ActionOf(char32_t key, int layout) {
  const char32_t k = Lower(key);
  const size_t column = layout == 1 ? 1 : 0;
  // Within one column no key repeats, so the first match is the only one.
  for (const KeyBinding& binding : kKeyTable)
    if (binding.keys[column] == k) return binding.action;
  return std::nullopt;
}

}  // namespace mabeluta::game
