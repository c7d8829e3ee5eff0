/*
 * Builds the Qt side of the platform. The widget builders fix fonts, frames and geometry for the
 * game's windows, and other helpers load resource pictures and the close glyph. RunGuarded turns
 * exceptions thrown by handlers into error boxes. A paint box keeps a list of picture copies and
 * repaints from that list, Label captions are bound to QLabels, and Yes/No and Ok questions become
 * modal boxes. The timer driver keeps a Binding for each attach, the Timer's setters call
 * timerChanged or timerHeld to start, stop or restart its QTimer, and each timeout runs the
 * Timer's handler through RunGuarded.
 */
#include "platform/qt/QtPlatform.h"

#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <exception>

#include "gfx/ImagePack.h"

#ifdef MABELUTA_TICK_TRACE
#include <chrono>
#include <cstdio>
#endif

namespace mabeluta::platform::qt {

// The size is set in pixels, not points, so the text height does not follow the screen's DPI.
QFont UiFont(int pixelSize, bool bold, bool italic) {
  QFont font(kFontFamily);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect at,
                  const QFont& font) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setFont(font);
  // The label is never narrower than its text needs.
  const int width = std::max(at.width(), label->sizeHint().width());
  const int room = parent->width() - 2;
  // The label is shifted left so that it ends two pixels short of the parent's right edge. With a
  // parent 200 wide and a width of 60 at x 160, left becomes min(160, 138) = 138. A label wider
  // than the room starts at 0.
  const int left = std::max(0, std::min(at.x(), room - width));
  label->setGeometry(left, at.y(), width, at.height());
  return label;
}

QLabel* MakeTitleLabel(QWidget* parent, QPoint at) {
  QLabel* title = MakeLabel(parent, "Label2", QStringLiteral("まべるた"), {at, QSize(113, 33)},
                            UiFont(32, true, true));
  // Only the text colour of the label's own palette changes; the other roles keep their values.
  QPalette blue = title->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  title->setPalette(blue);
  return title;
}

QFrame* MakeFrame(QWidget* parent, const char* name, QRect at, bool panel) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  // A panel is raised and fills its background; a bevel is a sunken box that leaves the background
  // unfilled.
  frame->setFrameStyle(panel ? QFrame::Panel | QFrame::Raised : QFrame::Box | QFrame::Sunken);
  frame->setGeometry(at);
  frame->setAutoFillBackground(panel);
  return frame;
}

QTableWidget* MakeFixedGrid(QWidget* parent, const char* name, std::span<const int> widths,
                            int fontPixels, int rowHeight) {
  // The grid starts with no rows, one column per width.
  auto* grid = new QTableWidget(0, static_cast<int>(widths.size()), parent);
  grid->setObjectName(name);
  grid->setFont(UiFont(fontPixels));
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::NoSelection);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->verticalHeader()->hide();
  // Fixed sections with a default size give every row the height rowHeight.
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->verticalHeader()->setDefaultSectionSize(rowHeight);
  QHeaderView* header = grid->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setSectionsClickable(false);
  header->setFont(UiFont(fontPixels));
  // With the sections fixed, these widths stay as set.
  for (size_t column = 0; column < widths.size(); ++column)
    grid->setColumnWidth(static_cast<int>(column), widths[column]);
  return grid;
}

QWidget* MakeIconPanel(QWidget* parent, QPoint at) {
  QFrame* panel = MakeFrame(parent, "Panel2", {at, QSize(41, 41)}, true);
  auto* image = new QLabel(panel);
  image->setObjectName("Image1");
  image->setGeometry(4, 4, 32, 32);
  image->setPixmap(
      QPixmap::fromImage(ResourcePicture(QStringLiteral(":/icons/mabeluta-image1-16colours.png"))));
  return panel;
}

QImage ResourcePicture(const QString& path) {
  QFile file(path);
  // A path that cannot be opened gives a null image; ReadPicture is given the format name, so no
  // format has to be guessed.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return gfx::ReadPicture(file, "PNG");
}

namespace {

// Sets the close glyph on the first paint event of the button it watches, and goes.
class CloseGlyphOnFirstPaint : public QObject {
 public:
  using QObject::QObject;

  // Returns false every time, so the paint event still reaches the button, which is by then
  // showing its new icon.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      auto* button = static_cast<QPushButton*>(watched);
      // Removed before it goes, so no later event reaches the filter; deleteLater is used because
      // the filter is still inside its own call.
      button->removeEventFilter(this);
      button->setIcon(CloseGlyph(*button->style()));
      deleteLater();
    }
    return false;
  }
};

}  // namespace

QIcon CloseGlyph(const QStyle& style) {
  // Without a desktop icon theme (none, or the fallback "hicolor", which holds application
  // icons) Fusion shows Qt's own glyph. Read here, naming its format, it costs neither the
  // parse of hicolor's index of 650 folders (half a MiB of heap that never goes back) nor
  // Qt's loading of every image plugin of the machine to ask which one reads PNG.
  const QString theme = QIcon::themeName();
  // The own glyph is used only under Fusion with no theme or with hicolor; any other case asks the
  // style.
  const bool ownGlyph = style.name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 &&
                        (theme.isEmpty() || theme == QLatin1String("hicolor"));
  if (ownGlyph) {
    QIcon icon;
    // Three sizes go into one icon, so Qt can pick the size nearest to what the button draws.
    for (int size : {16, 32, 128}) {
      const QImage picture = ResourcePicture(
          QStringLiteral(":/qt-project.org/styles/commonstyle/images/standardbutton-close-%1.png")
              .arg(size));
      // If any one size is missing, the partial set is dropped and the style's icon is used.
      if (picture.isNull()) return style.standardIcon(QStyle::SP_DialogCloseButton);
      icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
  }
  return style.standardIcon(QStyle::SP_DialogCloseButton);
}

void GiveCloseGlyph(QPushButton* button) {
  // The filter is a child of the button, so it is deleted with the button even if the button is
  // never painted.
  button->installEventFilter(new CloseGlyphOnFirstPaint(button));
}

void CentreOnScreen(QWidget& window) {
  // Falls back to the primary screen; with no screen at all, the window stays where it is.
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // The frame geometry includes the window decoration, so the whole frame is centred, not just the
  // client area.
  QRect frame = window.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

void Dialog::setVisible(bool visible) {
  // Placed before it opens: an owned dialog would otherwise open over the middle of its owner.
  if (visible && !isVisible()) CentreOnScreen(*this);
  QDialog::setVisible(visible);
}

void ShowError(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("まべるた"), text, QMessageBox::Ok, parent);
  box.exec();
}

// Any exception is caught: a std::exception shows its what() text read as UTF-8, and anything else
// shows a fixed message.
void RunGuarded(QWidget* parent, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowError(parent, QString::fromUtf8(e.what()));
  } catch (...) {
    ShowError(parent, QStringLiteral("不明なエラーが発生しました"));
  }
}

PaintBoxWidget::PaintBoxWidget(const gfx::PictureTable& pictures, QSize size, QWidget* parent)
    : QWidget(parent), pictures_(pictures) {
  // Opaque painting is sound only because paintEvent fills every dirty rectangle.
  setFixedSize(size);
  // Every pixel is painted here: Qt need not paint what lies beneath.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBoxWidget::CopyPicture(int packImage, int x, int y) {
  const QImage& picture = pictures_.picture(packImage);
  // An image the table has no picture for leaves no copy and no repaint.
  if (picture.isNull()) return;
  const QRect at(QPoint(x, y), picture.size());
  // A copy is dropped only when the new rectangle contains it whole. A 32 x 32 copy at (32,0)
  // replaces an earlier one at the same place, but a 64 x 32 copy there survives, and the newer
  // copy is painted over it.
  std::erase_if(copies_, [&at](const Copy& copy) { return at.contains(copy.at); });
  copies_.push_back({at, packImage});
  // Only the new rectangle is scheduled for repaint.
  update(at);
}

void PaintBoxWidget::paintEvent(QPaintEvent* event) {
  // The window scales by whole factors only (see main), and never smooths: pixels stay sharp.
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Source mode writes each picture's pixels as they are, alpha included, over whatever lies
  // beneath.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  const QRect area = event->rect();
  painter.fillRect(area, Qt::black);
  for (const Copy& copy : copies_) {
    // Copies are drawn oldest first, so a later copy covers the one before it wherever the two
    // overlap.
    if (copy.at.intersects(area))
      painter.drawImage(copy.at.topLeft(), pictures_.picture(copy.packImage));
  }
}

void BindLabel(Label& label, QLabel* widget) {
  widget->setText(QString::fromStdString(label.Caption()));
  // Replaces any listener the label already had, so only the last widget bound to a label follows
  // its caption.
  label.onChanged = [widget](const Label& changed) {
    widget->setText(QString::fromStdString(changed.Caption()));
  };
}

MsgAnswer QtMessageBoxes::Show(const std::string& text, const std::string& caption, MsgIcon icon,
                               MsgButtons buttons) {
  const QMessageBox::Icon qicon = icon == MsgIcon::Error     ? QMessageBox::Critical
                                  : icon == MsgIcon::Warning ? QMessageBox::Warning
                                                             : QMessageBox::Information;
  const bool question = buttons == MsgButtons::YesNo;
  QMessageBox box(qicon, QString::fromStdString(caption), QString::fromStdString(text),
                  question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent_);
  // Enter chooses Yes on a question.
  box.setDefaultButton(question ? QMessageBox::Yes : QMessageBox::Ok);
  const int answer = box.exec();
  // An Ok box gives Ok however it was closed.
  if (!question) return MsgAnswer::Ok;
  // Any close of a question other than Yes, such as Escape, counts as No.
  return answer == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
}

QtTimerDriver::~QtTimerDriver() {
  // Detached, so that setters called on the timers later no longer reach this driver.
  for (Binding& binding : bindings_) binding.timer->setDriver(nullptr);
}

void QtTimerDriver::attach(Timer& timer) {
  // The QTimer is a child of the owner, which deletes it.
  auto* qtimer = new QTimer(owner_);
  qtimer->setTimerType(Qt::PreciseTimer);
  qtimer->setObjectName(QString::fromStdString(timer.name()));
  QObject::connect(qtimer, &QTimer::timeout, owner_, [this, &timer] {
#ifdef MABELUTA_TICK_TRACE
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "tick %s %lld\n", timer.name().c_str(),
                 static_cast<long long>(std::chrono::nanoseconds(now).count()));
#endif
    Binding& binding = bindingOf(timer);
    // The first timeout after a release ends the leftover countdown, and the QTimer is restarted
    // at the full interval.
    if (binding.resumed) {
      // The rest of a held countdown has run out: from now on the full interval.
      binding.resumed = false;
      binding.qtimer->start(Timer::clamp(timer.Interval()));
    }
    RunGuarded(owner_, [&timer] { timer.fire(); });
  });
  bindings_.push_back({&timer, qtimer});
  // timerChanged brings the new QTimer in line with the timer's current state, starting it when
  // the timer is already enabled.
  timer.setDriver(this);
  timerChanged(timer);
}

QtTimerDriver::Binding& QtTimerDriver::bindingOf(const Timer& timer) {
  // Looks the timer up by its address; the timer must have been attached.
  return *std::find_if(bindings_.begin(), bindings_.end(),
                       [&timer](const Binding& binding) { return binding.timer == &timer; });
}

void QtTimerDriver::timerChanged(Timer& timer) {
  Binding& binding = bindingOf(timer);
  // Any change cancels a leftover countdown, so the next timeout does not restart at the interval
  // a second time.
  binding.resumed = false;
  if (timer.Held())
    binding.left = Timer::clamp(timer.Interval());  // starts when the timer is released
  else if (timer.Enabled())
    binding.qtimer->start(Timer::clamp(timer.Interval()));  // a fresh countdown
  else
    binding.qtimer->stop();
}

void QtTimerDriver::timerHeld(Timer& timer) {
  Binding& binding = bindingOf(timer);
  // A running QTimer with 37 ms remaining keeps 36 ms, and one with 0 ms keeps 0. A stopped QTimer
  // keeps the full interval.
  if (timer.Held()) {
    // remainingTime() rounds up to the next whole millisecond: one less, so that holding and
    // releasing over and over can only bring a tick forward, never put it off.
    binding.left = binding.qtimer->isActive() ? std::max(0, binding.qtimer->remainingTime() - 1)
                                              : Timer::clamp(timer.Interval());
    // Only the QTimer stops; the timer keeps its Enabled value.
    binding.qtimer->stop();
    binding.resumed = false;
  } else if (timer.Enabled()) {
    // A timer released while disabled stays stopped; enabling it later starts a fresh countdown
    // through timerChanged. With 0 ms left, the timeout comes on the next pass of the event loop.
    binding.qtimer->start(binding.left);
    binding.resumed = true;
  }
}

}  // namespace mabeluta::platform::qt
