// Checks a screenshot of the running game: the window's well shows only pictures of the pack,
// at least a given number of them dice, and the side panel is painted.
// usage: shot_check SCREENSHOT.png PACK X Y MIN_DICE
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/Drawing.h"
#include "gfx/ImagePack.h"

namespace gfx = mabeluta::gfx;

// Pixel values only: a screenshot read from PNG carries a colour space that the pack's
// pictures do not, and QImage's own comparison counts that as a difference.
bool SamePixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fputs("usage: shot_check SCREENSHOT.png PACK X Y MIN_DICE\n", stderr);
    return 2;
  }
  QGuiApplication application(argc, argv);
  const QImage shot = QImage(argv[1]).convertToFormat(QImage::Format_RGB32);
  const int left = std::stoi(argv[3]);
  const int top = std::stoi(argv[4]);
  const int minDice = std::stoi(argv[5]);

  QTemporaryDir scratch;
  const std::filesystem::path dir(scratch.path().toStdString());
  std::filesystem::copy_file(argv[2], dir / gfx::kPackFileName);
  gfx::PictureTable table;
  const auto pack = gfx::ReadImagePack(dir);
  if (!pack || !gfx::UnpackImagePack(dir, *pack, table)) {
    std::fputs("the pack does not load\n", stderr);
    return 1;
  }

  const QImage window = shot.copy(left, top, 467, 383);
  int dice = 0;
  int unknown = 0;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 6; ++x) {
      const QRect cell(x * gfx::kCell, y * gfx::kCell, gfx::kCell, gfx::kCell);
      const QRect shown = cell.intersected(QRect(0, 0, 192, 383));
      const QImage seen = window.copy(shown);
      int match = -1;
      for (int k = 0; k < gfx::kPackImages && match < 0; ++k) {
        const QImage picture = table.picture(k).convertToFormat(QImage::Format_RGB32);
        if (SamePixels(picture.copy(shown.translated(-cell.topLeft())), seen)) match = k;
      }
      if (match < 0) {
        ++unknown;
        std::fprintf(stderr, "cell (%d,%d) shows no picture of the pack\n", x, y);
      } else if (match != gfx::kBackgroundPicture) {
        ++dice;
      }
    }
  }
  // The side panel is a light face, not the black of an unpainted window.
  int light = 0;
  for (int y = 0; y < 383; y += 8)
    for (int x = 192; x < 467; x += 8) light += qGray(window.pixel(x, y)) > 160;
  std::printf("well: %d dice, %d cells unknown; side panel: %d light samples\n", dice, unknown,
              light);
  return unknown == 0 && dice >= minDice && light > 500 ? 0 : 1;
}
