/*
 * Writes the well as text: a leading newline, then each row in three-wide right-aligned fields,
 * with '.' for an empty cell.
 */
#include "game/Board.h"

#include <iomanip>
#include <ostream>

namespace mabeluta::game {

std::ostream& operator<<(std::ostream& out, const Board& board) {
  out << '\n';
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      const CellCode code = board.at(x, y);
      // The space goes out before setw, so the width pads only the cell's own field.
      out << (x ? " " : "") << std::setw(3);
      if (code == kEmpty)
        out << '.';
      else
        out << code;
    }
    out << '\n';
  }
  return out;
}

}  // namespace mabeluta::game
