// Pause in the window (the text over the covered well, the held Qt timers) and the help window
// "遊び方" that F1 opens beside it.
#include <QButtonGroup>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>

#include "app/HelpWindow.h"
#include "game/Keys.h"
#include "gfx/Drawing.h"
#include "tests/ui/ui_support.h"

namespace mabeluta::uitest {
namespace {

QImage Rgb(const QImage& image) {
  return image.convertToFormat(QImage::Format_RGB32);
}

// Whether a 32 x 32 square of a screen image shows a pack picture (only its visible part).
bool ShowsPicture(const QImage& screen, QPoint at, int picture) {
  const QRect square(at, QSize(gfx::kCell, gfx::kCell));
  const QRect shown = square.intersected(screen.rect());
  return screen.copy(shown) ==
         Rgb(PackPictures().picture(picture)).copy(shown.translated(-square.topLeft()));
}

// The five squares of a preview box that show a die.
const QPoint kPreviewSquares[] = {{32, 32}, {32, 0}, {64, 32}, {32, 64}, {0, 32}};

TEST(Pause, TheTextCoversTheWellOverTheBackgroundAndTheResumeRestoresEverything) {
  Windows w;
  w.game().Button1Click();
  w.game().Board.set(0, 11, 16);
  w.game().Board.set(2, 6, 13);
  w.game().RedrawAll();
  QTest::keyClick(w.form1.Button1, Qt::Key_P);
  ASSERT_EQ(w.game().Paused, 1);
  EXPECT_FALSE(w.form1.findChild<QTimer*>("Timer1")->isActive());
  EXPECT_FALSE(w.form1.findChild<QTimer*>("Timer2")->isActive());

  QLabel* text = w.form1.PauseLabel;
  // Twice: as the pause drew it, and after the window was hidden and shown again.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_TRUE(text->isVisible());
    EXPECT_EQ(text->text(), "一時停止中　Ｐキーで再開");
    EXPECT_TRUE(w.form1.PaintBox1->rect().contains(text->geometry()));
    const QImage well = Rgb(w.form1.PaintBox1->grab().toImage());
    int covered = 0;
    for (int x = 0; x < game::kColumns; ++x)
      for (int y = 0; y < game::kRows; ++y) {
        const QPoint at(x * gfx::kCell, y * gfx::kCell);
        if (text->geometry().intersects(QRect(at, QSize(gfx::kCell, gfx::kCell)))) {
          ++covered;
          continue;
        }
        EXPECT_TRUE(ShowsPicture(well, at, gfx::kBackgroundPicture)) << x << "," << y;
      }
    EXPECT_LE(covered, 2 * game::kColumns);
    // The text itself is drawn: white letters on the band.
    const QImage band = well.copy(text->geometry());
    int white = 0;
    for (int y = 0; y < band.height(); ++y)
      for (int x = 0; x < band.width(); ++x) white += band.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, 100);
    for (QWidget* box : {w.form1.SaiSai, w.form1.SaiSub}) {
      const QImage preview = Rgb(box->grab().toImage());
      for (QPoint at : kPreviewSquares)
        EXPECT_TRUE(ShowsPicture(preview, at, gfx::kBlankFacePicture))
            << box->objectName().toStdString();
    }
    w.form1.hide();
    w.form1.show();
  }

  QTest::keyClick(w.form1.Button1, Qt::Key_Escape);
  EXPECT_EQ(w.game().Paused, 0);
  EXPECT_FALSE(text->isVisible());
  EXPECT_TRUE(WellShowsBoard(w.form1));
  EXPECT_TRUE(w.form1.findChild<QTimer*>("Timer1")->isActive());
}

TEST(Pause, PAndEscapeWorkFromEveryControlWhileOtherKeysReachTheGameOnlyThroughTheButtons) {
  Windows w;
  w.game().Button1Click();
  QRadioButton* layoutB = w.form1.KeyTypeRadioGroup->findChildren<QRadioButton*>()[1];
  for (QWidget* focus : {static_cast<QWidget*>(layoutB), static_cast<QWidget*>(w.form1.BitBtn1),
                         static_cast<QWidget*>(w.form1.RankListButton)}) {
    SCOPED_TRACE(focus->objectName().toStdString());
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_P, Qt::ShiftModifier);
    EXPECT_EQ(w.game().Paused, 1);
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_EQ(w.game().Paused, 0);
  }
  // The start button starts a new game during a pause: not paused, the text gone.
  QTest::keyClick(w.form1.Button1, Qt::Key_P);
  w.form1.Button1->click();
  EXPECT_EQ(w.game().Paused, 0);
  EXPECT_FALSE(w.form1.PauseLabel->isVisible());
  EXPECT_TRUE(w.form1.findChild<QTimer*>("Timer1")->isActive());
}

TEST(Pause, AHeldQtTimerRunsOnlyTheTimeItHadLeftAndThenItsFullInterval) {
  Windows w;
  w.game().Button1Click();
  platform::Timer& timer1 = w.game().Timer1;
  timer1.setInterval(300);
  QTimer* qtimer = w.form1.findChild<QTimer*>("Timer1");
  // Held and released over and over: what is left never grows, whatever time passes held.
  int left = qtimer->remainingTime();
  for (int i = 0; i < 30; ++i) {
    timer1.setHeld(true);
    EXPECT_FALSE(qtimer->isActive());
    QTest::qWait(2);
    timer1.setHeld(false);
    ASSERT_TRUE(qtimer->isActive());
    EXPECT_LE(qtimer->remainingTime(), left);
    left = qtimer->remainingTime();
  }
  EXPECT_LT(qtimer->interval(), 300);
  // Once the rest has run, the timer ticks at its own interval again.
  QSignalSpy ticks(qtimer, &QTimer::timeout);
  ASSERT_TRUE(ticks.wait(2000));
  EXPECT_EQ(qtimer->interval(), 300);
  EXPECT_TRUE(qtimer->isActive());
  // A new interval while held starts afresh on the release.
  timer1.setHeld(true);
  timer1.setInterval(250);
  EXPECT_FALSE(qtimer->isActive());
  timer1.setHeld(false);
  EXPECT_EQ(qtimer->interval(), 250);
}

// The key of a cell of the help table, as a character.
char32_t KeyOf(const QTableWidgetItem* item) {
  const QString text = item->text();
  return text.size() == 1 ? text[0].unicode() : U'\0';
}

TEST(HelpWindow, ShowsEveryKeyOfBothLayoutsAsTheGameReadsThem) {
  Windows w;
  QTableWidget& table = *w.form1.Help->KeyTable;
  ASSERT_EQ(table.columnCount(), 3);
  for (int layout = 0; layout < 2; ++layout) {
    SCOPED_TRACE(layout);
    // Every row's key, typed in either case, does the row's action in the game.
    for (int row = 0; row < table.rowCount(); ++row) {
      const auto action =
          static_cast<game::DieAction>(table.item(row, 0)->data(Qt::UserRole).toInt());
      const QString key = table.item(row, layout + 1)->text();
      for (const QString& typed : {key.toLower(), key.toUpper()}) {
        ASSERT_EQ(typed.size(), 1);
        EXPECT_EQ(game::ActionOf(typed[0].unicode(), layout), action)
            << table.item(row, 0)->text().toStdString() << " " << typed.toStdString();
      }
    }
    // And every character the game takes as a key of this layout is in the table.
    for (char32_t c = 1; c < 0x3000; ++c) {
      if (!game::ActionOf(c, layout)) continue;
      bool shown = false;
      for (int row = 0; row < table.rowCount(); ++row)
        shown |= QString::fromUcs4(&c, 1).compare(table.item(row, layout + 1)->text(),
                                                  Qt::CaseInsensitive) == 0;
      EXPECT_TRUE(shown) << "key " << static_cast<int>(c);
    }
  }
  EXPECT_EQ(KeyOf(table.item(0, 1)), U'1');  // the table is not empty by accident
}

TEST(HelpWindow, F1OpensItBesideTheMainWindowAndPausesAGameThatStaysPausedWhenItCloses) {
  Windows w;
  app::HelpWindow& help = *w.form1.Help;
  const QRect screen = w.form1.screen()->availableGeometry();
  w.form1.move(screen.left() + 4, screen.top() + 20);
  w.game().Button1Click();

  QTest::keyClick(w.form1.Button1, Qt::Key_F1);
  ASSERT_TRUE(help.isVisible());
  EXPECT_FALSE(help.isModal());
  EXPECT_EQ(help.windowTitle(), "遊び方");
  EXPECT_EQ(w.game().Paused, 1);
  const QRect main = w.form1.frameGeometry();
  EXPECT_GT(help.frameGeometry().left(), main.right());
  EXPECT_EQ(help.frameGeometry().top(), main.top());
  EXPECT_TRUE(screen.contains(help.frameGeometry()));

  // The layout in use is marked, and the mark follows a change of layout.
  QTableWidget& table = *help.KeyTable;
  auto marked = [&table](int column) {
    return table.horizontalHeaderItem(column)->text().contains("使用中");
  };
  EXPECT_TRUE(marked(1));
  EXPECT_FALSE(marked(2));
  w.form1.KeyTypeRadioGroup->findChildren<QRadioButton*>()[1]->click();
  EXPECT_FALSE(marked(1));
  EXPECT_TRUE(marked(2));

  // Escape closes it and the game stays paused until P.
  QTest::keyClick(&help, Qt::Key_Escape);
  EXPECT_FALSE(help.isVisible());
  EXPECT_EQ(w.game().Paused, 1);
  QTest::keyClick(w.form1.Button1, Qt::Key_P);
  EXPECT_EQ(w.game().Paused, 0);

  // Opened again, from another control, where the right side has no room: on the left. P in
  // the help window resumes the game and leaves the window open.
  w.form1.move(screen.right() - w.form1.frameGeometry().width() - 4, screen.top() + 20);
  w.form1.RankListButton->setFocus();
  QTest::keyClick(w.form1.RankListButton, Qt::Key_F1);
  ASSERT_TRUE(help.isVisible());
  EXPECT_EQ(w.game().Paused, 1);
  EXPECT_LT(help.frameGeometry().right(), w.form1.frameGeometry().left());
  QTest::keyClick(&help, Qt::Key_P);
  EXPECT_EQ(w.game().Paused, 0);
  EXPECT_TRUE(help.isVisible());
  // Its close button closes it; outside a game F1 opens it and pauses nothing.
  help.findChild<QPushButton*>("CloseButton")->click();
  EXPECT_FALSE(help.isVisible());
  w.game().ResetGame();
  QTest::keyClick(w.form1.Button1, Qt::Key_F1);
  EXPECT_TRUE(help.isVisible());
  EXPECT_EQ(w.game().Paused, 0);
}

// The help window is built when F1 first asks for it: a layout chosen before that is the one
// marked when it opens.
TEST(HelpWindow, OpensMarkingTheLayoutChosenBeforeItWasFirstAskedFor) {
  Windows w;
  w.form1.KeyTypeRadioGroup->findChildren<QRadioButton*>()[1]->click();
  QTest::keyClick(w.form1.Button1, Qt::Key_F1);
  QTableWidget& table = *w.form1.Help->KeyTable;
  ASSERT_TRUE(w.form1.Help->isVisible());
  EXPECT_FALSE(table.horizontalHeaderItem(1)->text().contains("使用中"));
  EXPECT_TRUE(table.horizontalHeaderItem(2)->text().contains("使用中"));
}

}  // namespace
}  // namespace mabeluta::uitest
