/*
 * Shows the ranking in a non-modal window with a refresh button and a close button. The
 * constructor points the ranking's onChanged at showRanking, so each change the ranking reports
 * rewrites the grid's text. The refresh button only calls the computeRanking callback it was
 * given. The grid is made on the first setVisible(true) by buildGrid, which reads the column
 * titles and row numbers from the ranking once and ends with showRanking; until then showRanking
 * returns at once.
 */
#include "players/URankingList.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include "platform/qt/QtPlatform.h"

namespace mabeluta::players {

using platform::qt::UiFont;

TForm3::TForm3(Ranking& ranking, std::function<void()> computeRanking, QWidget* owner)
    : Dialog(owner), ranking_(ranking), computeRanking_(std::move(computeRanking)) {
  setObjectName("Form3");
  setWindowTitle(QStringLiteral("まべるた　ランキングリスト"));
  setFixedSize(331, 400);
  setFont(UiFont(12));
  setModal(false);

  Button1 = new QPushButton(QStringLiteral("ランキングを最新の情報に"), this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(8, 8, 145, 25);
  BitBtn1 = new QPushButton(QStringLiteral("閉じる(&C)"), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setGeometry(176, 8, 145, 25);
  platform::qt::GiveCloseGlyph(BitBtn1);
  // With auto-default off, focus on either button does not make it the default, so Enter presses
  // neither.
  BitBtn1->setAutoDefault(false);
  Button1->setAutoDefault(false);

  // Assigning replaces any handler set before on this ranking, so only this window hears of
  // changes through onChanged.
  ranking_.onChanged = [this] { showRanking(); };
  // The refresh goes through RunGuarded, while the close button connects straight to
  // QDialog::close.
  connect(Button1, &QPushButton::clicked, this,
          [this] { platform::qt::RunGuarded(this, [this] { Button1Click(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);
}

void TForm3::setVisible(bool visible) {
  // Only the first showing builds the grid; later showings and every hide pass straight to the
  // dialog.
  if (visible && StringGrid1 == nullptr) buildGrid();
  Dialog::setVisible(visible);
}

void TForm3::Button1Click() {
  computeRanking_();
}

void TForm3::buildGrid() {
  // Row 0 of the grid is the header; column 0 holds the row numbers in the header look. The
  // rows come last, once the row header is hidden and every size is fixed, so that nothing
  // measures 499 rows on the way.
  constexpr int kRows = Ranking::kGridRows - 1;
  const int widths[Ranking::kGridColumns] = {64, 150, 75};
  StringGrid1 = platform::qt::MakeFixedGrid(this, "StringGrid1", widths, 15, 21);
  StringGrid1->setGeometry(8, 40, 313, 353);
  StringGrid1->horizontalHeader()->setFixedHeight(21);
  QStringList titles;
  for (int column = 0; column < Ranking::kGridColumns; ++column)
    titles << QString::fromStdString(ranking_.Cell(column, 0));
  StringGrid1->setHorizontalHeaderLabels(titles);
  // kRows counts the ranking rows below its title row, so ranking row 1 becomes grid row 0 and the
  // last ranking row, kGridRows - 1, becomes grid row kRows - 1.
  StringGrid1->setRowCount(kRows);
  const QBrush headerLook = palette().button();
  for (int row = 1; row <= kRows; ++row) {
    // The row number in column 0 is also read only here, since showRanking starts at column 1.
    auto* number = new QTableWidgetItem(QString::fromStdString(ranking_.Cell(0, row)));
    // Enabled without the selectable or editable flags, so the player can neither highlight nor
    // change a cell.
    number->setFlags(Qt::ItemIsEnabled);
    number->setBackground(headerLook);
    number->setTextAlignment(Qt::AlignCenter);
    StringGrid1->setItem(row - 1, 0, number);
    for (int column = 1; column < Ranking::kGridColumns; ++column) {
      // Every data cell gets an empty item now, because showRanking calls setText on item()
      // without checking for null.
      auto* item = new QTableWidgetItem;
      item->setFlags(Qt::ItemIsEnabled);
      StringGrid1->setItem(row - 1, column, item);
    }
  }
  showRanking();
}

void TForm3::showRanking() {
  if (StringGrid1 == nullptr) return;  // built from the ranking when the window first opens
  // Walks the same rows and columns that buildGrid filled with items, leaving out column 0.
  for (int row = 1; row < Ranking::kGridRows; ++row)
    for (int column = 1; column < Ranking::kGridColumns; ++column)
      StringGrid1->item(row - 1, column)
          ->setText(QString::fromStdString(ranking_.Cell(column, row)));
}

}  // namespace mabeluta::players
