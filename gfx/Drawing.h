#pragma once

#include <array>
#include <optional>

#include "game/Board.h"
#include "platform/Canvas.h"
#include "platform/Label.h"

namespace mabeluta::gfx {

inline constexpr int kCell = 32;
inline constexpr int kBackgroundPicture = 0;
inline constexpr int kBlankFacePicture = 2;

// Pack image for a cell of the well; nothing for a code in no table.
std::optional<int> CellPicture(game::CellCode code);
// Pack image for the falling die; nothing for a state that is no die.
std::optional<int> FallingDiePicture(game::DieState state);

// The five squares of a preview box: centre (top face), up, right, down, left.
struct PreviewSquares {
  std::array<int, 5> pictures;
};
inline constexpr std::array<std::array<int, 2>, 5> kPreviewSquareAt{
    {{32, 32}, {32, 0}, {64, 32}, {32, 64}, {0, 32}}};
std::optional<PreviewSquares> PreviewPictures(game::DieState state);

// The only ways anything is drawn in the well and the previews. They read game state and
// copy pictures; they never change the game.
void EraseCell(platform::Canvas& well, int column, int row);
void DrawDie(platform::Canvas& well, game::DieState state, int column, int row);
void DrawPreview(platform::PaintBox& box, game::DieState state);

// Everything the full redraw reads and the two labels whose captions it refreshes.
struct Scene {
  const game::Board& board;
  int saiX;
  int saiY;
  platform::Canvas& well;
  platform::PaintBox& saiSai;
  platform::PaintBox& saiSub;
  platform::Label& speedLabel;
  platform::Label& scoreLabel;
};
void RedrawAll(const Scene& scene);

}  // namespace mabeluta::gfx
