#include "app/UMabeluta.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>

#include "app/HelpWindow.h"
#include "game/Keys.h"
#include "players/URankingList.h"
#include "players/UStartMenu.h"

namespace mabeluta::app {

namespace {

using platform::qt::MakeFrame;
using platform::qt::MakeLabel;
using platform::qt::UiFont;

constexpr const char* kLoadFailure = "ファイルの読み込みに失敗しました";
constexpr const char* kErrorCaption = "エラ－";  // the dash is U+FF0D, as in every error box

// A label that shows a number or a name on white, as the side panel's value fields do.
QLabel* MakeValueLabel(QWidget* parent, const char* name, platform::Label& model, QRect at,
                       const QFont& font, Qt::Alignment alignment = Qt::AlignLeft) {
  QLabel* label = MakeLabel(parent, name, QString(), at, font);
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, Qt::white);
  // Values stay black where their group box is disabled.
  palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  label->setAlignment(alignment | Qt::AlignVCenter);
  platform::qt::BindLabel(model, label);
  return label;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QString& title, QRect at) {
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(name);
  box->setGeometry(at);
  return box;
}

// A radio group: its items evenly spaced below the caption; choosing one sets ItemIndex.
QGroupBox* MakeRadioGroup(QWidget* parent, const char* name, const QString& title, QRect at,
                          const QStringList& items, platform::RadioGroup& model) {
  QGroupBox* box = MakeGroupBox(parent, name, title, at);
  auto* group = new QButtonGroup(box);
  const int top = 16;
  const int step = (at.height() - top - 4) / static_cast<int>(items.size());
  for (int i = 0; i < items.size(); ++i) {
    auto* item = new QRadioButton(items[i], box);
    item->setGeometry(8, top + i * step, at.width() - 16, step);
    item->setChecked(i == model.ItemIndex);
    group->addButton(item, i);
  }
  QObject::connect(group, &QButtonGroup::idClicked, box,
                   [&model](int index) { model.ItemIndex = index; });
  return box;
}

}  // namespace

TForm1::TForm1(const std::filesystem::path& directory, gfx::PictureTable& pictures,
               platform::Random& random, const std::function<uint32_t()>& seedSource) {
  buildControls(pictures);
  game_ = std::make_unique<game::Game>(*PaintBox1, *SaiSai, *SaiSub, random,
                                       static_cast<platform::Shell&>(*this));
  game::Game& g = *game_;
  auto* panel1 = findChild<QFrame*>("Panel1");
  auto* groupBox2 = findChild<QGroupBox*>("GroupBox2");
  auto* groupBox3 = findChild<QGroupBox*>("GroupBox3");
  const QFont bold16 = UiFont(16, true);
  MakeValueLabel(panel1, "TokutenLabel", g.TokutenLabel, {46, 49, 73, 16}, bold16, Qt::AlignRight);
  MakeValueLabel(panel1, "SaiSpeedTimeLabel", g.SaiSpeedTimeLabel, {78, 70, 41, 17}, bold16,
                 Qt::AlignRight);
  MakeValueLabel(GroupBox1, "AllTopNameLabel", g.AllTopNameLabel, {8, 16, 113, 15}, UiFont(13));
  MakeValueLabel(GroupBox1, "AllTopPointLabel", g.AllTopPointLabel, {8, 38, 113, 15}, UiFont(13));
  MakeValueLabel(groupBox2, "GamerNameLabel", g.GamerNameLabel, {8, 16, 113, 15}, UiFont(13));
  MakeValueLabel(groupBox2, "TopPointLabel", g.TopPointLabel, {8, 38, 113, 15}, UiFont(13));
  MakeValueLabel(groupBox3, "LankingLabel", g.LankingLabel, {8, 16, 113, 15}, UiFont(13));
  GameLebelRadioGroup = MakeRadioGroup(
      panel1, "GameLebelRadioGroup", QStringLiteral("ゲ－ム　レベル"), {136, 226, 129, 81},
      {QStringLiteral("やさしい"), QStringLiteral("ふつう"), QStringLiteral("むずかしい")},
      g.GameLebelRadioGroup);
  KeyTypeRadioGroup = MakeRadioGroup(
      panel1, "KeyTypeRadioGroup", QStringLiteral("キ-コントロ-ル タイプ"), {136, 314, 129, 59},
      {QStringLiteral("キータイプＡ"), QStringLiteral("キータイプＢ")}, g.KeyTypeRadioGroup);

  // Tab order of the side panel; Button1 comes first and so holds the focus.
  QList<QWidget*> order{Button1, BitBtn1};
  for (QGroupBox* group : {KeyTypeRadioGroup, GameLebelRadioGroup})
    for (QRadioButton* item : group->findChildren<QRadioButton*>()) order << item;
  order << RankListButton;
  for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
  Button1->setFocus();

  Help = new HelpWindow(this);
  Help->onPauseKey = [this] {
    platform::qt::RunGuarded(this, [this] { game_->KeyPress(U'p'); });
    // Back to the game: the keys steer the die again.
    if (game_->GameOverFlag == 0 && game_->Paused == 0) {
      raise();
      activateWindow();
      Button1->setFocus();
    }
  };
  connect(KeyTypeRadioGroup->findChild<QButtonGroup*>(), &QButtonGroup::idClicked, Help,
          [this](int layout) { Help->showLayout(layout); });
  // Closing the help window hands the keyboard back to the game's window.
  connect(Help, &QDialog::finished, this, [this] {
    raise();
    activateWindow();
  });

  timers_ = std::make_unique<platform::qt::QtTimerDriver>(this);
  timers_->attach(g.Timer1);
  timers_->attach(g.Timer2);
  timers_->attach(g.Timer3);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(RankListButton, &QPushButton::clicked, this, [this] { RankListButtonClick(); });
  connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
  Button1->installEventFilter(this);
  BitBtn1->installEventFilter(this);

  // Reading phase of the image pack, the one seeding, the reset, then the unpacking phase.
  const auto pack = gfx::ReadImagePack(directory);
  if (!pack) {
    loadFailure();
    return;
  }
  random.seed(seedSource());
  g.ResetGame();
  if (!gfx::UnpackImagePack(directory, *pack, pictures)) loadFailure();
}

TForm1::~TForm1() {
  // The help window goes first, while the window it hands the keyboard back to is whole.
  delete Help;
}

void TForm1::buildControls(const gfx::PictureTable& pictures) {
  setObjectName("Form1");
  setWindowTitle(QStringLiteral("まべるた      Version 1.000"));
  // A fixed dialog frame: no resizing, no minimise or maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(467, 383);
  setFont(UiFont(12));

  PaintBox1 = new platform::qt::PaintBoxWidget(pictures, {192, 383}, this);
  PaintBox1->setObjectName("PaintBox1");
  PaintBox1->move(0, 0);
  PauseLabel = new QLabel(QStringLiteral("一時停止中　Ｐキーで再開"), PaintBox1);
  PauseLabel->setObjectName("PauseLabel");
  PauseLabel->setGeometry(0, 172, 192, 40);
  PauseLabel->setAlignment(Qt::AlignCenter);
  PauseLabel->setFont(UiFont(14, true));
  PauseLabel->setAutoFillBackground(true);
  QPalette pauseColours = PauseLabel->palette();
  pauseColours.setColor(QPalette::Window, QColor(0, 0, 128));
  pauseColours.setColor(QPalette::WindowText, Qt::white);
  PauseLabel->setPalette(pauseColours);
  PauseLabel->hide();

  QFrame* panel1 = MakeFrame(this, "Panel1", {192, 0, 275, 383}, true);
  platform::qt::MakeIconPanel(panel1, {4, 4});
  platform::qt::MakeTitleLabel(panel1, {44, 8});
  MakeLabel(panel1, "Label4", QStringLiteral("Version 1.000"), {200, 24, 69, 12}, UiFont(12));
  MakeLabel(panel1, "Label1", QStringLiteral("得点"), {8, 48, 35, 16}, UiFont(16, true));
  MakeLabel(panel1, "Label3", QStringLiteral("落下速度"), {8, 70, 65, 15}, UiFont(15, true));

  MakeFrame(panel1, "Bevel1", {16, 92, 102, 102}, false);
  SaiSub = new platform::qt::PaintBoxWidget(pictures, {96, 96}, panel1);
  SaiSub->setObjectName("SaiSub");
  SaiSub->move(19, 95);
  MakeFrame(panel1, "Bevel2", {16, 196, 102, 102}, false);
  SaiSai = new platform::qt::PaintBoxWidget(pictures, {96, 96}, panel1);
  SaiSai->setObjectName("SaiSai");
  SaiSai->move(19, 199);

  Button1 = new QPushButton(QStringLiteral("ゲーム開始(&G)"), panel1);
  Button1->setObjectName("Button1");
  Button1->setGeometry(16, 300, 105, 23);
  RankListButton = new QPushButton(QStringLiteral("ランキングリスト"), panel1);
  RankListButton->setObjectName("RankListButton");
  RankListButton->setGeometry(16, 325, 105, 25);
  BitBtn1 = new QPushButton(QStringLiteral("ゲーム終了"), panel1);
  BitBtn1->setObjectName("BitBtn1");
  platform::qt::GiveCloseGlyph(BitBtn1);
  BitBtn1->setGeometry(16, 352, 105, 25);

  GroupBox1 =
      MakeGroupBox(panel1, "GroupBox1", QStringLiteral("全体の最高得点"), {136, 48, 129, 61});
  GroupBox1->setEnabled(false);
  MakeGroupBox(panel1, "GroupBox2", QStringLiteral("あなたの最高得点"), {136, 116, 129, 61});
  MakeGroupBox(panel1, "GroupBox3", QStringLiteral("現在のあなたの順位"), {136, 186, 129, 37});
}

void TForm1::setWindows(players::TForm2* form2, players::TForm3* form3) {
  form2_ = form2;
  form3_ = form3;
}

void TForm1::loadFailure() {
  loadFailed_ = true;
  platform::qt::QtMessageBoxes(this).Show(kLoadFailure, kErrorCaption, platform::MsgIcon::Error,
                                          platform::MsgButtons::Ok);
}

void TForm1::FormActivate() {
  if (Tag == 2 || startMenuOpen_ || form2_ == nullptr) return;
  startMenuOpen_ = true;
  form2_->exec();
  startMenuOpen_ = false;
  if (form2_->Tag() == 0) {
    close();
    return;
  }
  Tag = 2;
  // The keyboard comes back to this window and its start button; some window managers leave
  // it nowhere when the start menu closes.
  activateWindow();
}

void TForm1::Button1Click() {
  platform::qt::RunGuarded(this, [this] { game_->Button1Click(); });
}

void TForm1::RankListButtonClick() {
  if (form3_ == nullptr) return;
  form3_->show();
  form3_->raise();
  form3_->activateWindow();
}

void TForm1::ShowHowToPlay() {
  platform::qt::RunGuarded(this, [this] { game_->Pause(); });
  Help->showBesideOwner(game_->KeyTypeRadioGroup.ItemIndex);
}

void TForm1::FocusStartButton() {
  Button1->setFocus();
  if ((form3_ != nullptr && form3_->isActiveWindow()) || Help->isActiveWindow()) {
    raise();
    activateWindow();
  }
}

void TForm1::ShowPaused(bool paused) {
  PauseLabel->setVisible(paused);
}

bool TForm1::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowActivate:
      // The start menu opens once the activation itself is over.
      if (Tag != 2) QTimer::singleShot(0, this, [this] { FormActivate(); });
      break;
    case QEvent::Show:
      // The window needs painting whenever the window system exposes it: watch its surface.
      if (windowHandle() != nullptr) windowHandle()->installEventFilter(this);
      break;
    case QEvent::Close:
      // Closing the main window ends the program, even with the ranking window open.
      QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void TForm1::passKeyToGame(const QKeyEvent& event, bool pauseKeysOnly) {
  const QString text = event.text();
  if (text.isEmpty()) return;
  platform::qt::RunGuarded(this, [this, &text, pauseKeysOnly] {
    for (char32_t c : text.toUcs4())
      if (!pauseKeysOnly || game::IsPauseKey(c)) game_->KeyPress(c);
  });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed())
    platform::qt::RunGuarded(this, [this] { game_->FormPaint(); });
  // Characters typed on Button1 or BitBtn1 steer the die, and the button still sees them.
  if (event->type() == QEvent::KeyPress && (watched == Button1 || watched == BitBtn1))
    passKeyToGame(static_cast<QKeyEvent&>(*event));
  return QWidget::eventFilter(watched, event);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  // F1 has no text: it comes here by its key code from whichever control has the focus.
  if (event->key() == Qt::Key_F1) {
    ShowHowToPlay();
    return;
  }
  // Keys that a focused control passed on are not the window's own; but pause and resume
  // work from every control, as no timer brings the focus back while the game stands still.
  QWidget* focus = focusWidget();
  if (focus == nullptr || focus == this)
    passKeyToGame(*event);
  else if (focus != Button1 && focus != BitBtn1)
    passKeyToGame(*event, true);
  QWidget::keyPressEvent(event);
}

void TForm1::paintEvent(QPaintEvent* event) {
  // The window's own ground is black; its controls paint over it.
  QPainter(this).fillRect(event->rect(), Qt::black);
}

}  // namespace mabeluta::app
