#pragma once

#include <filesystem>

#include "platform/Random.h"
#include "platform/qt/QtPlatform.h"
#include "players/PlayerStore.h"
#include "players/Ranking.h"
#include "players/StartMenu.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace mabeluta::players {

// The main window's labels that the start menu and the ranking fill in.
struct MainWindowLabels {
  platform::Label& GamerNameLabel;
  platform::Label& TopPointLabel;
  platform::Label& AllTopNameLabel;
  platform::Label& AllTopPointLabel;
  platform::Label& LankingLabel;
};

// The start menu: a thin dialog over the login logic. It also carries the player store and
// the ranking for the rest of the run. Its owner is the main window.
class TForm2 : public platform::qt::Dialog {
 public:
  TForm2(const std::filesystem::path& directory, platform::Random& random, MainWindowLabels labels,
         QWidget* owner = nullptr);

  int Tag() const { return menu_.Tag; }
  StartMenu& logic() { return menu_; }
  Ranking& ranking() { return ranking_; }

  QComboBox* GamerNameComboBox = nullptr;
  QLineEdit* PaswrdEdit = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

  void Button1Click();
  void Button2Click() { reject(); }

 private:
  PlayerStore store_;
  Ranking ranking_;
  platform::qt::QtMessageBoxes boxes_{this};
  StartMenu menu_;
};

}  // namespace mabeluta::players
