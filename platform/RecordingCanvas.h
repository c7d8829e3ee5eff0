#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Canvas.h"

namespace mabeluta::platform {

// The headless canvas: remembers which pack image each 32 x 32 square shows and counts copies.
class RecordingCanvas : public Canvas {
 public:
  static constexpr int kNeverDrawn = -1;
  static constexpr int kSquare = 32;

  RecordingCanvas(int width, int height);

  void CopyPicture(int packImage, int x, int y) override;

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // The pack image last copied onto square (column, row), or kNeverDrawn.
  int at(int column, int row) const;
  int64_t copies() const { return copies_; }
  void resetCopies() { copies_ = 0; }

 private:
  int columns_;
  int rows_;
  std::vector<int> squares_;
  int64_t copies_ = 0;
};

// Counts requests for focus and remembers whether the pause text shows, for tests.
class RecordingShell : public Shell {
 public:
  void FocusStartButton() override { ++focusRequests; }
  void ShowPaused(bool paused) override { pauseShown = paused; }
  int focusRequests = 0;
  bool pauseShown = false;
};

}  // namespace mabeluta::platform
