#pragma once

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Label.h"
#include "platform/MessageBoxes.h"
#include "platform/Timer.h"

class QFrame;
class QPushButton;
class QTableWidget;
class QStyle;
class QTimer;

namespace mabeluta::gfx {
class PictureTable;
}

namespace mabeluta::platform::qt {

// The game's face: a proportional Japanese face at a pixel height, the same on every machine
// that has it installed.
inline constexpr const char* kFontFamily = "IPAPGothic";
QFont UiFont(int pixelSize, bool bold = false, bool italic = false);

// A text label at its place in its parent. A caption is never cut: when the face runs wider
// than the place, the label grows, to the left where the parent ends.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect at,
                  const QFont& font);

// A panel (raised, filled with the face colour) or a bevel (a sunken frame around a preview).
QFrame* MakeFrame(QWidget* parent, const char* name, QRect at, bool panel);
// A grid that only shows: nothing to edit or select, no row header, rows of one fixed height,
// fixed columns of the given widths under a header that cannot be clicked, and no horizontal
// scroll bar. Rows are the caller's to add, once every size is fixed.
QTableWidget* MakeFixedGrid(QWidget* parent, const char* name, std::span<const int> widths,
                            int fontPixels, int rowHeight);
// The game's name in its blue title face, as the main window and the start menu show it.
QLabel* MakeTitleLabel(QWidget* parent, QPoint at);
// Panel2 with Image1: the program's 32 x 32 picture in a small raised frame.
QWidget* MakeIconPanel(QWidget* parent, QPoint at);
// A PNG picture compiled into the program (":/icons/..."); a null image when there is none.
QImage ResourcePicture(const QString& path);

// The platform's close glyph: what `style` shows for a dialog's close button.
QIcon CloseGlyph(const QStyle& style);
// Gives a button of the close kind the platform's close glyph, just before the button is first
// painted. Finding the glyph searches the icon theme, which costs more than building a whole
// window: windows open without waiting for it, and the first frame already shows it.
void GiveCloseGlyph(QPushButton* button);

// Shows a window centred on the screen it opens on.
void CentreOnScreen(QWidget& window);

// A dialog window of the game, centred on the screen whenever it opens. Given its owner, the
// window system keeps it above the owner: transient for it on X11, its child on Wayland. Without
// one, a modal dialog can end up behind the window it blocks.
class Dialog : public QDialog {
 public:
  explicit Dialog(QWidget* owner) : QDialog(owner) {}
  void setVisible(bool visible) override;
};

// A window built the first time anything uses it, so that the program does not wait at start
// for a window that a player may never open. Used like a pointer to the window; the window's
// parent owns it, and reset() deletes it earlier.
template <class Window>
class OnFirstUse {
 public:
  explicit OnFirstUse(std::function<Window*()> build) : build_(std::move(build)) {}
  OnFirstUse(const OnFirstUse&) = delete;
  OnFirstUse& operator=(const OnFirstUse&) = delete;

  Window* get() {
    if (window_ == nullptr) window_ = build_();
    return window_;
  }
  Window* operator->() { return get(); }
  Window& operator*() { return *get(); }
  bool built() const { return window_ != nullptr; }
  void reset() {
    delete window_;
    window_ = nullptr;
  }

 private:
  std::function<Window*()> build_;
  Window* window_ = nullptr;
};

// Runs an event handler; an error thrown inside it is shown in a message box and the program
// goes on, as the event loop must never see an exception.
void RunGuarded(QWidget* parent, const std::function<void()>& handler);
// The message box that shows an error that no handler caught.
void ShowError(QWidget* parent, const QString& text);

// A paint box: pictures of the pack are copied onto it, unscaled and opaque, over a black
// ground. It remembers its copies, not their pixels, and paints itself from the pictures, so
// nothing drawn is lost when it is covered; a copy that a later one covers whole is forgotten,
// so the well never remembers more than its 72 cells.
class PaintBoxWidget : public QWidget, public Canvas {
 public:
  PaintBoxWidget(const gfx::PictureTable& pictures, QSize size, QWidget* parent);

  void CopyPicture(int packImage, int x, int y) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Copy {
    QRect at;
    int packImage;
  };
  const gfx::PictureTable& pictures_;
  std::vector<Copy> copies_;  // oldest first
};

// Shows a label of the rules in a QLabel: every caption change reaches the widget.
void BindLabel(Label& label, QLabel* widget);

// Modal Qt message boxes with the game's captions and icons.
class QtMessageBoxes : public MessageBoxes {
 public:
  explicit QtMessageBoxes(QWidget* parent) : parent_(parent) {}
  MsgAnswer Show(const std::string& text, const std::string& caption, MsgIcon icon,
                 MsgButtons buttons) override;

 private:
  QWidget* parent_;
};

// Drives the rules' timers with precise QTimers: the same handlers the virtual clock fires.
// A held timer's QTimer stops; on release it runs once for the time that was left, then at the
// timer's interval again.
class QtTimerDriver : public TimerDriver {
 public:
  explicit QtTimerDriver(QWidget* owner) : owner_(owner) {}
  ~QtTimerDriver() override;
  void attach(Timer& timer);
  void timerChanged(Timer& timer) override;
  void timerHeld(Timer& timer) override;

 private:
  struct Binding {
    Timer* timer;
    QTimer* qtimer;
    int left = 0;          // while held: ms still to run after the release
    bool resumed = false;  // the QTimer runs the rest of a held countdown
  };
  Binding& bindingOf(const Timer& timer);
  QWidget* owner_;
  std::vector<Binding> bindings_;
};

}  // namespace mabeluta::platform::qt
