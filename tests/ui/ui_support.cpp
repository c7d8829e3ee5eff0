#include "tests/ui/ui_support.h"

#include <QWidget>
#include <fstream>
#include <iterator>
#include <sstream>

#include "game/Board.h"
#include "gfx/Drawing.h"

namespace mabeluta::uitest {

std::vector<unsigned char> BuiltPack() {
  std::ifstream in(MABELUTA_BUILT_PACK, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

GameDir::GameDir(bool withPack) : path(tmp.path().toStdU16String()) {
  if (withPack) WriteBytes(path / gfx::kPackFileName, BuiltPack());
}

const gfx::PictureTable& PackPictures() {
  static const gfx::PictureTable table = [] {
    gfx::PictureTable loaded;
    GameDir dir;
    const auto pack = gfx::ReadImagePack(dir.path);
    if (!pack || !gfx::UnpackImagePack(dir.path, *pack, loaded)) ADD_FAILURE() << "built pack";
    return loaded;
  }();
  return table;
}

::testing::AssertionResult WellShowsBoard(app::TForm1& form) {
  game::Game& game = form.game();
  const QImage screen = form.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
  std::ostringstream wrong;
  for (int x = 0; x < game::kColumns; ++x) {
    for (int y = 0; y < game::kRows; ++y) {
      std::optional<int> picture = gfx::CellPicture(game.Board.at(x, y));
      if (x == game.SaiX && y == game.SaiY) picture = gfx::FallingDiePicture(game.SaiSai.Tag);
      if (!picture) continue;
      const QImage expected =
          PackPictures().picture(*picture).convertToFormat(QImage::Format_RGB32);
      const QRect cell(x * gfx::kCell, y * gfx::kCell, gfx::kCell, gfx::kCell);
      // The bottom row shows only the part of its cell that fits the well.
      const QRect shown = cell.intersected(screen.rect());
      if (screen.copy(shown) != expected.copy(shown.translated(-cell.topLeft())))
        wrong << " (" << x << "," << y << ") should show picture " << *picture;
    }
  }
  if (wrong.str().empty()) return ::testing::AssertionSuccess();
  std::ostringstream board;
  board << game.Board;
  return ::testing::AssertionFailure() << "cells differ:" << wrong.str() << "\n" << board.str();
}

namespace {

template <class T>
T* TopLevel() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* found = dynamic_cast<T*>(widget); found != nullptr && found->isVisible())
      return found;
  return nullptr;
}

}  // namespace

app::TForm1* MainWindow() {
  return TopLevel<app::TForm1>();
}
players::TForm2* StartMenuWindow() {
  return TopLevel<players::TForm2>();
}
players::TForm3* RankingWindow() {
  return TopLevel<players::TForm3>();
}
QMessageBox* ActiveMessageBox() {
  return dynamic_cast<QMessageBox*>(QApplication::activeModalWidget());
}

Robot::Robot(int deadlineMs) : deadlineMs_(deadlineMs) {
  connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
  timer_.start(10);
}

Robot& Robot::then(std::string what, Step step) {
  steps_.push_back({std::move(what), std::move(step)});
  return *this;
}

std::string Robot::unfinished() const {
  if (next_ >= steps_.size()) return {};
  return steps_[next_].what;
}

void Robot::tick() {
  elapsedMs_ += 10;
  if (aborted_ || elapsedMs_ > deadlineMs_) return abort();
  // Qt never fires a timer again while its own tick runs, and a step may sit in a modal loop
  // for long: each step runs from a timer of its own.
  QTimer::singleShot(0, this, [this] { runNextStep(); });
}

void Robot::runNextStep() {
  if (aborted_ || next_ >= steps_.size()) return;
  // A step that opens a modal loop (a message box) runs on inside it while the next step
  // answers it: the step counts as done while it runs.
  const size_t current = next_++;
  if (!steps_[current].step()) next_ = current;
}

void Robot::abort() {
  aborted_ = true;
  if (QWidget* modal = QApplication::activeModalWidget()) {
    modal->close();
    return;
  }
  for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
  QCoreApplication::quit();
}

}  // namespace mabeluta::uitest
