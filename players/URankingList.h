#pragma once

#include <functional>

#include "platform/qt/QtPlatform.h"
#include "players/Ranking.h"

class QPushButton;
class QTableWidget;

namespace mabeluta::players {

// The ranking window: shows the grid of the last ComputeRanking; refresh runs it again. Its
// owner is the main window.
class TForm3 : public platform::qt::Dialog {
 public:
  TForm3(Ranking& ranking, std::function<void()> computeRanking, QWidget* owner = nullptr);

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
