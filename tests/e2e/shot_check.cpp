// Reads screenshots of the running game for the end-to-end test.
//
//   shot_check well SCREENSHOT PACK X Y MIN_DICE
//     The main window at X,Y: its well shows only pictures of the pack, at least MIN_DICE of
//     them dice, and the side panel is painted.
//   shot_check paused SCREENSHOT PACK X Y
//     The main window at X,Y shows a paused game: no die in the well, whose cells show the
//     background except for one or two whole rows under the pause text, and blank faces in
//     both previews.
//   shot_check find SCREENSHOT PACK ICON
//     Finds the main window and the start menu by the program's picture (Image1, the file ICON)
//     that both show, wherever the desktop put them; prints "main X Y" and "menu X Y" for the
//     top left corner of each window's inside that can be seen.
//   shot_check menu-same BEFORE AFTER X Y
//     The start menu at X,Y shows the same in both screenshots: nothing covers it in the second
//     that did not in the first. Its two text boxes are left out, as their caret blinks.
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/Drawing.h"
#include "gfx/ImagePack.h"

namespace gfx = mabeluta::gfx;

namespace {

constexpr QSize kMainSize(467, 383);
constexpr QSize kMenuSize(385, 160);
// The two preview boxes inside the main window, and the squares of a box that show a die.
constexpr QPoint kPreviews[] = {{211, 95}, {211, 199}};
constexpr QPoint kPreviewSquares[] = {{32, 32}, {32, 0}, {64, 32}, {32, 64}, {0, 32}};
// Where each window shows Image1, inside the window.
constexpr QPoint kMainImage1(200, 8);
constexpr QPoint kMenuImage1(12, 8);
// The start menu's name and password boxes.
constexpr QRect kMenuBoxes[] = {{136, 56, 233, 23}, {136, 86, 233, 23}};

// Pixel values only: a screenshot read from PNG carries a colour space that the pack's
// pictures do not, and QImage's own comparison counts that as a difference.
bool SamePixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

QImage Screenshot(const char* path) {
  return QImage(path).convertToFormat(QImage::Format_RGB32);
}

gfx::PictureTable LoadPack(const char* path) {
  QTemporaryDir scratch;
  const std::filesystem::path dir(scratch.path().toStdString());
  std::filesystem::copy_file(path, dir / gfx::kPackFileName);
  gfx::PictureTable table;
  const auto pack = gfx::ReadImagePack(dir);
  if (!pack || !gfx::UnpackImagePack(dir, *pack, table)) {
    std::fputs("the pack does not load\n", stderr);
    std::exit(1);
  }
  return table;
}

// The pack picture that the square `shown` of a cell at `cell` shows, or -1.
int PictureAt(const QImage& shot, const gfx::PictureTable& table, QRect cell, QRect shown) {
  const QImage seen = shot.copy(shown);
  for (int k = 0; k < gfx::kPackImages; ++k) {
    const QImage picture = table.picture(k).convertToFormat(QImage::Format_RGB32);
    if (SamePixels(picture.copy(shown.translated(-cell.topLeft())), seen)) return k;
  }
  return -1;
}

int CheckWell(const QImage& shot, const gfx::PictureTable& table, QPoint at, int minDice) {
  const QImage window = shot.copy(QRect(at, kMainSize));
  int dice = 0;
  int unknown = 0;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 6; ++x) {
      const QRect cell(x * gfx::kCell, y * gfx::kCell, gfx::kCell, gfx::kCell);
      const int match = PictureAt(window, table, cell, cell.intersected(QRect(0, 0, 192, 383)));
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

int CheckPaused(const QImage& shot, const gfx::PictureTable& table, QPoint at) {
  const QImage window = shot.copy(QRect(at, kMainSize));
  int dice = 0;
  std::vector<int> textRows;  // rows whose every cell is covered by something not in the pack
  for (int y = 0; y < 12; ++y) {
    int unknown = 0;
    for (int x = 0; x < 6; ++x) {
      const QRect cell(x * gfx::kCell, y * gfx::kCell, gfx::kCell, gfx::kCell);
      const int match = PictureAt(window, table, cell, cell.intersected(QRect(0, 0, 192, 383)));
      unknown += match < 0;
      dice += match > gfx::kBackgroundPicture;
    }
    if (unknown == 6) textRows.push_back(y);
    if (unknown != 0 && unknown != 6) {
      std::fprintf(stderr, "row %d is partly covered\n", y);
      return 1;
    }
  }
  const bool band = !textRows.empty() && textRows.size() <= 2 &&
                    textRows.back() - textRows.front() + 1 == static_cast<int>(textRows.size());
  int blank = 0;
  for (const QPoint& box : kPreviews)
    for (const QPoint& square : kPreviewSquares) {
      const QRect where(box + square, QSize(gfx::kCell, gfx::kCell));
      blank += PictureAt(window, table, where, where) == gfx::kBlankFacePicture;
    }
  std::printf("paused well: %d dice, %zu rows under the text; previews: %d blank squares\n", dice,
              textRows.size(), blank);
  return dice == 0 && band && blank == 10 ? 0 : 1;
}

// Every place where the opaque pixels of `icon` show exactly.
std::vector<QPoint> FindIcon(const QImage& shot, const QImage& icon) {
  std::vector<QPoint> opaque;
  for (int y = 0; y < icon.height(); ++y)
    for (int x = 0; x < icon.width(); ++x)
      if (qAlpha(icon.pixel(x, y)) == 255) opaque.emplace_back(x, y);
  std::vector<QPoint> found;
  for (int top = 0; top + icon.height() <= shot.height(); ++top) {
    for (int left = 0; left + icon.width() <= shot.width(); ++left) {
      bool same = true;
      for (const QPoint& p : opaque) {
        if (shot.pixel(left + p.x(), top + p.y()) != (icon.pixel(p) | 0xff000000u)) {
          same = false;
          break;
        }
      }
      if (same) found.emplace_back(left, top);
    }
  }
  return found;
}

int Find(const QImage& shot, const gfx::PictureTable& table, const QImage& icon) {
  for (const QPoint& image1 : FindIcon(shot, icon)) {
    // The main window shows its well 200 pixels to the left of Image1. The start menu can
    // cover at most a few rows of it, never both the top cell and the one ten rows below.
    const QPoint main = image1 - kMainImage1;
    bool isMain = false;
    for (int row : {0, 10}) {
      const QRect cell(main + QPoint(0, row * gfx::kCell), QSize(gfx::kCell, gfx::kCell));
      isMain = isMain || (shot.rect().contains(cell) && PictureAt(shot, table, cell, cell) >= 0);
    }
    const QPoint at = isMain ? main : image1 - kMenuImage1;
    std::printf("%s %d %d\n", isMain ? "main" : "menu", at.x(), at.y());
  }
  return 0;
}

int MenuSame(const QImage& before, const QImage& after, QPoint at) {
  int changed = 0;
  for (int y = 0; y < kMenuSize.height(); ++y) {
    for (int x = 0; x < kMenuSize.width(); ++x) {
      const QPoint p(x, y);
      bool inBox = false;
      for (const QRect& box : kMenuBoxes) inBox = inBox || box.contains(p);
      if (!inBox && before.pixel(at + p) != after.pixel(at + p)) ++changed;
    }
  }
  std::printf("start menu: %d pixels changed\n", changed);
  return changed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  QGuiApplication application(argc, argv);
  if (command == "well" && argc == 7)
    return CheckWell(Screenshot(argv[2]), LoadPack(argv[3]),
                     {std::stoi(argv[4]), std::stoi(argv[5])}, std::stoi(argv[6]));
  if (command == "paused" && argc == 6)
    return CheckPaused(Screenshot(argv[2]), LoadPack(argv[3]),
                       {std::stoi(argv[4]), std::stoi(argv[5])});
  if (command == "find" && argc == 5)
    return Find(Screenshot(argv[2]), LoadPack(argv[3]),
                QImage(argv[4]).convertToFormat(QImage::Format_ARGB32));
  if (command == "menu-same" && argc == 6) {
    const QImage before = Screenshot(argv[2]);
    const QImage after = Screenshot(argv[3]);
    const QPoint at(std::stoi(argv[4]), std::stoi(argv[5]));
    if (!before.rect().contains(QRect(at, kMenuSize)) || after.size() != before.size()) {
      std::fputs("the start menu is not inside the screenshots\n", stderr);
      return 1;
    }
    return MenuSame(before, after, at);
  }
  std::fputs(
      "usage: shot_check well SCREENSHOT PACK X Y MIN_DICE\n"
      "       shot_check paused SCREENSHOT PACK X Y\n"
      "       shot_check find SCREENSHOT PACK ICON\n"
      "       shot_check menu-same BEFORE AFTER X Y\n",
      stderr);
  return 2;
}
