// ComputeRanking over a directory of valid player files, against its floor: opening and
// reading the same files once each, through a file stream and through the bare system calls.
//
//   build/bench/mabeluta_bench_players --benchmark_min_time=1
//
// On a machine that others use at the same time, compare medians of runs taken side by side:
//   --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Label.h"
#include "platform/Random.h"
#include "players/PlayerStore.h"
#include "players/Ranking.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

using mabeluta::players::PlayerStore;

// One directory of n player files per size, written once and shared by both benchmarks.
struct PlayerDirectory {
  QTemporaryDir dir;
  std::filesystem::path path;
  std::vector<std::string> fileNames;
};

const PlayerDirectory& directoryOf(int count) {
  static std::map<int, std::unique_ptr<PlayerDirectory>> made;
  auto& slot = made[count];
  if (!slot) {
    slot = std::make_unique<PlayerDirectory>();
    slot->path = std::filesystem::path(slot->dir.path().toStdU16String());
    mabeluta::platform::Random random(7);
    PlayerStore store(slot->path, random);
    for (int i = 0; i < count; ++i) {
      // Mixed case and a spread of scores with many ties, as a shared machine would have.
      std::string name = (i % 2 ? "Player" : "player") + std::to_string(i) + ".MBP";
      store.WritePlayerFile(name, (i * 7919) % 5000 * 100, "pw" + std::to_string(i));
      slot->fileNames.push_back(std::move(name));
    }
  }
  return *slot;
}

void BM_ComputeRanking(benchmark::State& state) {
  const PlayerDirectory& files = directoryOf(static_cast<int>(state.range(0)));
  mabeluta::platform::Random random(1);
  PlayerStore store(files.path, random);
  mabeluta::platform::Label top("0"), allTopName(""), allTopPoint("0"), lanking("0");
  top.Tag = 250000;
  mabeluta::players::Ranking ranking(store, {top, allTopName, allTopPoint, lanking});
  for (auto _ : state) {
    ranking.ComputeRanking();
    benchmark::DoNotOptimize(ranking.Cell(1, 1).data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The listing alone: the part of the ranking's work that the floors below leave out.
void BM_ListPlayerFiles(benchmark::State& state) {
  const PlayerDirectory& files = directoryOf(static_cast<int>(state.range(0)));
  mabeluta::platform::Random random(1);
  const PlayerStore store(files.path, random);
  for (auto _ : state) benchmark::DoNotOptimize(store.ListPlayerFiles());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OpenAndReadOnly(benchmark::State& state) {
  const PlayerDirectory& files = directoryOf(static_cast<int>(state.range(0)));
  std::array<char, mabeluta::players::kPlayerFileBytes> bytes{};
  for (auto _ : state) {
    for (const std::string& name : files.fileNames) {
      std::ifstream in(files.path / name, std::ios::binary);
      in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      benchmark::DoNotOptimize(bytes.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#ifndef _WIN32
// The same floor through the system calls alone (open, read, close by full path), with no
// stream object around them: a stricter reference, for comparison.
void BM_OpenAndReadSystemCalls(benchmark::State& state) {
  const PlayerDirectory& files = directoryOf(static_cast<int>(state.range(0)));
  std::array<char, mabeluta::players::kPlayerFileBytes> bytes{};
  for (auto _ : state) {
    for (const std::string& name : files.fileNames) {
      const int fd = ::open((files.path / name).c_str(), O_RDONLY);
      benchmark::DoNotOptimize(::read(fd, bytes.data(), bytes.size()));
      ::close(fd);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
#endif

BENCHMARK(BM_ComputeRanking)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPlayerFiles)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndReadOnly)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
#ifndef _WIN32
BENCHMARK(BM_OpenAndReadSystemCalls)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
