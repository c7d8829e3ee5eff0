/*
 * Turns the player commands of a scenario run into printed lines by driving the start menu, the
 * player store and the ranking directly. Login types name and password through FitToBytes as the
 * window's boxes would, clicks start, and collects only the message boxes that click added.
 * WritePlayer and ReadPlayer append ".MBP" and report the store's result code or decoded data.
 */
#include "players/PlayerScript.h"

namespace mabeluta::players::script {

std::string TextArgument(std::string_view word) {
  return word == "empty" ? std::string() : std::string(word);
}

std::string MessageLine(const platform::ScriptedMessageBoxes::Shown& box) {
  return "message " + box.caption + " " + box.text;
}

LoginResult Login(StartMenu& menu, platform::ScriptedMessageBoxes& boxes, std::string_view name,
                  std::string_view password) {
  menu.GamerNameText = FitToBytes(name, kMaxNameBytes);
  menu.PaswrdEditText = FitToBytes(password, kMaxPasswordBytes);
  // boxes.shown keeps every box of the run, so only entries from this index on belong to this
  // click.
  const size_t before = boxes.shown.size();
  LoginResult result;
  result.loggedIn = menu.Button1Click();
  for (size_t i = before; i < boxes.shown.size(); ++i) {
    result.messages.push_back(MessageLine(boxes.shown[i]));
  }
  return result;
}

std::string WritePlayer(PlayerStore& store, std::string_view name, std::string_view password,
                        int32_t bestScore) {
  const int result =
      store.WritePlayerFile(std::string(name) + kPlayerExtension, bestScore, std::string(password));
  return "result " + std::to_string(result);
}

std::string ReadPlayer(const PlayerStore& store, std::string_view name) {
  const PlayerData player = store.ReadPlayerFile(std::string(name) + kPlayerExtension);
  // An invalid file's password means nothing, so only -1 is printed.
  if (player.bestScore == -1) return "player -1";
  return "player " + std::to_string(player.bestScore) + " " + player.password;
}

std::vector<std::string> GridLines(const Ranking& ranking) {
  std::vector<std::string> lines;
  // Row 0 is the header; rows whose name and score are both empty are skipped, while the rank
  // column is always filled.
  for (int row = 1; row < Ranking::kGridRows; ++row) {
    const std::string& name = ranking.Cell(1, row);
    const std::string& score = ranking.Cell(2, row);
    if (name.empty() && score.empty()) continue;
    lines.push_back(ranking.Cell(0, row) + " " + name + " " + score);
  }
  return lines;
}

}  // namespace mabeluta::players::script
