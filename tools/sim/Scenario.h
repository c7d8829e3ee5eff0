#pragma once

#include <iosfwd>

namespace mabeluta::sim {

// Exit statuses of a scenario run.
inline constexpr int kAllHeld = 0;
inline constexpr int kExpectFailed = 1;
inline constexpr int kMalformed = 2;

// Runs a scenario script against a headless game on a virtual clock. The working directory
// is the player directory. Reports go to out (print, messages) and err (failures).
int RunScenario(std::istream& script, std::ostream& out, std::ostream& err);

}  // namespace mabeluta::sim
