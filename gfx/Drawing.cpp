/*
 * Turns game state into pack picture numbers and copies those pictures onto the well and the two
 * preview boxes. A cell code splits into a clearing stage from game::StageOf and a resting code,
 * its last two digits; the resting code picks a bank slot and the stage picks the bank. The
 * falling die takes the same path through its landing code, while previews read a five-square
 * table by DieState. RedrawAll repaints every well cell, the falling die, both labels and both
 * previews.
 */
#include "gfx/Drawing.h"

#include <string>

#include "game/Tables.h"

namespace mabeluta::gfx {

namespace {

using game::CellCode;
using game::DieState;

// Preview pictures of states 0..20: centre, up, right, down, left.
constexpr std::array<PreviewSquares, 21> kPreviews{{
    {{1, 2, 2, 2, 2}},   {{3, 1, 6, 10, 7}},  {{4, 7, 1, 5, 9}},   {{3, 10, 7, 1, 6}},
    {{4, 5, 9, 7, 1}},   {{6, 1, 8, 9, 3}},   {{5, 4, 1, 8, 10}},  {{6, 9, 3, 1, 8}},
    {{5, 8, 10, 4, 1}},  {{7, 1, 3, 9, 8}},   {{7, 8, 1, 4, 10}},  {{7, 9, 8, 1, 3}},
    {{7, 4, 10, 8, 1}},  {{8, 1, 7, 10, 6}},  {{8, 5, 1, 7, 9}},   {{8, 10, 6, 1, 7}},
    {{8, 7, 9, 5, 1}},   {{10, 3, 5, 8, 7}},  {{9, 7, 4, 6, 8}},   {{10, 8, 7, 3, 5}},
    {{9, 6, 8, 7, 4}},
}};
// With no die, all five squares show the blank face.
constexpr PreviewSquares kNoDiePreview{{2, 2, 2, 2, 2}};
// The special die shows its stage-0 picture, 38, in all five squares.
constexpr PreviewSquares kSpecialPreview{{38, 38, 38, 38, 38}};

// Resting pictures by code 11..36 (face, variant) and the first picture of each clearing
// stage's bank, in the order face 1, 2v1, 2v2, 3v1, 3v2, 4, 5, 6v1, 6v2.
std::optional<int> BankSlot(CellCode rest) {
  switch (rest) {
    case 11: return 0;
    case 12: return 1;
    case 22: return 2;
    case 13: return 3;
    case 23: return 4;
    case 14: return 5;
    case 15: return 6;
    case 16: return 7;
    case 26: return 8;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<int> CellPicture(CellCode code) {
  if (code == game::kEmpty) return kBackgroundPicture;
  // Among negative codes only kEmpty has a picture.
  if (code < 0) return std::nullopt;
  const int stage = game::StageOf(code);
  const CellCode rest = code % 100;
  if (stage > 3) return std::nullopt;
  // Stages 0..3 of the special die are pictures 38..41.
  if (rest == game::kSpecialCode) return 38 + stage;
  const auto slot = BankSlot(rest);
  if (!slot) return std::nullopt;
  // Stage 0 has the blank face between face 1 and face 2 in the pack.
  constexpr std::array<int, 9> kStage0{1, 3, 4, 5, 6, 7, 8, 9, 10};
  // Stage 2 stores face 6 variant 2 before variant 1.
  constexpr std::array<int, 9> kStage2{20, 21, 22, 23, 24, 25, 26, 28, 27};
  // Example: code 23 is slot 4, giving picture 6 at stage 0, 15 at stage 1, 24 at stage 2 and 33
  // at stage 3.
  const auto i = static_cast<size_t>(*slot);
  switch (stage) {
    case 0: return kStage0[i];
    case 1: return 11 + *slot;
    case 2: return kStage2[i];
    default: return 29 + *slot;
  }
}

std::optional<int> FallingDiePicture(DieState state) {
  const CellCode code = game::LandingCode(state);
  // Checked here because CellPicture would turn kEmpty into the background picture rather than
  // nothing.
  if (code == game::kEmpty) return std::nullopt;
  return CellPicture(code);
}

std::optional<PreviewSquares> PreviewPictures(DieState state) {
  if (state == game::kNoDie) return kNoDiePreview;
  if (state == game::kSpecialDie) return kSpecialPreview;
  if (state < 0 || state > 20) return std::nullopt;
  return kPreviews[static_cast<size_t>(state)];
}

void EraseCell(platform::Canvas& well, int column, int row) {
  well.CopyPicture(kBackgroundPicture, column * kCell, row * kCell);
}

void DrawDie(platform::Canvas& well, DieState state, int column, int row) {
  if (const auto picture = FallingDiePicture(state))
    well.CopyPicture(*picture, column * kCell, row * kCell);
}

void DrawPreview(platform::PaintBox& box, DieState state) {
  const auto squares = PreviewPictures(state);
  if (!squares) return;
  // The offsets follow the same centre, up, right, down, left order as the pictures.
  for (size_t i = 0; i < kPreviewSquareAt.size(); ++i)
    box.canvas->CopyPicture(squares->pictures[i], kPreviewSquareAt[i][0], kPreviewSquareAt[i][1]);
}

void RedrawAll(const Scene& scene) {
  for (int x = 0; x < game::kColumns; ++x)
    for (int y = 0; y < game::kRows; ++y)
      if (const auto picture = CellPicture(scene.board.at(x, y)))
        scene.well.CopyPicture(*picture, x * kCell, y * kCell);
  // Drawn after the cells, so the die covers the cell it shares.
  if (scene.saiX != -1 && scene.saiY != -1)
    DrawDie(scene.well, scene.saiSai.Tag, scene.saiX, scene.saiY);
  scene.speedLabel.setCaption(std::to_string(scene.speedLabel.Tag));
  scene.speedLabel.Repaint();
  scene.scoreLabel.setCaption(std::to_string(scene.scoreLabel.Tag));
  scene.scoreLabel.Repaint();
  DrawPreview(scene.saiSai, scene.saiSai.Tag);
  DrawPreview(scene.saiSub, scene.saiSub.Tag);
}

}  // namespace mabeluta::gfx
