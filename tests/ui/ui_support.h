#pragma once

// Shared fixtures of the window tests: a game directory holding the built pack, the pack's
// pictures for comparing pixels, and a robot that plays the user from inside the event loop
// (modal loops included).

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/UMabeluta.h"
#include "gfx/ImagePack.h"
#include "platform/Random.h"
#include "players/URankingList.h"
#include "players/UStartMenu.h"

namespace mabeluta::uitest {

namespace fs = std::filesystem;

std::vector<unsigned char> BuiltPack();
void WriteBytes(const fs::path& path, const std::vector<unsigned char>& bytes);

// A fresh working directory, with the built pack unless told otherwise.
struct GameDir {
  explicit GameDir(bool withPack = true);
  QTemporaryDir tmp;
  fs::path path;
};

// The main window built in a directory with the pack, as the program builds it, with the
// start menu and ranking window beside it (not shown).
struct Windows {
  GameDir dir;
  gfx::PictureTable pictures;
  platform::Random random;
  app::TForm1 form1{dir.path, pictures, random, [] { return 7u; }};
  players::TForm2 form2{
      dir.path,
      random,
      {form1.game().GamerNameLabel, form1.game().TopPointLabel, form1.game().AllTopNameLabel,
       form1.game().AllTopPointLabel, form1.game().LankingLabel}};
  players::TForm3 form3{form2.ranking(), [this] { form2.logic().ComputeRanking(); }};

  Windows() {
    form1.setWindows(&form2, &form3);
    form1.game().setPlayerHooks(&form2.logic());
    form1.Tag = 2;  // the start menu counts as shown
    form1.show();
  }
  game::Game& game() { return form1.game(); }
};

// The pack's pictures, loaded once through the game's own loader.
const gfx::PictureTable& PackPictures();

// Whether every cell of the well, as PaintBox1 paints it on screen, shows the picture that the
// board (and the falling die) call for, pixel for pixel.
::testing::AssertionResult WellShowsBoard(app::TForm1& form);

// The open windows of the program, found as a user sees them.
app::TForm1* MainWindow();
players::TForm2* StartMenuWindow();
players::TForm3* RankingWindow();
QMessageBox* ActiveMessageBox();

// Steps run one after another from a timer while the program runs; a step returns true when
// it is done and is asked again on the next tick otherwise. After a deadline the robot
// records a failure and closes every window so that the program under test ends.
class Robot : public QObject {
 public:
  using Step = std::function<bool()>;
  explicit Robot(int deadlineMs = 30000);

  Robot& then(std::string what, Step step);
  // What was left undone when the program ended; empty when every step ran.
  std::string unfinished() const;

 private:
  void tick();
  void runNextStep();
  void abort();

  struct Named {
    std::string what;
    Step step;
  };
  std::vector<Named> steps_;
  size_t next_ = 0;
  QTimer timer_;
  int deadlineMs_;
  int elapsedMs_ = 0;
  bool aborted_ = false;
};

}  // namespace mabeluta::uitest
