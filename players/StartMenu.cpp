/*
 * Carries the start menu's login. The constructor fills the name list from the store's listing.
 * Button1Click checks the typed name and password, offers to register an unknown name by writing a
 * file with TopPointLabel's Tag and the typed password, then reads that file back and compares
 * passwords. On success it sets the labels and Tag and recomputes the ranking. PaswrdEditText,
 * kept from the login, is the password SaveAtGameOver writes later.
 */
#include "players/StartMenu.h"

namespace mabeluta::players {

namespace {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

constexpr const char* kErrorCaption = "エラ－";  // the dash is U+FF0D, as the game always had it
constexpr const char* kQuestionCaption = "確認";

constexpr const char* kNoName = "プレイヤー名が入力されていません";
constexpr const char* kNoPassword = "パスワードが入力されていません";
constexpr const char* kAskNewPlayer =
    "プレイヤー名が見つかりませんでした　プレイヤー名を登録しますか？";
constexpr const char* kCannotCreate =
    "指定されたプレイヤー名で登録出来ません　再度入力してください";
constexpr const char* kInvalidFile = "不正なプレイヤー登録です";
constexpr const char* kWrongPassword = "パスワードが一致しません";

}  // namespace

StartMenu::StartMenu(PlayerStore& store, Ranking& ranking, platform::MessageBoxes& boxes,
                     platform::Label& GamerNameLabel, platform::Label& TopPointLabel)
    : store_(store),
      ranking_(ranking),
      boxes_(boxes),
      gamerNameLabel_(GamerNameLabel),
      topPointLabel_(TopPointLabel) {
  for (const std::string& fileName : store_.ListPlayerFiles()) {
    GamerNameItems.push_back(NameOfFile(fileName));
  }
}

bool StartMenu::Button1Click() {
  const std::string name = GamerNameText;
  const std::string fileName = name + kPlayerExtension;
  // Shows the error and yields false, so each failure is a single return and the menu stays open.
  const auto error = [this](const char* text) {
    boxes_.Show(text, kErrorCaption, MsgIcon::Error, MsgButtons::Ok);
    return false;
  };

  if (name.empty()) return error(kNoName);
  if (PaswrdEditText.empty()) return error(kNoPassword);

  // CanOpen is also false for a name the store refuses; writing such a name then returns 1 and
  // ends in kCannotCreate.
  if (!store_.CanOpen(fileName)) {
    const MsgAnswer answer =
        boxes_.Show(kAskNewPlayer, kQuestionCaption, MsgIcon::Warning, MsgButtons::YesNo);
    if (answer != MsgAnswer::Yes) return false;
    if (store_.WritePlayerFile(fileName, topPointLabel_.Tag, PaswrdEditText) == 1) {
      return error(kCannotCreate);
    }
  }

  // Read back even when just created, so a new file passes the same check and password comparison
  // as an old one; an existing file failing its check gives kInvalidFile.
  const PlayerData player = store_.ReadPlayerFile(fileName);
  if (player.bestScore == -1) return error(kInvalidFile);
  if (player.password != PaswrdEditText) return error(kWrongPassword);

  gamerNameLabel_.setCaption(name);
  // Tag carries the numeric best score, while the caption only shows it.
  topPointLabel_.Tag = player.bestScore;
  topPointLabel_.setCaption(std::to_string(player.bestScore));
  Tag = 1;
  ranking_.ComputeRanking();
  return true;
}

int32_t StartMenu::SaveAtGameOver(const std::string& fileName, int32_t bestScore) {
  // A failed save is not reported: the game over goes on, and the old file stays whole.
  return store_.SaveKeepingBest(fileName, bestScore, PaswrdEditText);
}

void StartMenu::ComputeRanking() {
  ranking_.ComputeRanking();
}

}  // namespace mabeluta::players
