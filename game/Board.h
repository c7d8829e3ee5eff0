#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>

namespace mabeluta::game {

// One cell of the well: -1 empty; otherwise units digit = face on top, tens digit = picture
// variant, hundreds digit = clearing stage.
using CellCode = int32_t;
// A die's orientation: 0 (face 1 on top), 1..20, 100 (the special die); -1 means no die.
using DieState = int32_t;

constexpr CellCode kEmpty = -1;
constexpr int kColumns = 6;  // columns 0..5 are in play
constexpr int kRows = 12;    // rows 0..11 are in play, row 0 at the top
constexpr int kEntryColumn = 3;
constexpr int kEntryRow = 0;

constexpr int FaceOf(CellCode code) {
  return code % 10;
}
constexpr int VariantOf(CellCode code) {
  return (code / 10) % 10;
}
constexpr int StageOf(CellCode code) {
  return code / 100;
}

// The well with a spare column on the right and a spare row at the bottom that always read
// as empty; stored column by column (element x * 13 + y).
class Board {
 public:
  static constexpr int kStoredColumns = kColumns + 1;
  static constexpr int kStoredRows = kRows + 1;

  Board() { Clear(); }

  void Clear() { cells_.fill(kEmpty); }
  // Cells outside the stored grid read as empty, so a neighbour test never falls off.
  CellCode at(int x, int y) const {
    return inStorage(x, y) ? cells_[static_cast<size_t>(x * kStoredRows + y)] : kEmpty;
  }
  void set(int x, int y, CellCode code) {
    if (inStorage(x, y)) cells_[static_cast<size_t>(x * kStoredRows + y)] = code;
  }
  bool occupied(int x, int y) const { return at(x, y) != kEmpty; }

  friend bool operator==(const Board&, const Board&) = default;

 private:
  static bool inStorage(int x, int y) {
    return x >= 0 && y >= 0 && x < kStoredColumns && y < kStoredRows;
  }
  std::array<CellCode, kStoredColumns * kStoredRows> cells_{};
};

// Prints the 6 x 12 well, top row first, '.' for an empty cell.
std::ostream& operator<<(std::ostream& out, const Board& board);

}  // namespace mabeluta::game
