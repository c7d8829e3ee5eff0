/*
 * Builds a PNG contact sheet for an image pack. The pack is copied into a scratch directory, then
 * read and unpacked through the gfx functions into a PictureTable, and each picture is placed by
 * the role that RoleOf gives it. The upper grid has one column per face and variant and one row
 * per clearing stage. Each slot holds a number label, the picture at true size and a fourfold
 * enlargement. Below the grid, four sample wells built from pack image numbers are drawn twice,
 * doubled and at true size, and any failure to read, unpack or write throws std::runtime_error.
 */
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <system_error>

#include "gfx/ImagePack.h"
#include "tools/packart/Art.h"
#include "tools/packart/PackArt.h"

namespace mabeluta::packart {

namespace {

constexpr int kMargin = 16;
constexpr int kEnlarged = 4 * gfx::kPictureSize;
constexpr int kSlotWidth = kEnlarged + 16;
// A slot stacks the true-size picture, a 6 px gap, the enlargement and a 10 px gap, so rows never
// overlap.
constexpr int kSlotHeight = gfx::kPictureSize + 6 + kEnlarged + 10;
// Twelve columns cover background, blank, the nine face-and-variant dice and the special die; four
// rows are clearing stages 0 to 3.
constexpr int kColumns = 12;
constexpr int kRows = 4;

// Digits 0-9, three pixels wide and five high, one row per entry, top row first.
constexpr std::array<std::array<unsigned char, 5>, 10> kDigits = {{
    {7, 5, 5, 5, 7},
    {2, 6, 2, 2, 7},
    {7, 1, 7, 4, 7},
    {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7},
    {7, 1, 1, 1, 1},
    {7, 5, 7, 5, 7},
    {7, 5, 7, 1, 7},
}};

// Draws a non-negative number in the 3 x 5 pixel font, each font pixel a scale x scale square.
// Digits advance 4 font pixels (3 wide plus a gap), so 41 at scale 3 spans (4 + 3) * 3 = 21 px.
void DrawNumber(QPainter& p, int number, int x, int y, int scale, QColor colour) {
  const std::string text = std::to_string(number);
  for (size_t i = 0; i < text.size(); ++i) {
    // The character minus '0' indexes the table, so only digit characters can be passed.
    const auto& glyph = kDigits[static_cast<size_t>(text[i] - '0')];
    for (int row = 0; row < 5; ++row) {
      for (int col = 0; col < 3; ++col) {
        // Bit 4 of a row is the left column and bit 1 the right, which is why the mask shifts 4
        // right by the column.
        if (glyph[static_cast<size_t>(row)] & (4 >> col)) {
          p.fillRect(x + (static_cast<int>(i) * 4 + col) * scale, y + row * scale, scale, scale,
                     colour);
        }
      }
    }
  }
}

// The picture's 32 x 32 square; a foreign pack may hold pictures of another size.
QImage Square(const QImage& picture) {
  // QImage::copy fills any part of the rectangle outside a smaller picture with zeros, so every
  // slot gets a full square.
  return picture.copy(0, 0, gfx::kPictureSize, gfx::kPictureSize);
}

// Column of a picture on the sheet: one column per face and variant, so a column shows one
// die through the clearing stages (rows).
int ColumnOf(const PictureRole& role) {
  switch (role.kind) {
    case PictureRole::kBackground:
      return 0;
    case PictureRole::kBlank:
      return 2;
    case PictureRole::kSpecial:
      return 11;
    case PictureRole::kFace:
      break;
  }
  // Indexed by face (entry 0 unused); variant 2 takes the column after variant 1. Face 2 variant 2
  // gives 3 + 1 = column 4, and face 6 takes columns 9 and 10, leaving 11 for the special die.
  constexpr std::array<int, 7> firstColumn = {0, 1, 3, 5, 7, 8, 9};
  return firstColumn[static_cast<size_t>(role.face)] + (role.variant - 1);
}

// Pieces of a well, as pack image numbers, to see the pictures side by side as in a game:
// play with three 3s marked, the same group breaking and almost gone, and game over.
using Well = std::array<std::array<int, 6>, 8>;
// By RoleOf, 14 is stage 1 of face 3 variant 1, so the three 14s are the marked group, and 38 is
// the special die at stage 0.
constexpr Well kPlaying = {{
    {0, 0, 0, 38, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {0, 7, 0, 0, 8, 0},
    {5, 14, 14, 0, 9, 1},
    {3, 14, 10, 4, 6, 7},
}};

Well WithGroupAt(int picture) {
  Well well = kPlaying;
  // Replaces the group's three cells: 23 is stage 1 + 12 / 9 = 2 at place 12 % 9 = 3, and 32 is
  // stage 3 at the same place, so both keep face 3 variant 1.
  well[6][1] = well[6][2] = well[7][1] = picture;
  return well;
}

Well GameOver() {
  // Every die in its stage-1 look.
  constexpr std::array<int, 11> marked = {0, 11, -1, 12, 13, 14, 15, 16, 17, 18, 19};
  Well well = kPlaying;
  for (auto& row : well) {
    for (int& cell : row) {
      if (cell >= 1 && cell <= 10) cell = marked[static_cast<size_t>(cell)];
      // 39 is the special die at stage 39 - 38 = 1.
      if (cell == 38) cell = 39;
    }
  }
  return well;
}

QImage DrawWell(const gfx::PictureTable& table, const Well& well) {
  // Eight rows of six cells, each filled with the picture's square; indices are well[row][column].
  QImage image(6 * gfx::kPictureSize, 8 * gfx::kPictureSize, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 6; ++x) {
      p.drawImage(x * gfx::kPictureSize, y * gfx::kPictureSize,
                  Square(table.picture(well[static_cast<size_t>(y)][static_cast<size_t>(x)])));
    }
  }
  return image;
}

}  // namespace

void WriteContactSheet(const std::filesystem::path& packFile, const std::filesystem::path& png) {
  // The same two steps as the program start, in a directory of our own so that the scratch
  // file lands there.
  QTemporaryDir scratch;
  if (!scratch.isValid()) throw std::runtime_error("cannot make a scratch directory");
  const std::filesystem::path dir = scratch.path().toStdU16String();
  std::error_code error;
  // ReadImagePack and UnpackImagePack take a directory, so the pack must sit there under the
  // program's own file name; the scratch directory is removed when it goes out of scope.
  std::filesystem::copy_file(packFile, dir / gfx::kPackFileName, error);
  if (error) throw std::runtime_error("cannot read " + packFile.string() + ": " + error.message());
  // An empty result means the file is missing or too short, as the message says.
  const auto bytes = gfx::ReadImagePack(dir);
  if (!bytes) {
    throw std::runtime_error(packFile.string() + " is missing or shorter than " +
                             std::to_string(gfx::kPackBytes) + " bytes");
  }
  gfx::PictureTable table;
  if (!gfx::UnpackImagePack(dir, *bytes, table)) {
    throw std::runtime_error("cannot write the scratch file in " + dir.string());
  }
  // A picture of another size is only reported, not refused; Square then shows its top-left
  // corner.
  for (int k = 0; k < gfx::kPackImages; ++k) {
    const QSize size = table.picture(k).size();
    if (size != QSize(gfx::kPictureSize, gfx::kPictureSize)) {
      std::fprintf(stderr, "pack image %d is %d x %d, not 32 x 32; the sheet shows its corner\n", k,
                   size.width(), size.height());
    }
  }

  // Normal play, the group breaking (stage 2), the group almost gone (stage 3), and game over.
  const std::array<Well, 4> wells = {kPlaying, WithGroupAt(23), WithGroupAt(32), GameOver()};
  const int wellWidth = 6 * gfx::kPictureSize;
  const int wellHeight = 8 * gfx::kPictureSize;
  const int gridHeight = kMargin + kRows * kSlotHeight;
  // The sheet must fit both the picture grid and a row of four doubled wells with margins between
  // them.
  const int width =
      std::max(kMargin * 2 + kColumns * kSlotWidth, kMargin + 4 * (2 * wellWidth + kMargin));
  // Grid, then the row of doubled wells, then the row of true-size wells, each followed by a
  // margin.
  const int height = gridHeight + kMargin + 2 * wellHeight + kMargin + wellHeight + kMargin;
  QImage sheet(width, height, QImage::Format_RGB32);
  sheet.fill(Qt::black);
  QPainter p(&sheet);
  const QColor labelColour(200, 200, 200);
  for (int k = 0; k < gfx::kPackImages; ++k) {
    const PictureRole role = RoleOf(k);
    const int x = kMargin + ColumnOf(role) * kSlotWidth;
    // The column comes from face and variant and the row from the clearing stage, so a column
    // shows one die breaking apart from top to bottom.
    const int y = kMargin + role.stage * kSlotHeight;
    const QImage picture = Square(table.picture(k));
    DrawNumber(p, k, x, y + 4, 3, labelColour);
    // The true-size copy sits at the slot's top right, beside the label drawn at its top left.
    p.drawImage(x + kEnlarged - gfx::kPictureSize, y, picture);
    p.drawImage(
        x, y + gfx::kPictureSize + 6,
        picture.scaled(kEnlarged, kEnlarged, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  }
  for (size_t i = 0; i < wells.size(); ++i) {
    const QImage well = DrawWell(table, wells[i]);
    const int x = kMargin + static_cast<int>(i) * (2 * wellWidth + kMargin);
    p.drawImage(
        x, gridHeight + kMargin,
        well.scaled(2 * wellWidth, 2 * wellHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // The same well at true size, below the doubled one, for judging the pictures as the game
    // shows them.
    p.drawImage(x, gridHeight + 2 * kMargin + 2 * wellHeight, well);
  }
  p.end();
  QImageWriter writer(QString::fromStdU16String(png.u16string()), "png");
  if (!writer.write(sheet)) {
    throw std::runtime_error("cannot write " + png.string() + ": " +
                             writer.errorString().toStdString());
  }
}

}  // namespace mabeluta::packart
