#include <array>

#include "game/Game.h"
#include "game/Tables.h"

namespace mabeluta::game {

namespace {

// The search works on a copy of the well with an empty border all round, so that every well
// cell has four neighbours. A die's group number g is kept in the copy as 1000 * g added to
// its code.
constexpr int kCopyColumns = kColumns + 2;
constexpr int kCopyRows = kRows + 2;
constexpr int kNumbered = 1000;
constexpr int kMarked = 100;
// One group number per die is always enough, so numbering never runs out.
constexpr int kGroupNumbers = kColumns * kRows + 1;

struct WorkingCopy {
  std::array<std::array<CellCode, kCopyRows>, kCopyColumns> cell{};
  // counter[f][g]: how many dice of face f carry group number g.
  std::array<std::array<int, kGroupNumbers>, 7> counter{};

  CellCode& at(int x, int y) { return cell[static_cast<size_t>(x)][static_cast<size_t>(y)]; }
  int& count(int face, int group) {
    return counter[static_cast<size_t>(face)][static_cast<size_t>(group)];
  }
};

// Codes from -1 to 999 take part in the search. Others are in no table and only a scenario
// puts them in the well: read with their thousands as a group number they would break the
// numbering, so the search sees a face-0 code in their place and leaves them as they were.
bool TakesPart(CellCode code) { return code >= kEmpty && code < kNumbered; }
constexpr CellCode kStandIn = 0;

int Face(CellCode code) { return code == kEmpty ? -1 : code % 10; }
int Group(CellCode code) { return code == kEmpty ? 0 : code / kNumbered; }

// Every die of face f numbered h joins group g.
void GroupMerge(WorkingCopy& w, int f, int g, int h) {
  for (int x = 1; x <= kColumns; ++x)
    for (int y = 1; y <= kRows; ++y) {
      CellCode& code = w.at(x, y);
      if (Face(code) == f && Group(code) == h) {
        code += (g - h) * kNumbered;
        ++w.count(f, g);
      }
    }
  w.count(f, h) = 0;
}

struct Offset {
  int dx, dy;
};
constexpr Offset kLeft{-1, 0}, kRight{1, 0}, kAbove{0, -1}, kBelow{0, 1};

}  // namespace

int32_t Game::GroupCheck() {
  if (SaiSai.Tag == kSpecialDie) {
    int32_t value = 0;
    for (int x = 0; x < kColumns; ++x)
      for (int y = 0; y < kRows; ++y)
        if (Board.occupied(x, y)) {
          Board.set(x, y, kSpecialCode + kMarked);
          value += 12;
        }
    return value;
  }

  WorkingCopy w;
  for (auto& column : w.cell) column.fill(kEmpty);
  for (int x = 0; x < kColumns; ++x)
    for (int y = 0; y < kRows; ++y) {
      const CellCode code = Board.at(x, y);
      w.at(x + 1, y + 1) = TakesPart(code) ? code : kStandIn;
    }

  // Number the groups, bottom row first, left to right.
  for (int y = kRows; y >= 1; --y)
    for (int x = 1; x <= kColumns; ++x) {
      const int f = Face(w.at(x, y));
      if (f < 2 || f > 6) continue;
      if (Group(w.at(x, y)) == 0) {
        int g = 0;
        for (Offset o : {kLeft, kBelow, kRight, kAbove}) {
          const CellCode n = w.at(x + o.dx, y + o.dy);
          if (Face(n) == f && Group(n) > 0) {
            g = Group(n);
            ++w.count(f, g);
            break;
          }
        }
        if (g == 0) {
          g = 1;
          while (w.count(f, g) != 0) ++g;
          w.count(f, g) = 1;
        }
        w.at(x, y) += g * kNumbered;
      }
      const int g = Group(w.at(x, y));
      for (Offset o : {kLeft, kRight, kAbove, kBelow}) {
        CellCode& n = w.at(x + o.dx, y + o.dy);
        if (Face(n) != f) continue;
        if (Group(n) == 0) {
          n += g * kNumbered;
          ++w.count(f, g);
        }
        if (const int h = Group(n); h != g) GroupMerge(w, f, g, h);
      }
    }

  // Score: a group of n dice showing k pips clears when n >= k.
  int32_t value = 0;
  for (int k = 2; k <= 6; ++k)
    for (int g = 1; g < kGroupNumbers; ++g) {
      const int n = w.count(k, g);
      if (n < k) continue;
      value += k * (n - k + 1);
      for (int x = 1; x <= kColumns; ++x)
        for (int y = 1; y <= kRows; ++y)
          if (Face(w.at(x, y)) == k && Group(w.at(x, y)) == g) w.at(x, y) += kMarked;
    }
  if (value == 0) return 0;

  // Marked dice take their first clearing stage and sweep away face-1 dice beside them;
  // every other die gets its resting code back.
  for (int x = 1; x <= kColumns; ++x)
    for (int y = 1; y <= kRows; ++y) {
      CellCode& code = w.at(x, y);
      const int f = Face(code);
      if (f < 2) continue;
      const bool marked = (code % kNumbered) / kMarked == 1;
      code = code % 100 + (marked ? kMarked : 0);
      if (!marked) continue;
      for (Offset o : {kLeft, kRight, kAbove, kBelow}) {
        CellCode& n = w.at(x + o.dx, y + o.dy);
        if (Face(n) == 1) n = 11 + kMarked;
      }
    }
  for (int x = 0; x < kColumns; ++x)
    for (int y = 0; y < kRows; ++y)
      if (TakesPart(Board.at(x, y))) Board.set(x, y, w.at(x + 1, y + 1));
  return value;
}

}  // namespace mabeluta::game
