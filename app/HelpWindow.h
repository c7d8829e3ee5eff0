#pragma once

#include <QDialog>
#include <functional>

class QKeyEvent;
class QTableWidget;

namespace mabeluta::app {

// "遊び方": the die's keys of both layouts, taken from the game's own key table, and the rules
// in a few lines. A small window of its own beside the main window, never modal.
class HelpWindow : public QDialog {
 public:
  explicit HelpWindow(QWidget* owner);

  // Marks the column of the layout in use (0: キータイプＡ, 1: キータイプＢ).
  void showLayout(int layout);
  // Opens the window beside its owner, on the side with room for it; an open window only
  // comes to the front.
  void showBesideOwner(int layout);

  // Row r of the key table shows kKeyTable[r]; column 0 names the action, columns 1 and 2 hold
  // the key of layout A and B.
  QTableWidget* KeyTable = nullptr;

  // P typed in this window: the game pauses or resumes as in the main window.
  std::function<void()> onPauseKey;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void placeBesideOwner();
};

}  // namespace mabeluta::app
