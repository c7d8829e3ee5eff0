#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Random.h"

namespace mabeluta::players {

inline constexpr size_t kMaxNameBytes = 115;     // player names: 1..115 bytes of UTF-8
inline constexpr size_t kMaxPasswordBytes = 26;  // passwords: 1..26 bytes of UTF-8
inline constexpr size_t kPlayerFileBytes = 87;
inline constexpr const char* kPlayerExtension = ".MBP";

struct PlayerData {
  int32_t bestScore = -1;  // -1: missing, short or failing its check
  std::string password;    // meaningful only when bestScore is not -1
};

// The player files of one directory (the game's working directory). Text is UTF-8 bytes.
class PlayerStore {
 public:
  PlayerStore(std::filesystem::path directory, platform::Random& random);

  const std::filesystem::path& directory() const { return directory_; }

  PlayerData ReadPlayerFile(const std::string& fileName) const;
  // 0 when written, 1 when the file cannot be created.
  int WritePlayerFile(const std::string& fileName, int32_t bestScore, const std::string& password);
  // File names of the player files, sorted ignoring letter case, as found on disk.
  std::vector<std::string> ListPlayerFiles() const;
  // Whether the file opens for reading (the login's first look).
  bool CanOpen(const std::string& fileName) const;

 private:
  std::filesystem::path directory_;
  platform::Random& random_;
};

// The player name shown for a file name: everything before its first '.'.
std::string NameOfFile(const std::string& fileName);

}  // namespace mabeluta::players
