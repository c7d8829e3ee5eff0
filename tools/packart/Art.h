#pragma once

#include <QImage>

namespace mabeluta::packart {

// What one pack image shows.
struct PictureRole {
  enum Kind { kBackground, kBlank, kFace, kSpecial };
  Kind kind = kBackground;
  int face = 0;     // 1 to 6 for kFace
  int variant = 1;  // 2 is variant 1 turned a quarter turn (faces 2, 3, 6)
  int stage = 0;    // clearing stage 0 to 3
};

PictureRole RoleOf(int packImage);

// Pack image k drawn at 32 x 32, opaque, as 32-bit colour.
QImage DrawPackImage(int packImage);

// The program icon: a die on a transparent ground, size x size pixels.
QImage DrawIcon(int size);

}  // namespace mabeluta::packart
