#pragma once

#include <sstream>
#include <string>

#include "game/Board.h"

namespace mabeluta::testing_support {

// A well written as text, top row first, 6 tokens a row: '.' for an empty cell or a code.
// Rows not given are empty, counting from the bottom, so a test only writes the rows it needs.
inline game::Board BoardFrom(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.find_first_not_of(" \t") != std::string::npos) lines.push_back(line);
  game::Board board;
  const int top = game::kRows - static_cast<int>(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    std::istringstream row(lines[i]);
    std::string token;
    for (int x = 0; x < game::kColumns && row >> token; ++x)
      board.set(x, top + static_cast<int>(i), token == "." ? game::kEmpty : std::stoi(token));
  }
  return board;
}

}  // namespace mabeluta::testing_support
