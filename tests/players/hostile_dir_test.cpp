// The store in a directory that other programs, other copies of the game and accidents share.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "players/Ranking.h"
#include "tests/players/player_dir.h"

namespace fs = std::filesystem;
using mabeluta::platform::Label;
using mabeluta::platform::Random;
using mabeluta::players::PlayerStore;
using mabeluta::players::Ranking;
using mabeluta::players::testing::PlayerDirTest;

using HostileDirTest = PlayerDirTest;

// Two copies of the game finishing at the same moment rewrite the same player file over and
// over while a third reads it: every read sees one whole file or the other, never a torn one.
TEST_F(HostileDirTest, TwoGamesSavingOneFileAtOnceNeverTearIt) {
  add("ami", 1);
  std::atomic<bool> done{false};
  std::atomic<int> invalidReads{0}, reads{0};
  auto saver = [this](int32_t score, uint32_t seed) {
    Random r(seed);
    PlayerStore other(dir, r);
    for (int i = 0; i < 150; ++i) ASSERT_EQ(other.WritePlayerFile("ami.MBP", score, "pw"), 0);
  };
  std::thread reader([&] {
    Random r(3);
    const PlayerStore mine(dir, r);
    while (!done) {
      const auto p = mine.ReadPlayerFile("ami.MBP");
      ++reads;
      if (p.bestScore != 1 && p.bestScore != 1111 && p.bestScore != 2222) ++invalidReads;
    }
  });
  std::thread a(saver, 1111, 1u), b(saver, 2222, 2u);
  a.join();
  b.join();
  done = true;
  reader.join();
  EXPECT_EQ(invalidReads, 0) << "of " << reads << " reads";
  const auto last = store.ReadPlayerFile("ami.MBP");
  EXPECT_TRUE(last.bestScore == 1111 || last.bestScore == 2222);
  // No temporary file is left behind.
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1);
}

// Thousands of files that are not player files, and things named like player files that are
// no files at all, beside three real players: the ranking sees the three and never blocks.
TEST_F(HostileDirTest, ThousandsOfJunkFilesBesideTheRealOnes) {
  add("ami", 500);
  add("ken", 800);
  add("yui", 300);
  for (int i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(i);
    std::ofstream(dir / ("junk" + n +
                         (i % 3 == 0   ? ".MBP"
                          : i % 3 == 1 ? ".txt"
                                       : ".mbp.bak")))
        << "not a player " << n;
  }
  fs::create_directory(dir / "folder.MBP");
  ASSERT_EQ(mkfifo((dir / "pipe.MBP").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "device.MBP");
  fs::create_symlink(dir / "ken.MBP", dir / "link.MBP");
  fs::create_symlink(dir / "nowhere", dir / "dangling.MBP");

  const auto listed = store.ListPlayerFiles();
  EXPECT_EQ(listed.size(), 1000u + 4u);  // junk*.MBP, the three players and the link to ken

  Label top{"0", 500}, allName, allPoint{"0"}, rank{"0"};
  Ranking ranking(store, {top, allName, allPoint, rank});
  ranking.ComputeRanking();
  // The link is listed, but ken's file read under another name fails its check.
  EXPECT_EQ(ranking.NameListBox, (std::vector<std::string>{"ken", "ami", "yui"}));
  EXPECT_EQ(rank.Tag, 2);
  EXPECT_EQ(allName.Caption(), "ken");
}
