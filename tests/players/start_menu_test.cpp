/*
 * Tests StartMenu, which logs a player in from a name and a password, asks and reports through
 * message boxes, and updates the name label, the best-score label and the ranking. Each test
 * prepares its files before calling openMenu, since the constructor fills GamerNameItems from the
 * listing only once. click fills the two edit fields and presses the button. ScriptedMessageBoxes
 * records each box shown and supplies the scripted answers. LoginTest runs one table of cases,
 * each checking the exact boxes, that every scripted answer was used, and that a refused login
 * changes no label and no file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Label.h"
#include "platform/MessageBoxes.h"
#include "player_dir.h"
#include "players/PlayerScript.h"
#include "players/Ranking.h"
#include "players/StartMenu.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace mabeluta::platform {
// Readable failures for the recorded boxes.
void PrintTo(const ScriptedMessageBoxes::Shown& box, std::ostream* out) {
  *out << box.caption << " / " << box.text << " / icon " << static_cast<int>(box.icon)
       << " / buttons " << static_cast<int>(box.buttons);
}
// Lets gtest compare recorded box lists; text, caption, icon and buttons must all match.
bool operator==(const ScriptedMessageBoxes::Shown& a, const ScriptedMessageBoxes::Shown& b) {
  return a.text == b.text && a.caption == b.caption && a.icon == b.icon && a.buttons == b.buttons;
}
}  // namespace mabeluta::platform

namespace mabeluta::players {
namespace {

namespace fs = std::filesystem;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using Box = platform::ScriptedMessageBoxes::Shown;
using Lines = std::vector<std::string>;

// kAskNew is the only box with Yes and No buttons, and in the table only cases that show it carry
// an answer, which must be used up.
const Box kNoName{"プレイヤー名が入力されていません", "エラ－", MsgIcon::Error, MsgButtons::Ok};
const Box kNoPassword{"パスワードが入力されていません", "エラ－", MsgIcon::Error, MsgButtons::Ok};
const Box kAskNew{"プレイヤー名が見つかりませんでした　プレイヤー名を登録しますか？", "確認",
                  MsgIcon::Warning, MsgButtons::YesNo};
const Box kCannotCreate{"指定されたプレイヤー名で登録出来ません　再度入力してください", "エラ－",
                        MsgIcon::Error, MsgButtons::Ok};
const Box kInvalid{"不正なプレイヤー登録です", "エラ－", MsgIcon::Error, MsgButtons::Ok};
const Box kWrongPassword{"パスワードが一致しません", "エラ－", MsgIcon::Error, MsgButtons::Ok};

class StartMenuTest : public testing::PlayerDirTest {
 protected:
  platform::Label gamerName{"プレイヤー"}, top{"0"}, allTopName{""}, allTopPoint{"0"}, lanking{"0"};
  Ranking ranking{store, {top, allTopName, allTopPoint, lanking}};
  platform::ScriptedMessageBoxes boxes;
  std::unique_ptr<StartMenu> menu;

  // Built on demand so each test can prepare files before the constructor lists them; calling it
  // again replaces the previous menu.
  StartMenu& openMenu() {
    menu = std::make_unique<StartMenu>(store, ranking, boxes, gamerName, top);
    return *menu;
  }
  // Returns what Button1Click returns, true only when the player is logged in.
  bool click(const std::string& name, const std::string& password) {
    menu->GamerNameText = name;
    menu->PaswrdEditText = password;
    return menu->Button1Click();
  }
  // ami, best 700, password "secret".
  void addAmi() { add("ami", 700, "secret"); }
};

// File state a login case starts from, built by prepare.
enum class Before {
  Nothing,
  Ami,
  AmiOneByteChanged,
  AmiOneByteShort,
  KenMovedToAmi,
  AmiIsADir,
  AmiIsAPipe,
  AmiIsALink,  // to ami's valid file, moved out of the directory
};

struct LoginCase {
  const char* title;
  Before before;
  std::string name;
  std::string password;
  std::vector<MsgAnswer> answers;
  std::vector<Box> expected;
  bool loggedIn;
  // Best score expected in top and in the file after a login; 0 for new players.
  int32_t best = 0;  // shown after a login
};

void PrintTo(const LoginCase& c, std::ostream* out) {
  *out << c.title;
}

class LoginTest : public StartMenuTest, public ::testing::WithParamInterface<LoginCase> {
 protected:
  void prepare(Before before) {
    if (before == Before::Nothing) return;
    if (before == Before::AmiIsADir) {
      fs::create_directory(pathOf("ami.MBP"));
      return;
    }
    if (before == Before::AmiIsAPipe) {
#ifdef _WIN32
      GTEST_SKIP() << "no named pipes in the directory on Windows";
#else
      ASSERT_EQ(mkfifo(pathOf("ami.MBP").c_str(), 0644), 0);
      return;
#endif
    }
    if (before == Before::AmiIsALink) {
#ifdef _WIN32
      GTEST_SKIP() << "links need a privilege on Windows";
#else
      addAmi();
      fs::rename(pathOf("ami.MBP"), outer / "ami.MBP");
      fs::create_symlink(outer / "ami.MBP", pathOf("ami.MBP"));
      return;
#endif
    }
    // ken's valid file, with the same score and password as ami's, fails under ami's name because
    // the name is part of the check.
    if (before == Before::KenMovedToAmi) {
      add("ken", 700, "secret");
      fs::rename(pathOf("ken.MBP"), pathOf("ami.MBP"));
      return;
    }
    addAmi();
    std::string bytes = bytesOf("ami.MBP");
    // Byte 31 is odd, a filler, so the decoded record is unchanged and only the check value
    // catches the change; dropping the last byte leaves 86 bytes, one short of the 87 a read
    // needs.
    if (before == Before::AmiOneByteChanged) bytes[31] = static_cast<char>(bytes[31] + 1);
    if (before == Before::AmiOneByteShort) bytes.pop_back();
    setBytes("ami.MBP", bytes);
  }
};

TEST_P(LoginTest, ShowsItsMessagesAndChangesNothingUnlessLoggedIn) {
  const LoginCase& c = GetParam();
  prepare(c.before);
  // GTEST_SKIP inside prepare only returns from prepare, so the test body has to stop here itself.
  if (IsSkipped()) return;
  openMenu();
  boxes.answers.assign(c.answers.begin(), c.answers.end());
  // Taken after openMenu, so only the click is measured.
  const auto filesBefore = everything();

  EXPECT_EQ(click(c.name, c.password), c.loggedIn);
  EXPECT_EQ(boxes.shown, c.expected);
  EXPECT_TRUE(boxes.answers.empty()) << "questions asked: fewer than scripted";
  // Neither outcome clears or rewrites the two edit fields.
  EXPECT_EQ(menu->GamerNameText, c.name);
  EXPECT_EQ(menu->PaswrdEditText, c.password);

  if (c.loggedIn) {
    EXPECT_EQ(menu->Tag, 1);
    EXPECT_EQ(gamerName.Caption(), c.name);
    EXPECT_EQ(top.Tag, c.best);
    EXPECT_EQ(top.Caption(), std::to_string(c.best));
    // Each logged-in case ends with a single valid player file, so the rank shown is 1.
    EXPECT_EQ(lanking.Caption(), "1");  // the ranking ran
    const PlayerData stored = store.ReadPlayerFile(c.name + ".MBP");
    EXPECT_EQ(stored.bestScore, c.best);
    EXPECT_EQ(stored.password, c.password);
  } else {
    EXPECT_EQ(menu->Tag, 0);
    EXPECT_EQ(gamerName.Caption(), "プレイヤー");
    EXPECT_EQ(top.Tag, 0);
    EXPECT_EQ(top.Caption(), "0");
    EXPECT_EQ(lanking.Caption(), "0");
    // A refused login, even after a Yes, leaves every file as it was.
    EXPECT_EQ(everything(), filesBefore);
  }
}

// One byte over kMaxNameBytes, refused only after the player agrees to register.
const std::string kTooLong(kMaxNameBytes + 1, 'n');

// Refused names show their error only after Yes: the name is first looked up and not found, then
// creating the file fails; a link named ami.MBP is not followed, so even ami's real password gets
// the same result.
INSTANTIATE_TEST_SUITE_P(
    StartMenu, LoginTest,
    ::testing::Values(
        LoginCase{"BothEmpty", Before::Nothing, "", "", {}, {kNoName}, false},
        LoginCase{"NoPassword", Before::Ami, "ami", "", {}, {kNoPassword}, false},
        LoginCase{"Player", Before::Ami, "ami", "secret", {}, {}, true, 700},
        LoginCase{"WrongPassword", Before::Ami, "ami", "wrong", {}, {kWrongPassword}, false},
        LoginCase{"PasswordInOtherCase", Before::Ami, "ami", "Secret", {}, {kWrongPassword}, false},
        LoginCase{"PasswordPrefix", Before::Ami, "ami", "secre", {}, {kWrongPassword}, false},
        LoginCase{
            "OneByteChanged", Before::AmiOneByteChanged, "ami", "secret", {}, {kInvalid}, false},
        LoginCase{"OneByteShort", Before::AmiOneByteShort, "ami", "secret", {}, {kInvalid}, false},
        LoginCase{
            "MovedFromAnotherName", Before::KenMovedToAmi, "ami", "secret", {}, {kInvalid}, false},
        LoginCase{"NewPlayerDeclined", Before::Ami, "yui", "pw", {MsgAnswer::No}, {kAskNew}, false},
        LoginCase{"NewPlayer", Before::Nothing, "yui", "pw", {MsgAnswer::Yes}, {kAskNew}, true},
        LoginCase{
            "NewPlayerWithDot", Before::Nothing, "a.b", "pw", {MsgAnswer::Yes}, {kAskNew}, true},
        LoginCase{"NewJapanesePlayer",
                  Before::Nothing,
                  "まべるた",
                  "パスワード",
                  {MsgAnswer::Yes},
                  {kAskNew},
                  true},
        LoginCase{"SlashInName",
                  Before::Nothing,
                  "a/b",
                  "pw",
                  {MsgAnswer::Yes},
                  {kAskNew, kCannotCreate},
                  false},
        LoginCase{
            "SlashInNameDeclined", Before::Nothing, "a/b", "pw", {MsgAnswer::No}, {kAskNew}, false},
        LoginCase{"ParentDirectory",
                  Before::Nothing,
                  "../ami",
                  "pw",
                  {MsgAnswer::Yes},
                  {kAskNew, kCannotCreate},
                  false},
        LoginCase{"BackslashInName",
                  Before::Nothing,
                  "a\\b",
                  "pw",
                  {MsgAnswer::Yes},
                  {kAskNew, kCannotCreate},
                  false},
        LoginCase{"ColonInName",
                  Before::Nothing,
                  "c:ami",
                  "pw",
                  {MsgAnswer::Yes},
                  {kAskNew, kCannotCreate},
                  false},
        LoginCase{"LineBreakInName",
                  Before::Nothing,
                  "a\nb",
                  "pw",
                  {MsgAnswer::Yes},
                  {kAskNew, kCannotCreate},
                  false},
        LoginCase{"NameTooLong",
                  Before::Nothing,
                  kTooLong,
                  "pw",
                  {MsgAnswer::Yes},
                  {kAskNew, kCannotCreate},
                  false},
        LoginCase{"DirectoryInTheWay",
                  Before::AmiIsADir,
                  "ami",
                  "pw",
                  {MsgAnswer::Yes},
                  {kAskNew, kCannotCreate},
                  false},
        LoginCase{"PipeInTheWay",
                  Before::AmiIsAPipe,
                  "ami",
                  "pw",
                  {MsgAnswer::Yes},
                  {kAskNew, kCannotCreate},
                  false},
        LoginCase{"LinkInTheWay",
                  Before::AmiIsALink,
                  "ami",
                  "secret",
                  {MsgAnswer::Yes},
                  {kAskNew, kCannotCreate},
                  false}),
    [](const ::testing::TestParamInfo<LoginCase>& param) { return param.param.title; });

// Names come from the listing cut at the first dot, so a.b.MBP shows as "a" and the unreadable
// broken.MBP is still listed, while the directory is not.
TEST_F(StartMenuTest, NameListHoldsEveryListedFileCutAtItsFirstDot) {
  add("ken", 800);
  add("a.b", 10);
  add("Bob", 10);
  setBytes("broken.MBP", "not a player file");
  fs::create_directory(pathOf("dir.MBP"));
  openMenu();
  EXPECT_EQ(menu->GamerNameItems, (Lines{"a", "Bob", "broken", "ken"}));
  add("zed", 1);
  EXPECT_EQ(menu->GamerNameItems.size(), 4u);  // filled once, by the constructor
}

// Failed attempts are not counted: after three refusals the right password still logs in.
TEST_F(StartMenuTest, WrongPasswordIsRefusedEveryTimeAndTheRightOneStillWorks) {
  addAmi();
  openMenu();
  for (int attempt = 0; attempt < 3; ++attempt) EXPECT_FALSE(click("ami", "nope"));
  EXPECT_EQ(boxes.shown, (std::vector<Box>{kWrongPassword, kWrongPassword, kWrongPassword}));
  EXPECT_TRUE(click("ami", "secret"));
  EXPECT_EQ(menu->Tag, 1);
}

// new starts at 0 and ranks 2, beaten only by ken's 800; it ties with yui and comes first in
// listing order.
TEST_F(StartMenuTest, NewPlayerStartsWithTheBestScoreShownAndIsRanked) {
  add("ken", 800);
  add("yui", 0);
  openMenu();
  boxes.answers = {MsgAnswer::Yes};
  ASSERT_TRUE(click("new", "pw"));
  EXPECT_EQ(top.Caption(), "0");
  EXPECT_EQ(lanking.Tag, 2);
  EXPECT_EQ(script::GridLines(ranking), (Lines{"1 ken 800", "2 new 0", "3 yui 0"}));
  EXPECT_EQ(allTopName.Caption(), "ken");
}

// The menu also serves as the game's PlayerHooks; the save keeps the password given at login,
// since the call passes only a file name and a score.
TEST_F(StartMenuTest, GameOverSaveWritesTheBestWithThePasswordOfTheLogin) {
  addAmi();
  add("ken", 800);
  openMenu();
  ASSERT_TRUE(click("ami", "secret"));
  EXPECT_EQ(lanking.Tag, 2);

  game::PlayerHooks& hooks = *menu;
  hooks.SaveAtGameOver("ami.MBP", 900);
  hooks.ComputeRanking();
  const PlayerData saved = store.ReadPlayerFile("ami.MBP");
  EXPECT_EQ(saved.bestScore, 900);
  EXPECT_EQ(saved.password, "secret");
  EXPECT_EQ(script::GridLines(ranking), (Lines{"1 ami 900", "2 ken 800"}));
  EXPECT_EQ(allTopName.Caption(), "ami");

  // A save that cannot be made is passed over silently.
  hooks.SaveAtGameOver("a/b.MBP", 900);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(fs::exists(dir / "a"));
}

// The script helpers print the store's results: 0 or 1 from WritePlayer, and the score with the
// password, or -1 alone, from ReadPlayer.
TEST_F(StartMenuTest, ScriptCommandsPrintWhatTheRunnerShows) {
  openMenu();
  EXPECT_EQ(script::WritePlayer(store, "ken", "pw", 800), "result 0");
  EXPECT_EQ(script::WritePlayer(store, "a/b", "pw", 800), "result 1");
  EXPECT_EQ(script::ReadPlayer(store, "ken"), "player 800 pw");
  EXPECT_EQ(script::ReadPlayer(store, "nobody"), "player -1");

  // TextArgument("empty") yields an empty name, as the no-name error shows.
  const script::LoginResult refused =
      script::Login(*menu, boxes, script::TextArgument("empty"), "pw");
  EXPECT_FALSE(refused.loggedIn);
  EXPECT_EQ(refused.messages, Lines{"message エラ－ プレイヤー名が入力されていません"});

  boxes.answers = {MsgAnswer::Yes};
  // The boxes keep what fits them: 26 bytes of password, without cutting a character.
  const script::LoginResult created =
      script::Login(*menu, boxes, "yui", "パスワードパスワードパスワード");
  EXPECT_TRUE(created.loggedIn);
  EXPECT_EQ(created.messages,
            Lines{"message 確認 プレイヤー名が見つかりませんでした　プレイヤー名を登録しますか？"});
  // The 45-byte password is cut to whole characters within 26 bytes: eight three-byte characters
  // take 24, and a ninth would need 27.
  EXPECT_EQ(script::ReadPlayer(store, "yui"), "player 0 パスワードパスワ");
  EXPECT_EQ(script::GridLines(ranking), (Lines{"1 ken 800", "2 yui 0"}));
}

}  // namespace
}  // namespace mabeluta::players
