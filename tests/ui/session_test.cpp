// Whole runs of the program, from the start menu to the end, driven like a user would.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>
#include <QtTest/QTest>

#include "app/Program.h"
#include "game/Tables.h"
#include "platform/Random.h"
#include "players/PlayerStore.h"
#include "tests/ui/ui_support.h"

namespace mabeluta::uitest {
namespace {

// The text every error box must show when the pack is missing, one byte short, or the scratch file
// cannot be written; the undecodable picture case checks only that some text is shown.
constexpr const char* kLoadFailure = "ファイルの読み込みに失敗しました";

// Runs the whole program in the given directory until its event loop ends and returns its exit
// code. The Robot of each test must already exist, because its timer fires from inside this call.
// The function passed beside the path always returns the same number, so every run gets the same
// value from it.
int RunGame(const GameDir& dir) {
  return app::RunProgram({dir.path, [] { return 20260101u; }});
}

// A state whose top face shows `face`.
game::DieState StateShowing(int face) {
  // Tries states 1 to 20 in order and returns the first whose top face matches. StateShowing(2)
  // gives the lowest-numbered state with 2 on top; a face that no state shows gives kNoDie.
  for (game::DieState state = 1; state <= 20; ++state)
    if (game::FacesOf(state)->top == face) return state;
  return game::kNoDie;
}

QString LabelText(app::TForm1& form, const char* name) {
  // Reads what the window shows, found by the label's object name, rather than the game's own
  // fields.
  return form.findChild<QLabel*>(name)->text();
}

TEST(Session, NewPlayerPlaysFromTheStartMenuToGameOverAndIsSavedAndRanked) {
  GameDir dir;
  app::TForm1* form = nullptr;
  int32_t finalScore = 0;
  Robot robot;
  // Steps run strictly in order; each returns false until its window or game state has appeared,
  // and is then polled again every 10 ms.
  robot
      .then("start menu with the name box focused",
            [&] {
              players::TForm2* menu = StartMenuWindow();
              // Waiting for the menu to be the active modal widget means its modal loop is running
              // and ready for the typed name and password.
              if (menu == nullptr || QApplication::activeModalWidget() != menu) return false;
              EXPECT_EQ(menu->focusWidget(), menu->GamerNameComboBox);
              // Owned by the main window: a desktop keeps it above that window.
              EXPECT_EQ(menu->windowHandle()->transientParent(), MainWindow()->windowHandle());
              QTest::keyClicks(menu->GamerNameComboBox->lineEdit(), "hanako");
              QTest::keyClicks(menu->PaswrdEdit, "secret");
              menu->Button1->click();
              return true;
            })
      .then("asked whether to create the player; yes",
            [&] {
              QMessageBox* box = ActiveMessageBox();
              // The Yes button is clicked from inside the message box's modal loop. That loop was
              // opened by the previous step's click, which the robot already counts as done.
              if (box == nullptr) return false;
              EXPECT_EQ(box->windowTitle(), "確認");
              EXPECT_EQ(box->icon(), QMessageBox::Warning);
              EXPECT_EQ(box->text(),
                        "プレイヤー名が見つかりませんでした　プレイヤー名を登録しますか？");
              EXPECT_TRUE(box->button(QMessageBox::Yes)->text().startsWith("はい"));
              EXPECT_TRUE(box->button(QMessageBox::No)->text().startsWith("いいえ"));
              box->button(QMessageBox::Yes)->click();
              return true;
            })
      .then("logged in: the main window before the first game",
            [&] {
              form = MainWindow();
              // Tag 2 is the value the Windows fixture also sets to mean the start menu counts as
              // shown, so this waits until the login has ended.
              if (form == nullptr || QApplication::activeModalWidget() != nullptr || form->Tag != 2)
                return false;
              EXPECT_EQ(LabelText(*form, "GamerNameLabel"), "hanako");
              EXPECT_EQ(LabelText(*form, "TopPointLabel"), "0");
              EXPECT_EQ(LabelText(*form, "LankingLabel"), "1");
              EXPECT_EQ(LabelText(*form, "TokutenLabel"), "0");
              EXPECT_EQ(LabelText(*form, "SaiSpeedTimeLabel"), "0");
              EXPECT_TRUE(WellShowsBoard(*form));
              // Registering the player writes the player file at once, before any game is played.
              EXPECT_TRUE(fs::exists(dir.path / "hanako.MBP"));
              // Coming back to the window later never opens the start menu again.
              QEvent activate(QEvent::WindowActivate);
              // A window activation after login must not bring the menu back; the next step checks
              // that no modal widget is active.
              QApplication::sendEvent(form, &activate);
              QTest::mouseClick(form->Button1, Qt::LeftButton);
              return true;
            })
      .then("keys of both layouts steer the die",
            [&] {
              EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
              game::Game& game = form->game();
              EXPECT_EQ(game.GameOverFlag, 0);
              EXPECT_EQ(game.SaiX, game::kEntryColumn);
              // SaiX starts at kEntryColumn and becomes kEntryColumn + 1; the two 'z' presses
              // below then give kEntryColumn + 1 - 2 = kEntryColumn - 1.
              QTest::keyClick(form->Button1, '3');  // layout A: right
              EXPECT_EQ(game.SaiX, game::kEntryColumn + 1);
              form->KeyTypeRadioGroup->findChildren<QRadioButton*>()[1]->click();
              QTest::keyClick(form->Button1, 'z');  // layout B: left
              QTest::keyClick(form->Button1, 'z');
              EXPECT_EQ(game.SaiX, game::kEntryColumn - 1);
              // A 2 waits below; the falling die shows a 2 as well, and drops onto it.
              game.SaiSai.Tag = StateShowing(2);
              // The bottom cell of the die's column gets the landing code of a state showing 2, so
              // the dropped die, also showing 2, lands on top of it.
              game.Board.set(game.SaiX, game::kRows - 1, game::LandingCode(StateShowing(2)));
              game.RedrawAll();
              EXPECT_TRUE(WellShowsBoard(*form));
              QTest::keyClick(form->Button1, 'x');  // layout B: drop
              return true;
            })
      .then("the pair clears, seen in the well's pixels",
            [&] {
              game::Game& game = form->game();
              // Timer3 being enabled marks the clearing that the drop starts; the step waits for
              // it.
              if (!game.Timer3.Enabled()) return false;
              // The landing cell checked is the bottom one that was set above, in column
              // kEntryColumn - 1; it must hold a code of at least 100.
              EXPECT_GE(game.Board.at(game::kEntryColumn - 1, game::kRows - 1), 100);
              EXPECT_GT(game.TokutenLabel.Tag, 0);
              EXPECT_TRUE(WellShowsBoard(*form));
              return true;
            })
      .then("the next die enters; the entry column is filled up",
            [&] {
              game::Game& game = form->game();
              // Waits until the clearing timer has stopped and a new die stands at the entry
              // column.
              if (game.Timer3.Enabled() || game.SaiX != game::kEntryColumn) return false;
              EXPECT_TRUE(WellShowsBoard(*form));
              // Rows 1 to kRows - 1 of the entry column are filled with landed dice, and the next
              // step waits for GameOverFlag to become 1.
              for (int y = 1; y < game::kRows; ++y)
                game.Board.set(game::kEntryColumn, y, game::LandingCode(game::kFaceOneUp));
              game.RedrawAll();
              return true;
            })
      .then("game over: saved and ranked", [&] {
        game::Game& game = form->game();
        if (game.GameOverFlag != 1) return false;
        finalScore = game.TokutenLabel.Tag;
        const QString score = QString::number(finalScore);
        // The only player's best, the overall best and the ranking all come from this single game,
        // so rank is 1 and both best scores equal the final score.
        EXPECT_EQ(LabelText(*form, "TopPointLabel"), score);
        EXPECT_EQ(LabelText(*form, "AllTopPointLabel"), score);
        EXPECT_EQ(LabelText(*form, "AllTopNameLabel"), "hanako");
        EXPECT_EQ(LabelText(*form, "LankingLabel"), "1");
        EXPECT_TRUE(WellShowsBoard(*form));
        // The ranking window is owned by the main window too, and goes with it.
        form->RankListButton->click();
        players::TForm3* ranking = RankingWindow();
        EXPECT_TRUE(ranking != nullptr &&
                    ranking->windowHandle()->transientParent() == form->windowHandle());
        // BitBtn1 ends the program, which makes RunGame return.
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        return true;
      });
  EXPECT_EQ(RunGame(dir), 0);
  // An empty result means every step ran before the program ended, rather than the robot's
  // deadline closing the windows.
  EXPECT_EQ(robot.unfinished(), "");

  platform::Random random;
  const players::PlayerData saved =
      players::PlayerStore(dir.path, random).ReadPlayerFile("hanako.MBP");
  EXPECT_GT(finalScore, 0);
  EXPECT_EQ(saved.bestScore, finalScore);
  EXPECT_EQ(saved.password, "secret");
}

TEST(Session, QuittingDuringAGameEndsAtOnceWithoutSaving) {
  GameDir dir;
  {
    platform::Random random;
    players::PlayerStore(dir.path, random).WritePlayerFile("ami.MBP", 500, "pw");
  }
  // The file's write time is taken before the run, so the run can be shown to leave the file
  // untouched.
  const auto before = fs::last_write_time(dir.path / "ami.MBP");
  Robot robot;
  robot
      .then("log in",
            [&] {
              players::TForm2* menu = StartMenuWindow();
              if (menu == nullptr) return false;
              QTest::keyClicks(menu->GamerNameComboBox->lineEdit(), "ami");
              QTest::keyClicks(menu->PaswrdEdit, "pw");
              QTest::keyClick(menu->PaswrdEdit, Qt::Key_Return);  // the start button is default
              return true;
            })
      .then("a game with a record score, then quit", [&] {
        app::TForm1* form = MainWindow();
        if (form == nullptr || form->Tag != 2) return false;
        form->Button1->click();
        // A score above the stored 500 would become the new best if it were saved; quitting
        // mid-game must leave 500 in place.
        form->game().TokutenLabel.Tag = 99999;
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        return true;
      });
  EXPECT_EQ(RunGame(dir), 0);
  EXPECT_EQ(robot.unfinished(), "");
  EXPECT_EQ(fs::last_write_time(dir.path / "ami.MBP"), before);
  platform::Random random;
  EXPECT_EQ(players::PlayerStore(dir.path, random).ReadPlayerFile("ami.MBP").bestScore, 500);
}

TEST(Session, ClosingTheStartMenuEitherWayEndsTheProgramWithoutAPlayer) {
  // Both the quit button and closing the window must end the program with exit code 0.
  for (const bool useQuitButton : {true, false}) {
    SCOPED_TRACE(useQuitButton ? "quit button" : "close box");
    GameDir dir;
    Robot robot;
    robot.then("close the menu", [&] {
      players::TForm2* menu = StartMenuWindow();
      if (menu == nullptr) return false;
      QTest::keyClicks(menu->GamerNameComboBox->lineEdit(), "ken");
      if (useQuitButton)
        menu->Button2->click();
      else
        menu->close();
      return true;
    });
    EXPECT_EQ(RunGame(dir), 0);
    EXPECT_EQ(robot.unfinished(), "");
    // The typed name was never submitted, so no player file for it may exist.
    EXPECT_FALSE(fs::exists(dir.path / "ken.MBP"));
  }
}

TEST(Session, RefusedLoginsKeepTheMenuOpenWithItsTexts) {
  GameDir dir;
  {
    platform::Random random;
    players::PlayerStore(dir.path, random).WritePlayerFile("ami.MBP", 500, "pw");
  }
  players::TForm2* menu = nullptr;
  const auto expectBox = [&](const char* text) {
    // Builds a step that waits for an error box, checks its text, title, icon and single OK
    // button, then clicks OK. The text is a string literal captured as a pointer, so it outlives
    // the run.
    return [&menu, text] {
      QMessageBox* box = ActiveMessageBox();
      if (box == nullptr) return false;
      EXPECT_EQ(box->text(), text);
      EXPECT_EQ(box->windowTitle(), "エラ－");
      EXPECT_EQ(box->icon(), QMessageBox::Critical);
      EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
      box->button(QMessageBox::Ok)->click();
      return true;
    };
  };
  Robot robot;
  robot
      .then("name and password empty: only the name is asked for",
            [&] {
              menu = StartMenuWindow();
              if (menu == nullptr) return false;
              // The name list holds exactly the player files in the directory: only ami's was
              // written.
              EXPECT_EQ(menu->GamerNameComboBox->count(), 1);
              EXPECT_EQ(menu->GamerNameComboBox->itemText(0), "ami");
              EXPECT_EQ(menu->GamerNameComboBox->currentText(), "");
              menu->Button1->click();
              return true;
            })
      .then("message", expectBox("プレイヤー名が入力されていません"))
      .then("wrong password for a listed player",
            [&] {
              menu->GamerNameComboBox->setCurrentIndex(0);
              // Stored password "pw" differs from "PW" only in case, and the expected mismatch
              // message shows the comparison is case-sensitive.
              QTest::keyClicks(menu->PaswrdEdit, "PW");
              menu->Button1->click();
              return true;
            })
      .then("message", expectBox("パスワードが一致しません"))
      .then("texts kept; quit", [&] {
        // A refused login leaves the name and password the user typed in place.
        EXPECT_EQ(menu->GamerNameComboBox->currentText(), "ami");
        EXPECT_EQ(menu->PaswrdEdit->text(), "PW");
        menu->Button2->click();
        return true;
      });
  EXPECT_EQ(RunGame(dir), 0);
  EXPECT_EQ(robot.unfinished(), "");
}

// The program start when the pack cannot be used: one message, no start menu, exit code 0.
struct BadPack {
  const char* name;
  // Prepares the directory, which starts with no pack.
  std::function<void(const GameDir&)> prepare;
  const char* message;  // nullptr: the error's own text, in the exception display
};

// The parameterised fixture runs the same start-up check once for each BadPack value.
class LoadFailure : public ::testing::TestWithParam<BadPack> {};

TEST_P(LoadFailure, ShowsOneMessageAndEndsWithoutTheStartMenu) {
  GameDir dir(false);
  GetParam().prepare(dir);
  bool sawMenu = false;
  Robot robot;
  robot.then("one error message", [&] {
    // Remembered across polls, so a start menu that appeared even for one tick before the box
    // would fail the test.
    sawMenu = sawMenu || StartMenuWindow() != nullptr;
    QMessageBox* box = ActiveMessageBox();
    if (box == nullptr) return false;
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    if (GetParam().message != nullptr) {
      EXPECT_EQ(box->text(), GetParam().message);
      EXPECT_EQ(box->windowTitle(), "エラ－");
    } else {
      EXPECT_FALSE(box->text().isEmpty());
    }
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  EXPECT_EQ(RunGame(dir), 0);
  EXPECT_EQ(robot.unfinished(), "");
  // The menu must not appear after the box is answered either.
  EXPECT_FALSE(sawMenu || StartMenuWindow() != nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Start, LoadFailure,
    ::testing::Values(BadPack{"Missing", [](const GameDir&) {}, kLoadFailure},
                      BadPack{"OneByteShort",
                              [](const GameDir& dir) {
                                auto pack = BuiltPack();
                                // Dropping the last byte leaves the pack one byte shorter than the
                                // built one.
                                pack.pop_back();
                                WriteBytes(dir.path / gfx::kPackFileName, pack);
                              },
                              kLoadFailure},
                      BadPack{"ScratchFileCannotBeWritten",
                              [](const GameDir& dir) {
                                WriteBytes(dir.path / gfx::kPackFileName, BuiltPack());
                                // A directory under the scratch file's name keeps the program from
                                // creating that file.
                                fs::create_directory(dir.path / gfx::kScratchFileName);
                              },
                              kLoadFailure},
                      BadPack{"UndecodablePicture",
                              [](const GameDir& dir) {
                                auto pack = BuiltPack();
                                // The second record's header becomes noise.
                                for (int i = 0; i < 64; ++i)
                                  pack[static_cast<size_t>(gfx::PackOffsetOf(1) + i)] = 0xEE;
                                WriteBytes(dir.path / gfx::kPackFileName, pack);
                              },
                              nullptr}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace mabeluta::uitest
