#pragma once

#include <cstdint>
#include <string>

#include "game/Board.h"
#include "platform/Canvas.h"
#include "platform/Label.h"
#include "platform/Random.h"
#include "platform/Timer.h"

namespace mabeluta::game {

// What a finished game asks of the player store: save the player's file, then work the
// ranking out again. The start menu's logic implements it.
class PlayerHooks {
 public:
  virtual ~PlayerHooks() = default;
  // fileName is the player's name with ".MBP". Returns the best score the player's file holds
  // now, which another game of the same player may have raised above bestScore; a failed
  // save is not reported.
  virtual int32_t SaveAtGameOver(const std::string& fileName, int32_t bestScore) = 0;
  virtual void ComputeRanking() = 0;
};

struct Level {
  int fallInterval;    // ms per row for every die of the game, until clearings change it
  int timer2Interval;  // how often the fall interval shrinks by 1 ms
  int multiplier;      // score per point of clear value
};
// Items 0, 1, 2 of GameLebelRadioGroup; an index out of range reads as the nearest level.
const Level& LevelOf(int itemIndex);

// The hidden trick: pressing move-right against the right wall this many times and move-left
// against the left wall this many times, while LandCount equals SpecialDieLimit, turns the
// falling die into the special die.
inline constexpr int kTrickRightWallCount = 3;
inline constexpr int kTrickLeftWallCount = 5;

// The main window's game: its module-level state, the controls that keep game state in their
// Tag, and the handlers that change them. Drawing goes to the three canvases; nothing here
// reads a clock or a window.
class Game {
 public:
  Game(platform::Canvas& well, platform::Canvas& saiSai, platform::Canvas& saiSub,
       platform::Random& random, platform::Shell& shell);
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  void setPlayerHooks(PlayerHooks* hooks) { hooks_ = hooks; }

  // Controls of the main window (captions and Tags as the window first shows them).
  platform::Label TokutenLabel{"0"};
  platform::Label SaiSpeedTimeLabel{"1000", 1000};
  platform::Label TopPointLabel{"0"};
  platform::Label GamerNameLabel{"プレイヤー"};
  platform::Label AllTopNameLabel{""};
  platform::Label AllTopPointLabel{"0"};
  platform::Label LankingLabel{"0"};
  platform::PaintBox PaintBox1;
  platform::PaintBox SaiSai;
  platform::PaintBox SaiSub;
  platform::Timer Timer1{"Timer1", 1000};
  platform::Timer Timer2{"Timer2", 200};
  platform::Timer Timer3{"Timer3", 100};
  platform::RadioGroup GameLebelRadioGroup{1};
  platform::RadioGroup KeyTypeRadioGroup{0};

  // Module-level state.
  mabeluta::game::Board Board;
  int32_t SaiX = -1;
  int32_t SaiY = -1;
  int32_t DropFlag = 0;
  int32_t GameOverFlag = 1;
  int32_t ClearTotal = 0;
  int32_t ChainStep = 0;
  int32_t LandCount = 0;
  int32_t SpecialDieLimit = 18;
  int32_t LeftEdgeCount = 0;
  int32_t RightEdgeCount = 0;
  // 1 while a running game is paused: its timers are held and the well is covered.
  int32_t Paused = 0;

  // Handlers and operations.
  // A character typed in the main window: P and Escape pause and resume a running game; any
  // other key goes to SaiKeyControl, unless the game is paused.
  void KeyPress(char32_t key);
  void SaiKeyControl(char32_t key);
  // Pause holds all three timers with the time they have left and covers the well and both
  // previews; Resume releases the timers and redraws everything. Only a running game pauses;
  // starting a new game ends a pause.
  void Pause();
  void Resume();
  void ResetGame();
  DieState RandomDieState();
  void EnterNextDie();
  void Button1Click();
  void Timer1Timer();
  void Timer2Timer();
  void Timer3Timer();
  int32_t GroupCheck();
  void RedrawAll();
  void FormPaint();

 private:
  void GameOver();
  void Award(int32_t points);
  void TrickCheck();
  void HoldTimers(bool held);
  void DrawCovered();

  platform::Random& random_;
  platform::Shell& shell_;
  PlayerHooks* hooks_ = nullptr;
};

}  // namespace mabeluta::game
