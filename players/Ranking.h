#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Label.h"
#include "players/PlayerStore.h"

namespace mabeluta::players {

// The main window's labels that the ranking reads and writes.
struct RankingLabels {
  platform::Label& TopPointLabel;  // read: the logged-in player's best score
  platform::Label& AllTopNameLabel;
  platform::Label& AllTopPointLabel;
  platform::Label& LankingLabel;
};

// The ranking window's data (StringGrid1 and its two hidden working lists) and ComputeRanking.
class Ranking {
 public:
  static constexpr int kGridRows = 500;  // row 0 is the header, rows 1..499 the entries
  static constexpr int kGridColumns = 3;

  Ranking(PlayerStore& store, RankingLabels labels);

  void ComputeRanking();

  // StringGrid1's text at (column, row).
  const std::string& Cell(int column, int row) const;

  std::vector<std::string> NameListBox;
  std::vector<std::string> TokutenListBox;

  // Called after every computation, for the grid's view.
  std::function<void()> onChanged;

 private:
  PlayerStore& store_;
  RankingLabels labels_;
  std::vector<std::string> grid_;  // row-major, kGridRows x kGridColumns
};

}  // namespace mabeluta::players
