#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "game/Game.h"
#include "gfx/ImagePack.h"
#include "platform/Canvas.h"
#include "platform/Random.h"
#include "platform/qt/QtPlatform.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;

namespace mabeluta::players {
class TForm2;
class TForm3;
}  // namespace mabeluta::players

namespace mabeluta::app {

class HelpWindow;

// The main window: the well, the side panel and the three timers. Its handlers forward to
// the game; the game's state shows through the labels and paint boxes.
class TForm1 : public QWidget, public platform::Shell {
 public:
  // Builds the window and loads the image pack of `directory` into `pictures`. A load
  // failure is shown to the player and leaves loadFailed() true; a picture that cannot be
  // decoded throws gfx::PackDecodeError.
  TForm1(const std::filesystem::path& directory, gfx::PictureTable& pictures,
         platform::Random& random, const std::function<uint32_t()>& seedSource);
  ~TForm1() override;

  bool loadFailed() const { return loadFailed_; }
  void setWindows(players::TForm2* form2, players::TForm3* form3);

  game::Game& game() { return *game_; }
  int Tag = 0;  // 2 once the start menu has been shown

  // Handlers.
  void FormActivate();
  void Button1Click();
  void RankListButtonClick();
  // F1: the help window "遊び方" beside this one; a running game pauses.
  void ShowHowToPlay();

  platform::qt::PaintBoxWidget* PaintBox1 = nullptr;
  platform::qt::PaintBoxWidget* SaiSai = nullptr;
  platform::qt::PaintBoxWidget* SaiSub = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* RankListButton = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QGroupBox* GameLebelRadioGroup = nullptr;
  QGroupBox* KeyTypeRadioGroup = nullptr;
  // The pause text over the well, shown while a game is paused.
  QLabel* PauseLabel = nullptr;
  // "遊び方", built when F1 first asks for it.
  platform::qt::OnFirstUse<HelpWindow> Help{[this] { return buildHelp(); }};

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Timer2's tick hands the focus back to the start button.
  void FocusStartButton() override;
  void ShowPaused(bool paused) override;
  void buildControls(const gfx::PictureTable& pictures);
  HelpWindow* buildHelp();
  void loadFailure();
  // Typed characters go to the game; with pauseKeysOnly, P and Escape alone.
  void passKeyToGame(const QKeyEvent& event, bool pauseKeysOnly = false);

  std::unique_ptr<game::Game> game_;
  std::unique_ptr<platform::qt::QtTimerDriver> timers_;
  players::TForm2* form2_ = nullptr;
  players::TForm3* form3_ = nullptr;
  bool loadFailed_ = false;
  bool startMenuOpen_ = false;
};

}  // namespace mabeluta::app
