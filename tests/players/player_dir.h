#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "platform/Random.h"
#include "players/PlayerStore.h"

namespace mabeluta::players::testing {

inline std::filesystem::path utf8Path(std::string_view name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// A fresh player directory per test, removed afterwards. It sits one level down in the
// temporary directory, so a file that escapes it with "../" is still caught and cleaned up.
class PlayerDirTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  std::filesystem::path outer{tmp.path().toStdU16String()};
  std::filesystem::path dir = makeDir(outer / "players");
  platform::Random random{12345};
  PlayerStore store{dir, random};

  static std::filesystem::path makeDir(std::filesystem::path path) {
    std::filesystem::create_directory(path);
    return path;
  }

  std::filesystem::path pathOf(std::string_view fileName) const { return dir / utf8Path(fileName); }

  void add(const std::string& name, int32_t bestScore, const std::string& password = "pw") {
    ASSERT_EQ(store.WritePlayerFile(name + ".MBP", bestScore, password), 0) << name;
  }

  std::string bytesOf(std::string_view fileName) const {
    std::ifstream in(pathOf(fileName), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void setBytes(std::string_view fileName, const std::string& bytes) const {
    std::ofstream out(pathOf(fileName), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Every entry below the temporary directory, as relative paths: what a test left behind.
  std::set<std::string> everything() const {
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(outer)) {
      entries.insert(std::filesystem::relative(entry.path(), outer).string());
    }
    return entries;
  }
};

}  // namespace mabeluta::players::testing
