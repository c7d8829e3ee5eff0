#include "platform/RecordingCanvas.h"

namespace mabeluta::platform {

RecordingCanvas::RecordingCanvas(int width, int height)
    : columns_((width + kSquare - 1) / kSquare),
      rows_((height + kSquare - 1) / kSquare),
      squares_(static_cast<size_t>(columns_ * rows_), kNeverDrawn) {}

void RecordingCanvas::CopyPicture(int packImage, int x, int y) {
  ++copies_;
  // Pictures are only ever placed on the 32-pixel grid; anything else is not a square.
  if (x < 0 || y < 0 || x % kSquare != 0 || y % kSquare != 0) return;
  const int column = x / kSquare;
  const int row = y / kSquare;
  if (column >= columns_ || row >= rows_) return;
  squares_[static_cast<size_t>(row * columns_ + column)] = packImage;
}

int RecordingCanvas::at(int column, int row) const {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return kNeverDrawn;
  return squares_[static_cast<size_t>(row * columns_ + column)];
}

}  // namespace mabeluta::platform
