// The store in a directory that other programs, other copies of the game and accidents share.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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
  EXPECT_EQ(listed.size(), 1000u + 3u);  // junk*.MBP and the three players; links are not listed

  Label top{"0", 500}, allName, allPoint{"0"}, rank{"0"};
  Ranking ranking(store, {top, allName, allPoint, rank});
  ranking.ComputeRanking();
  EXPECT_EQ(ranking.NameListBox, (std::vector<std::string>{"ken", "ami", "yui"}));
  EXPECT_EQ(rank.Tag, 2);
  EXPECT_EQ(allName.Caption(), "ken");
}

// Games of one player ending at the same moment in several programs: the stored best only
// ever rises, whatever the order of their saves, and ends as the best of all of them.
TEST_F(HostileDirTest, GameOverSavesAtOnceNeverLowerTheStoredBest) {
  add("ken", 0);
  constexpr int kPrograms = 6;
  constexpr int kSaves = 25;
  // Each program's scores go up and down, so that lower saves keep meeting higher ones.
  const auto scoreOf = [](int program, int save) {
    return static_cast<int32_t>(((save * 7 + program * 13) % 50) * 100 + program);
  };
  int32_t best = 0;
  for (int p = 0; p < kPrograms; ++p)
    for (int i = 0; i < kSaves; ++i) best = std::max(best, scoreOf(p, i));

  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> programs;
  for (int p = 0; p < kPrograms; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(start[1]);
      char c;
      (void)!read(start[0], &c, 1);  // all start together when the pipe closes
      Random r(static_cast<uint32_t>(p + 1));
      PlayerStore mine(dir, r);
      for (int i = 0; i < kSaves; ++i) mine.SaveKeepingBest("ken.MBP", scoreOf(p, i), "pw");
      _exit(0);
    }
    programs.push_back(pid);
  }
  close(start[0]);
  close(start[1]);

  int32_t seen = 0;
  int lowered = 0, reads = 0;
  size_t running = programs.size();
  while (running > 0) {
    const int32_t now = store.ReadPlayerFile("ken.MBP").bestScore;
    ++reads;
    if (now < seen) ++lowered;
    seen = std::max(seen, now);
    for (pid_t& pid : programs) {
      int status = 0;
      if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        pid = 0;
        --running;
      }
    }
  }
  EXPECT_EQ(lowered, 0) << "of " << reads << " reads";
  const auto last = store.ReadPlayerFile("ken.MBP");
  EXPECT_EQ(last.bestScore, best);
  EXPECT_EQ(last.password, "pw");
  // Neither temporary files nor the lock file are left behind.
  EXPECT_EQ(everything(), (std::set<std::string>{"players", "players/ken.MBP"}));
}
