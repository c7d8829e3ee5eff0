#pragma once

#include <cstdint>

namespace mabeluta::platform {

// A drawing surface that can do one thing: copy a picture of the image pack, unscaled and
// opaque, with its top left corner at a pixel position.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void CopyPicture(int packImage, int x, int y) = 0;
};

// A paint box of the window: its canvas and, for the two die previews, the Tag that holds
// the DieState it shows.
struct PaintBox {
  PaintBox(const char* boxName, Canvas& target) : name(boxName), canvas(&target) {}
  const char* name;
  Canvas* canvas;
  int32_t Tag = 0;
};

// A radio group as the rules see it: the index of the chosen item.
struct RadioGroup {
  int ItemIndex = 0;
};

// What the rules ask of the window besides drawing.
class Shell {
 public:
  virtual ~Shell() = default;
  // Gives the start button the keyboard focus; when another window of the program is the
  // active one, the main window becomes active again.
  virtual void FocusStartButton() = 0;
  // Shows or hides the pause text over the well.
  virtual void ShowPaused(bool paused) = 0;
};

}  // namespace mabeluta::platform
