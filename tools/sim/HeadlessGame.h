#pragma once

#include <cstdint>

#include "game/Game.h"
#include "platform/Random.h"
#include "platform/RecordingCanvas.h"
#include "platform/VirtualClock.h"

namespace mabeluta::sim {

// The game as the program builds it, with recording canvases, a counting shell and a virtual
// clock in place of the window: what the scenario runner, the tests and the benchmarks drive.
struct HeadlessGame {
  platform::RecordingCanvas well{192, 383};
  platform::RecordingCanvas saiSai{96, 96};
  platform::RecordingCanvas saiSub{96, 96};
  platform::Random random;
  platform::RecordingShell shell;
  platform::VirtualClock clock;
  game::Game game{well, saiSai, saiSub, random, shell};

  explicit HeadlessGame(uint32_t seed = platform::clockSeed()) : random(seed) {
    clock.attach(game.Timer1);
    clock.attach(game.Timer2);
    clock.attach(game.Timer3);
    game.ResetGame();
  }
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  int64_t copies() const { return well.copies() + saiSai.copies() + saiSub.copies(); }
  void resetCopies() {
    well.resetCopies();
    saiSai.resetCopies();
    saiSub.resetCopies();
  }
};

}  // namespace mabeluta::sim
