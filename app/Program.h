#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

class QApplication;

namespace mabeluta::app {

// The application's own settings of Qt: Japanese standard buttons, the game's font, the icon.
void PrepareApplication(QApplication& application);

struct StartOptions {
  std::filesystem::path directory;       // where the pack and the player files live
  std::function<uint32_t()> seedSource;  // the one seeding; the clock when empty
};

// Program start: builds the three windows, runs the event loop until the main window closes.
// Every way out, the load failure included, ends with exit code 0.
int RunProgram(const StartOptions& options);

}  // namespace mabeluta::app
