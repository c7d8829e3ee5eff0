#pragma once

#include <QDialog>
#include <functional>

#include "players/Ranking.h"

class QPushButton;
class QTableWidget;

namespace mabeluta::players {

// The ranking window: shows the grid of the last ComputeRanking; refresh runs it again.
class TForm3 : public QDialog {
 public:
  TForm3(Ranking& ranking, std::function<void()> computeRanking);

  QPushButton* Button1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QTableWidget* StringGrid1 = nullptr;

  void Button1Click();

 private:
  void showRanking();

  Ranking& ranking_;
  std::function<void()> computeRanking_;
};

}  // namespace mabeluta::players
