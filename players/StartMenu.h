#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/Label.h"
#include "platform/MessageBoxes.h"
#include "players/PlayerStore.h"
#include "players/Ranking.h"

namespace mabeluta::players {

// The start menu's logic (TForm2 without its widgets): the name list, the login and new-player
// decision, and the game-over save with the password kept from the login.
class StartMenu : public game::PlayerHooks {
 public:
  StartMenu(PlayerStore& store, Ranking& ranking, platform::MessageBoxes& boxes,
            platform::Label& GamerNameLabel, platform::Label& TopPointLabel);

  // Names for GamerNameComboBox's list, filled once by the constructor.
  std::vector<std::string> GamerNameItems;
  std::string GamerNameText;  // the combo box's text
  std::string PaswrdEditText;
  int32_t Tag = 0;  // 1 after a successful login

  // The start button. Returns true when the player is logged in and the menu must close.
  bool Button1Click();

  // game::PlayerHooks
  int32_t SaveAtGameOver(const std::string& fileName, int32_t bestScore) override;
  void ComputeRanking() override;

 private:
  PlayerStore& store_;
  Ranking& ranking_;
  platform::MessageBoxes& boxes_;
  platform::Label& gamerNameLabel_;
  platform::Label& topPointLabel_;
};

}  // namespace mabeluta::players
