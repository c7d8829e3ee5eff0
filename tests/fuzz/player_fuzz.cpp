// Any bytes as a player file, and any bytes as the name asked for: reading must never crash,
// and a file that reads as valid must survive a write and a read unchanged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Random.h"
#include "players/PlayerStore.h"

namespace fs = std::filesystem;
using mabeluta::players::PlayerStore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("mabeluta-fuzz-player-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  // First byte: how many of the following bytes form the asked-for name.
  const size_t nameLength = size ? data[0] % 64 : 0;
  const size_t nameEnd = std::min(size, 1 + nameLength);
  const std::string name(reinterpret_cast<const char*>(data) + (size ? 1 : 0),
                         reinterpret_cast<const char*>(data) + nameEnd);
  {
    std::ofstream out(dir / "x.MBP", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data) + nameEnd,
              static_cast<std::streamsize>(size - nameEnd));
  }
  mabeluta::platform::Random random(1);
  PlayerStore store(dir, random);
  store.ReadPlayerFile(name);
  store.CanOpen(name);
  const auto read = store.ReadPlayerFile("x.MBP");
  if (read.bestScore >= 0 && !read.password.empty()) {
    if (store.WritePlayerFile("y.MBP", read.bestScore, read.password) != 0) std::abort();
    const auto again = store.ReadPlayerFile("y.MBP");
    if (again.bestScore != read.bestScore || again.password != read.password) std::abort();
  }
  return 0;
}
