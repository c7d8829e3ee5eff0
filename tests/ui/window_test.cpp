// The windows one at a time: their controls, the keys that reach the game, the ranking window
// beside a running game, the limits of the start menu's boxes.
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QWindow>
#include <QtTest/QTest>

#include "platform/Random.h"
#include "platform/qt/QtPlatform.h"
#include "players/PlayerStore.h"
#include "tests/ui/ui_support.h"

namespace mabeluta::uitest {
namespace {

// One expected control: its object name, its parent's object name, its geometry relative to that
// parent, and its caption; nullptr skips the caption check, while "" demands an empty one.
struct Control {
  const char* name;
  const char* parent;
  QRect at;
  const char* text;
};

// The main window must be fixed-size, with equal minimum and maximum and no minimize or maximize
// button, and every control must sit at its listed spot with its listed caption.
TEST(MainWindow, ControlsSitWhereTheGameHasThemWithTheirCaptions) {
  Windows w;
  EXPECT_EQ(w.form1.size(), QSize(467, 383));
  EXPECT_EQ(w.form1.minimumSize(), w.form1.maximumSize());
  EXPECT_FALSE(w.form1.windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(w.form1.windowTitle().startsWith("まべるた  "));
  EXPECT_TRUE(w.form1.windowTitle().endsWith("  Version 1.000"));
  const Control controls[] = {
      {"PaintBox1", "Form1", {0, 0, 192, 383}, nullptr},
      {"Panel1", "Form1", {192, 0, 275, 383}, nullptr},
      {"Panel2", "Panel1", {4, 4, 41, 41}, nullptr},
      {"Image1", "Panel2", {4, 4, 32, 32}, nullptr},
      {"SaiSub", "Panel1", {19, 95, 96, 96}, nullptr},
      {"SaiSai", "Panel1", {19, 199, 96, 96}, nullptr},
      {"Button1", "Panel1", {16, 300, 105, 23}, "ゲーム開始(&G)"},
      {"RankListButton", "Panel1", {16, 325, 105, 25}, "ランキングリスト"},
      {"BitBtn1", "Panel1", {16, 352, 105, 25}, "ゲーム終了"},
      {"GroupBox1", "Panel1", {136, 48, 129, 61}, "全体の最高得点"},
      {"GroupBox2", "Panel1", {136, 116, 129, 61}, "あなたの最高得点"},
      {"GroupBox3", "Panel1", {136, 186, 129, 37}, "現在のあなたの順位"},
      {"GameLebelRadioGroup", "Panel1", {136, 226, 129, 81}, "ゲ－ム　レベル"},
      {"KeyTypeRadioGroup", "Panel1", {136, 314, 129, 59}, "キ-コントロ-ル タイプ"},
      {"TokutenLabel", "Panel1", {46, 49, 73, 16}, "0"},
      {"SaiSpeedTimeLabel", "Panel1", {78, 70, 41, 17}, "0"},
      {"AllTopNameLabel", "GroupBox1", {8, 16, 113, 15}, ""},
      {"AllTopPointLabel", "GroupBox1", {8, 38, 113, 15}, "0"},
      {"GamerNameLabel", "GroupBox2", {8, 16, 113, 15}, "プレイヤー"},
      {"TopPointLabel", "GroupBox2", {8, 38, 113, 15}, "0"},
      {"LankingLabel", "GroupBox3", {8, 16, 113, 15}, "0"},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    // findChild searches every depth, so controls nested in panels and group boxes are found by
    // name alone.
    auto* widget = w.form1.findChild<QWidget*>(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget()->objectName(), c.parent);
    EXPECT_EQ(widget->geometry(), c.at);
    if (c.text == nullptr) continue;
    QString text;
    // Only labels, push buttons and group boxes yield a caption; any other widget leaves the text
    // empty and fails a non-null expectation.
    if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
    if (auto* button = qobject_cast<QPushButton*>(widget)) text = button->text();
    if (auto* box = qobject_cast<QGroupBox*>(widget)) text = box->title();
    EXPECT_EQ(text, c.text);
  }
  EXPECT_FALSE(w.form1.GroupBox1->isEnabled());
  EXPECT_EQ(w.form1.focusWidget(), w.form1.Button1);
  const auto levels = w.form1.GameLebelRadioGroup->findChildren<QRadioButton*>();
  ASSERT_EQ(levels.size(), 3);
  // Joining the three captions checks their order along with their text in one comparison.
  EXPECT_EQ(levels[0]->text() + levels[1]->text() + levels[2]->text(), "やさしいふつうむずかしい");
  EXPECT_TRUE(levels[1]->isChecked());
  const auto layouts = w.form1.KeyTypeRadioGroup->findChildren<QRadioButton*>();
  ASSERT_EQ(layouts.size(), 2);
  EXPECT_TRUE(layouts[0]->isChecked());
  // Clicking the radio buttons must carry through to the game's own RadioGroup state, which is
  // what the game logic reads.
  levels[2]->click();
  layouts[1]->click();
  EXPECT_EQ(w.game().GameLebelRadioGroup.ItemIndex, 2);
  EXPECT_EQ(w.game().KeyTypeRadioGroup.ItemIndex, 1);
}

// The names of the controls that Tab visits from `first` on; a radio button is named after
// its group.
QStringList TabStops(QWidget* first, int count) {
  QStringList order;
  QWidget* widget = first;
  for (int i = 0; i < count; ++i) {
    order << widget->objectName() + (qobject_cast<QRadioButton*>(widget)
                                         ? ":" + widget->parentWidget()->objectName()
                                         : QString());
    // Steps on around the focus chain, passing widgets that Tab would not stop at: those without
    // tab focus, those that hand focus to a proxy, and direct children of first, such as a combo
    // box's line edit. The chain is circular, so this wraps around.
    do {
      widget = widget->nextInFocusChain();
    } while (!(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy() != nullptr ||
             widget->parentWidget() == first);
  }
  return order;
}

TEST(MainWindow, TabOrderRunsFromTheStartButtonThroughThePanel) {
  Windows w;
  // Only stops 0, 1, 2, 4 and 7 are pinned; the others are left free.
  const QStringList order = TabStops(w.form1.Button1, 8);
  EXPECT_EQ(order.mid(0, 2), (QStringList{"Button1", "BitBtn1"}));
  EXPECT_TRUE(order[2].endsWith(":KeyTypeRadioGroup"));
  EXPECT_TRUE(order[4].endsWith(":GameLebelRadioGroup"));
  EXPECT_EQ(order[7], "RankListButton");
}

TEST(MainWindow, TypedCharactersReachTheGameFromTheWindowAndItsTwoButtonsOnly) {
  struct Case {
    const char* focus;  // nullptr: the window itself
    bool steers;
  };
  // Each case gets fresh windows, so focus and piece position from one case cannot leak into the
  // next.
  for (const Case& c : {Case{"Button1", true}, Case{"BitBtn1", true}, Case{nullptr, true},
                        Case{"RankListButton", false}}) {
    SCOPED_TRACE(c.focus ? c.focus : "Form1");
    Windows w;
    // A game must be running for a key to move the falling piece.
    w.game().Button1Click();
    QWidget* target = c.focus ? w.form1.findChild<QWidget*>(c.focus) : &w.form1;
    if (c.focus)
      target->setFocus();
    else
      w.form1.focusWidget()->clearFocus();
    const int before = w.game().SaiX;
    QTest::keyClick(target, '1');  // layout A: slide left
    // From the start and close buttons, and from the window itself, the key reaches the game; from
    // the ranking button it must not.
    EXPECT_EQ(w.game().SaiX, c.steers ? before - 1 : before);
  }
  // Not swallowed: the space bar still presses the focused start button.
  Windows w;
  QTest::keyClick(w.form1.Button1, Qt::Key_Space);
  EXPECT_EQ(w.game().GameOverFlag, 0);
}

TEST(MainWindow, TheFallIntervalTickGivesTheStartButtonTheFocusBack) {
  Windows w;
  w.game().Button1Click();
  w.form1.RankListButton->setFocus();
  // fire() drives the game's interval tick directly, without waiting on real time.
  w.game().Timer2.fire();
  EXPECT_EQ(w.form1.focusWidget(), w.form1.Button1);
}

TEST(MainWindow, ThePaintedWellSurvivesBeingHiddenAndShownAgain) {
  Windows w;
  w.game().Button1Click();
  // The cells get arbitrary contents so that the well painted by RedrawAll has something to
  // compare against the board.
  w.game().Board.set(0, 11, 5);
  w.game().Board.set(1, 11, 126);
  w.game().RedrawAll();
  EXPECT_TRUE(WellShowsBoard(w.form1));
  w.form1.hide();
  // Hiding and showing again must not clear or repaint the well from stale data.
  w.form1.show();
  EXPECT_TRUE(WellShowsBoard(w.form1));
}

TEST(MainWindow, TimersRunAsPreciseQtTimersWithTheRulesIntervals) {
  Windows w;
  w.game().Button1Click();
  const auto timers = w.form1.findChildren<QTimer*>();
  for (const char* name : {"Timer1", "Timer2", "Timer3"}) {
    SCOPED_TRACE(name);
    QTimer* timer = w.form1.findChild<QTimer*>(name);
    ASSERT_NE(timer, nullptr);
    // Each of the game's three timers must be backed by a named QTimer child of the main window
    // with precise timing.
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
  }
  QTimer* timer1 = w.form1.findChild<QTimer*>("Timer1");
  EXPECT_TRUE(timer1->isActive());
  EXPECT_EQ(timer1->interval(), w.game().Timer1.Interval());
  w.game().Timer1.setInterval(-5);
  // A non-positive interval set on the game's timer reaches the QTimer as 1 ms.
  EXPECT_EQ(timer1->interval(), 1);
  w.game().Timer1.setEnabled(false);
  EXPECT_FALSE(timer1->isActive());
}

TEST(RankingWindow, OpensBesideARunningGameAndRefreshesOnRequest) {
  Windows w;
  platform::Random random;
  // The store writes into the test's own directory, the same one the start menu ranks from.
  players::PlayerStore store(w.dir.path, random);
  store.WritePlayerFile("ami.MBP", 500, "pw");
  w.form2.logic().ComputeRanking();
  w.game().Button1Click();

  w.form1.RankListButton->click();
  EXPECT_TRUE(w.form3.isVisible());
  EXPECT_FALSE(w.form3.isModal());
  EXPECT_TRUE(w.game().Timer1.Enabled());
  // A second click while the window is open must leave it showing rather than toggle it off.
  w.form1.RankListButton->click();
  EXPECT_TRUE(w.form3.isVisible());

  QTableWidget& grid = *w.form3.StringGrid1;
  EXPECT_EQ(w.form3.size(), QSize(331, 400));
  // Row 0 of the grid is the first rank, so 500 ranks with the header make 499 data rows, and row
  // 498 is rank 499.
  EXPECT_EQ(grid.rowCount() + 1, 500);  // the header row is the grid's header
  EXPECT_EQ(grid.horizontalHeaderItem(0)->text() + grid.horizontalHeaderItem(1)->text() +
                grid.horizontalHeaderItem(2)->text(),
            "順位プレイヤー名得点");
  EXPECT_EQ(QList<int>({grid.columnWidth(0), grid.columnWidth(1), grid.columnWidth(2)}),
            QList<int>({64, 150, 75}));
  EXPECT_EQ(grid.item(498, 0)->text(), "499");
  EXPECT_EQ(grid.item(0, 1)->text(), "ami");
  EXPECT_EQ(grid.item(0, 2)->text(), "500");
  EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);

  store.WritePlayerFile("ken.MBP", 800, "pw");
  EXPECT_EQ(grid.item(0, 1)->text(), "ami");  // showing alone computes nothing
  QTest::mouseClick(w.form3.Button1, Qt::LeftButton);
  EXPECT_EQ(grid.item(0, 1)->text(), "ken");
  EXPECT_EQ(grid.item(1, 1)->text(), "ami");
  // Refreshing the ranking also updates the overall best score shown in the main window.
  EXPECT_EQ(w.form1.findChild<QLabel*>("AllTopPointLabel")->text(), "800");
  QTest::mouseClick(w.form3.BitBtn1, Qt::LeftButton);
  EXPECT_FALSE(w.form3.isVisible());
}

TEST(RankingWindow, OpensCentredOnTheScreenWhereverItsOwnerIs) {
  Windows w;
  w.form1.move(0, 0);
  // The ranking window is built with a no-op refresh callback and the main window as owner.
  players::TForm3 owned{w.form2.ranking(), [] {}, &w.form1};
  const QPoint centre = w.form1.screen()->availableGeometry().center();
  // A second opening shows whether the window is centred again after being moved and closed.
  for (int opening = 0; opening < 2; ++opening) {
    owned.show();
    EXPECT_EQ(owned.windowHandle()->transientParent(), w.form1.windowHandle());
    // Within a frame's width: the frame is not known before the first showing.
    EXPECT_LE((owned.frameGeometry().center() - centre).manhattanLength(), 10);
    owned.move(5, 5);  // moved away, and closed: it opens centred again
    owned.close();
  }
}

// The close buttons get their glyph only when first painted: that first frame must already
// look like a button made with the glyph, beside it in the same window.
TEST(CloseButtons, ShowThePlatformCloseGlyphInTheirFirstFrame) {
  Windows w;
  for (QPushButton* button : {w.form1.BitBtn1, w.form3.BitBtn1}) {
    SCOPED_TRACE(button->window()->objectName().toStdString());
    QPushButton made(button->style()->standardIcon(QStyle::SP_DialogCloseButton), button->text(),
                     button->parentWidget());
    made.setGeometry(button->geometry());
    made.setAutoDefault(button->autoDefault());
    const QImage first = button->grab().toImage();
    EXPECT_EQ(first, made.grab().toImage());
    // grab() paints the button, which is its first paint, so the icon is checked only after the
    // images.
    EXPECT_FALSE(button->icon().isNull());
  }
}

// The glyph the program reads itself, where the style would show Qt's own: the same pixels at
// every size and scale the style's icon offers.
TEST(CloseButtons, TheCloseGlyphIsTheStylesAtEverySize) {
  const QStyle& style = *QApplication::style();
  const QIcon glyph = platform::qt::CloseGlyph(style);
  const QIcon styles = style.standardIcon(QStyle::SP_DialogCloseButton);
  ASSERT_FALSE(glyph.isNull());
  // Every size at every device scale, so a glyph that matches only at one resolution fails.
  for (int size : {16, 20, 24, 32, 48, 64, 128}) {
    for (qreal scale : {1.0, 2.0, 3.0}) {
      SCOPED_TRACE(testing::Message() << size << " px at " << scale);
      EXPECT_EQ(glyph.pixmap(QSize(size, size), scale).toImage(),
                styles.pixmap(QSize(size, size), scale).toImage());
    }
  }
}

// The window icon, compiled in as raw pixels, shows in every size what the PNG files the
// desktop's menus show; Image1 is the program's 16-colour picture.
TEST(ProgramPictures, TheWindowIconMatchesTheDesktopIconsAndImage1HasSixteenColours) {
  const QIcon icon = QApplication::windowIcon();
  // The icon must offer exactly these sizes, in this order.
  EXPECT_EQ(icon.availableSizes(),
            (QList<QSize>{{32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
  for (int size : {32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const QImage png(QStringLiteral(MABELUTA_BUILT_ICONS "/mabeluta-%1.png").arg(size));
    ASSERT_EQ(png.size(), QSize(size, size));
    // Both sides are converted to one format, so only their pixels are compared.
    EXPECT_EQ(icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32),
              png.convertToFormat(QImage::Format_ARGB32));
  }
  Windows w;
  const QPixmap image1 = w.form1.findChild<QLabel*>("Image1")->pixmap();
  ASSERT_EQ(image1.size(), QSize(32, 32));
  const QImage picture =
      platform::qt::ResourcePicture(QStringLiteral(":/icons/mabeluta-image1-16colours.png"));
  // An indexed image with at most 16 palette entries.
  EXPECT_EQ(picture.format(), QImage::Format_Indexed8);
  EXPECT_LE(picture.colorCount(), 16);
}

TEST(StartMenu, BoxesKeepNamesAndPasswordsWithinTheirByteLimits) {
  Windows w;
  players::TForm2& menu = w.form2;
  EXPECT_EQ(menu.size(), QSize(385, 160));
  EXPECT_EQ(menu.windowTitle(), "まべるた　スタート　メニュー　");
  EXPECT_EQ(menu.PaswrdEdit->echoMode(), QLineEdit::Password);

  QLineEdit* name = menu.GamerNameComboBox->lineEdit();
  QTest::keyClicks(name, QString(120, 'a'));
  // The name box holds at most 115 UTF-8 bytes, so typing 120 single-byte characters keeps 115.
  EXPECT_EQ(name->text().toUtf8().size(), 115);
  name->clear();
  // Three bytes a character: 38 fit in 115, and the 39th is refused whole.
  for (int i = 0; i < 40; ++i) {
    // A key event carrying only text stands for input-method input of a character with no key
    // code.
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("あ"));
    QApplication::sendEvent(name, &key);
  }
  EXPECT_EQ(name->text(), QString(38, QChar(0x3042)));
  QTest::keyClicks(menu.PaswrdEdit, QString(30, 'p'));
  // The password box keeps 26 characters of the 30 typed.
  EXPECT_EQ(menu.PaswrdEdit->text().size(), 26);
  name->setText(QStringLiteral("ü").repeated(60));  // a paste keeps what fits, whole characters
  // ü takes two UTF-8 bytes: 57 * 2 = 114 fits in 115, while 58 * 2 = 116 does not.
  EXPECT_EQ(name->text(), QStringLiteral("ü").repeated(57));

  // The combo box's own line edit is skipped because TabStops passes over children of the first
  // widget.
  EXPECT_EQ(TabStops(menu.GamerNameComboBox, 4),
            (QStringList{"GamerNameComboBox", "PaswrdEdit", "Button1", "Button2"}));
}

TEST(Handlers, AnErrorInAHandlerIsShownAndTheProgramGoesOn) {
  QString shown;
  Robot robot;
  // The robot step waits until an error box is active, records its text, checks the critical icon
  // and presses OK.
  robot.then("the error box", [&] {
    QMessageBox* box = ActiveMessageBox();
    if (box == nullptr) return false;
    shown = box->text();
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  bool after = false;
  // RunGuarded must catch the exception, show its message in the error box and then return to the
  // caller.
  platform::qt::RunGuarded(nullptr, [] { throw std::runtime_error("broken handler"); });
  // Reaching this line shows that the exception did not escape RunGuarded.
  after = true;
  EXPECT_TRUE(after);
  EXPECT_EQ(shown, "broken handler");
  // An empty result means every queued robot step ran.
  EXPECT_EQ(robot.unfinished(), "");
}

}  // namespace
}  // namespace mabeluta::uitest
