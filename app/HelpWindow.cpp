#include "app/HelpWindow.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "game/Keys.h"
#include "platform/qt/QtPlatform.h"

namespace mabeluta::app {

namespace {

using game::DieAction;
using platform::qt::UiFont;

constexpr int kGap = 8;  // between the main window and this one

QString ActionName(DieAction action) {
  switch (action) {
    case DieAction::MoveLeft:
      return QStringLiteral("左へ動かす");
    case DieAction::MoveRight:
      return QStringLiteral("右へ動かす");
    case DieAction::Drop:
      return QStringLiteral("一気に落とす");
    case DieAction::RollLeft:
      return QStringLiteral("左へ転がす");
    case DieAction::RollRight:
      return QStringLiteral("右へ転がす");
    case DieAction::RollUp:
      return QStringLiteral("上へ転がす");
    case DieAction::RollDown:
      return QStringLiteral("下へ転がす");
    case DieAction::Turn:
      return QStringLiteral("その場で回す");
  }
  return {};
}

// A key as its key top shows it: letters in capitals.
QString KeyTop(char32_t key) {
  return QString::fromUcs4(&key, 1).toUpper();
}

QString LayoutTitle(int layout, bool inUse) {
  const QString name =
      layout == 0 ? QStringLiteral("キータイプＡ") : QStringLiteral("キータイプＢ");
  return inUse ? name + QStringLiteral("\n（使用中）") : name + QStringLiteral("\n");
}

}  // namespace

HelpWindow::HelpWindow(QWidget* owner) : QDialog(owner) {
  setObjectName("HelpWindow");
  setWindowTitle(QStringLiteral("遊び方"));
  setModal(false);
  setFont(UiFont(12));

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->setContentsMargins(8, 8, 8, 8);

  auto* keysTitle = new QLabel(QStringLiteral("さいころの操作"), this);
  keysTitle->setFont(UiFont(14, true));
  layout->addWidget(keysTitle);

  const int widths[] = {104, 88, 88};
  KeyTable = platform::qt::MakeFixedGrid(this, "KeyTable", widths, 13, 20);
  // Keys typed here are the window's: the table never takes them for a search.
  KeyTable->setFocusPolicy(Qt::NoFocus);
  KeyTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  KeyTable->setRowCount(static_cast<int>(game::kKeyTable.size()));
  QHeaderView* header = KeyTable->horizontalHeader();
  KeyTable->setHorizontalHeaderLabels(
      {QStringLiteral("操作"), LayoutTitle(0, false), LayoutTitle(1, false)});
  for (size_t row = 0; row < game::kKeyTable.size(); ++row) {
    const game::KeyBinding& binding = game::kKeyTable[row];
    auto* name = new QTableWidgetItem(ActionName(binding.action));
    name->setData(Qt::UserRole, static_cast<int>(binding.action));
    name->setFlags(Qt::ItemIsEnabled);
    KeyTable->setItem(static_cast<int>(row), 0, name);
    for (int column = 1; column <= 2; ++column) {
      auto* key = new QTableWidgetItem(KeyTop(binding.keys[static_cast<size_t>(column - 1)]));
      key->setFlags(Qt::ItemIsEnabled);
      key->setTextAlignment(Qt::AlignCenter);
      KeyTable->setItem(static_cast<int>(row), column, key);
    }
  }
  const int frame = 2 * KeyTable->frameWidth();
  header->setFixedHeight(header->sizeHint().height());
  KeyTable->setFixedSize(widths[0] + widths[1] + widths[2] + frame,
                         header->height() + KeyTable->rowCount() * 20 + frame);
  layout->addWidget(KeyTable);

  auto* commonKeys =
      new QLabel(QStringLiteral("英字は大文字でも小文字でも使えます。\n"
                                "Ｐキー／Escキー：一時停止と再開　　F1キー：この画面"),
                 this);
  layout->addWidget(commonKeys);

  auto* rulesTitle = new QLabel(QStringLiteral("ルール"), this);
  rulesTitle->setFont(UiFont(14, true));
  layout->addWidget(rulesTitle);
  auto* rules = new QLabel(
      QStringLiteral(
          "・さいころは１段ずつ落ちてきます。止まったときに上を向いている目がウェルに残ります。\n"
          "・同じ目が上下左右につながって、その目の数だけそろうと消えます"
          "（２は２個、３は３個、…６は６個）。\n"
          "・１の目はそろっても消えませんが、消えるさいころのとなりにあると一緒に消えます。\n"
          "・消えたあと上のさいころが落ちて、また消えると連鎖です。連鎖が続くほど得点が大きくなりま"
          "す。\n"
          "・入口（いちばん上の段の左から４列目）でさいころが止まるとゲームオーバーです。"),
      this);
  rules->setObjectName("Rules");
  rules->setWordWrap(true);
  rules->setFixedWidth(KeyTable->width());
  layout->addWidget(rules);

  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  close->setObjectName("CloseButton");
  layout->addWidget(close, 0, Qt::AlignRight);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  showLayout(0);
}

void HelpWindow::showLayout(int layout) {
  const int inUse = layout == 1 ? 2 : 1;
  for (int column = 1; column <= 2; ++column) {
    const bool marked = column == inUse;
    KeyTable->horizontalHeaderItem(column)->setText(LayoutTitle(column - 1, marked));
    for (int row = 0; row < KeyTable->rowCount(); ++row) {
      QTableWidgetItem* key = KeyTable->item(row, column);
      key->setFont(UiFont(13, marked));
      key->setBackground(marked ? QBrush(QColor(255, 255, 192)) : QBrush());
    }
  }
}

void HelpWindow::showBesideOwner(int layout) {
  showLayout(layout);
  if (!isVisible()) {
    adjustSize();
    placeBesideOwner();
    show();
  }
  raise();
  activateWindow();
}

void HelpWindow::placeBesideOwner() {
  const QWidget* owner = parentWidget();
  if (owner == nullptr) return;
  const QRect main = owner->frameGeometry();
  // Before the first showing the window system has not framed this window: its frame is at
  // least as large as the window.
  const QSize size = frameGeometry().size().expandedTo(this->size());
  const QScreen* screen = owner->screen();
  const QRect room = screen != nullptr ? screen->availableGeometry() : main;
  int x = main.right() + 1 + kGap;  // to the right of the main window when it fits there
  if (x + size.width() > room.right() + 1) {
    const int left = main.left() - kGap - size.width();
    x = left >= room.left() ? left : room.right() + 1 - size.width();
  }
  const int y =
      std::clamp(main.top(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
  move(std::max(x, room.left()), y);
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  if (text.compare(QStringLiteral("p"), Qt::CaseInsensitive) == 0) {
    if (onPauseKey) onPauseKey();
    return;
  }
  // Escape closes the window only: a paused game stays paused.
  QDialog::keyPressEvent(event);
}

}  // namespace mabeluta::app
