#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MessageBoxes.h"
#include "players/PlayerStore.h"
#include "players/Ranking.h"
#include "players/StartMenu.h"

// The player commands of the headless scenario runner, one function per command, each giving
// the lines the runner prints.
namespace mabeluta::players::script {

// A text argument of a command: the word "empty" stands for an empty text.
std::string TextArgument(std::string_view word);

// "message CAPTION TEXT"
std::string MessageLine(const platform::ScriptedMessageBoxes::Shown& box);

struct LoginResult {
  bool loggedIn = false;              // the menu closes
  std::vector<std::string> messages;  // one MessageLine per box shown by the click
};
// Types name and password into the start menu's boxes (each keeps only what fits it, as the
// window's boxes do), then clicks the start button. Questions take boxes.answers.
LoginResult Login(StartMenu& menu, platform::ScriptedMessageBoxes& boxes, std::string_view name,
                  std::string_view password);

// WritePlayerFile for name + ".MBP": "result N".
std::string WritePlayer(PlayerStore& store, std::string_view name, std::string_view password,
                        int32_t bestScore);

// ReadPlayerFile of name + ".MBP": "player SCORE PASSWORD", or "player -1" for an invalid file.
std::string ReadPlayer(const PlayerStore& store, std::string_view name);

// "RANK NAME SCORE" for every grid row with a name or a score, top to bottom.
std::vector<std::string> GridLines(const Ranking& ranking);

}  // namespace mabeluta::players::script
