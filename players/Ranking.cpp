#include "players/Ranking.h"

#include <algorithm>
#include <cstddef>

namespace mabeluta::players {

namespace {

const std::string kEmptyCell;

}  // namespace

Ranking::Ranking(PlayerStore& store, RankingLabels labels)
    : store_(store), labels_(labels), grid_(static_cast<size_t>(kGridRows * kGridColumns)) {
  grid_[0] = "順位";
  grid_[1] = "プレイヤー名";
  grid_[2] = "得点";
  for (int row = 1; row < kGridRows; ++row) {
    grid_[static_cast<size_t>(row * kGridColumns)] = std::to_string(row);
  }
}

const std::string& Ranking::Cell(int column, int row) const {
  if (column < 0 || column >= kGridColumns || row < 0 || row >= kGridRows) return kEmptyCell;
  return grid_[static_cast<size_t>(row * kGridColumns + column)];
}

void Ranking::ComputeRanking() {
  NameListBox.clear();
  TokutenListBox.clear();

  struct Entry {
    int32_t score;
    std::string name;
  };
  std::vector<Entry> entries;
  int32_t rank = 1;
  for (const auto& [fileName, player] : store_.ReadPlayerFiles()) {
    if (player.bestScore == -1) continue;
    std::string name = NameOfFile(fileName);
    // The overall best is a running maximum over the whole run: ties go to the entry read last.
    if (labels_.AllTopPointLabel.Tag <= player.bestScore) {
      labels_.AllTopPointLabel.Tag = player.bestScore;
      labels_.AllTopPointLabel.setCaption(std::to_string(player.bestScore));
      labels_.AllTopNameLabel.setCaption(name);
    }
    if (labels_.TopPointLabel.Tag < player.bestScore) ++rank;
    entries.push_back({player.bestScore, std::move(name)});
  }

  // Each entry goes in before the first smaller score, after all equal ones: a stable sort by
  // descending score gives the same lists without the quadratic insertions.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.score > b.score; });
  NameListBox.reserve(entries.size());
  TokutenListBox.reserve(entries.size());
  for (Entry& entry : entries) {
    TokutenListBox.push_back(std::to_string(entry.score));
    NameListBox.push_back(std::move(entry.name));
  }

  for (int row = 1; row < kGridRows; ++row) {
    const auto index = static_cast<size_t>(row - 1);
    const bool filled = index < NameListBox.size();
    grid_[static_cast<size_t>(row * kGridColumns + 1)] = filled ? NameListBox[index] : "";
    grid_[static_cast<size_t>(row * kGridColumns + 2)] = filled ? TokutenListBox[index] : "";
  }

  labels_.LankingLabel.Tag = rank;
  labels_.LankingLabel.setCaption(std::to_string(rank));
  if (onChanged) onChanged();
}

}  // namespace mabeluta::players
