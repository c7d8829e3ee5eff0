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
  // Built the first time the window opens, from the ranking as it stands then: many players
  // never open it, and the program starts without waiting for 1,497 cells.
  QTableWidget* StringGrid1 = nullptr;

  void Button1Click();
  void setVisible(bool visible) override;

 private:
  void buildGrid();
  void showRanking();

  Ranking& ranking_;
  std::function<void()> computeRanking_;
};

}  // namespace mabeluta::players
