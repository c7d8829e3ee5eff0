/*
 * Builds the start menu dialog, where a player types or picks a name and types a password to start
 * a game. The constructor makes the player store, the ranking (given four of the main window's
 * labels) and the login logic in the order the header declares them. That order matters, because
 * menu_ takes references to store_, ranking_ and boxes_. Both text boxes cut their input to a byte
 * limit through ByteLimitValidator. The start button copies the two texts into menu_, runs its
 * Button1Click and accepts the dialog only when that returns true; the end button rejects it.
 */
#include "players/UStartMenu.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace mabeluta::players {

namespace {

using platform::qt::MakeLabel;
using platform::qt::UiFont;

// Keeps a text box within a number of UTF-8 bytes; a pasted text that is too long keeps the
// head that fits, never half a character.
class ByteLimitValidator : public QValidator {
 public:
  ByteLimitValidator(size_t maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}

  // Always returns Acceptable: a text that is too long is cut rather than refused. The limit
  // counts UTF-8 bytes, not characters, so with a limit of 10, four three-byte kana (12 bytes)
  // keep the first three (9 bytes).
  State validate(QString& input, int& pos) const override {
    const QByteArray bytes = input.toUtf8();
    if (static_cast<size_t>(bytes.size()) <= maxBytes_) return Acceptable;
    input = QString::fromStdString(FitToBytes(bytes.toStdString(), maxBytes_));
    // pos counts UTF-16 units of the QString; clamping keeps the caret inside the shorter text.
    pos = std::min(pos, static_cast<int>(input.size()));
    return Acceptable;
  }

 private:
  size_t maxBytes_;
};

}  // namespace

TForm2::TForm2(const std::filesystem::path& directory, platform::Random& random,
               MainWindowLabels labels, QWidget* owner)
    : Dialog(owner),
      store_(directory, random),
      ranking_(store_, {labels.TopPointLabel, labels.AllTopNameLabel, labels.AllTopPointLabel,
                        labels.LankingLabel}),
      menu_(store_, ranking_, boxes_, labels.GamerNameLabel, labels.TopPointLabel) {
  setObjectName("Form2");
  setWindowTitle(QStringLiteral("まべるた　スタート　メニュー　"));
  setFixedSize(385, 160);
  setFont(UiFont(12));

  platform::qt::MakeTitleLabel(this, {64, 8});
  MakeLabel(this, "Label4", QStringLiteral("2001年11月27日  Version 1.000"), {216, 24, 161, 12},
            UiFont(12));

  platform::qt::MakeIconPanel(this, {8, 4});

  MakeLabel(this, "Label1", QStringLiteral("プレイヤーの名前"), {8, 56, 119, 15}, UiFont(15, true));
  MakeLabel(this, "Label3", QStringLiteral("パスワード"), {8, 88, 74, 15}, UiFont(15, true));

  GamerNameComboBox = new QComboBox(this);
  GamerNameComboBox->setObjectName("GamerNameComboBox");
  GamerNameComboBox->setGeometry(136, 56, 233, 23);
  GamerNameComboBox->setFont(UiFont(15));
  GamerNameComboBox->setEditable(true);
  // The list helps choosing; a typed name never joins it.
  GamerNameComboBox->setInsertPolicy(QComboBox::NoInsert);
  // The name list is taken from menu_ once, here; later changes to GamerNameItems do not reach the
  // box.
  for (const std::string& name : menu_.GamerNameItems)
    GamerNameComboBox->addItem(QString::fromStdString(name));
  // Adding the first item selects it, so the selection and the edit text are cleared afterwards to
  // start with an empty name.
  GamerNameComboBox->setCurrentIndex(-1);
  GamerNameComboBox->setEditText(QString());
  // The validator is parented to the box, which then owns it; on an editable combo box it checks
  // the typed text.
  GamerNameComboBox->setValidator(new ByteLimitValidator(kMaxNameBytes, GamerNameComboBox));

  PaswrdEdit = new QLineEdit(this);
  PaswrdEdit->setObjectName("PaswrdEdit");
  PaswrdEdit->setGeometry(136, 86, 233, 23);
  PaswrdEdit->setFont(UiFont(15));
  PaswrdEdit->setEchoMode(QLineEdit::Password);
  // Password echo hides the typed characters, and the same byte check applies as for the name.
  PaswrdEdit->setValidator(new ByteLimitValidator(kMaxPasswordBytes, PaswrdEdit));

  Button1 = new QPushButton(QStringLiteral("ゲーム開始"), this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(64, 120, 113, 25);
  Button1->setDefault(true);  // Enter in either box starts, as players expect of a login form
  Button2 = new QPushButton(QStringLiteral("ゲーム終了"), this);
  Button2->setObjectName("Button2");
  Button2->setGeometry(208, 120, 113, 25);

  // Tab moves from the name to the password, the start button and the end button, and focus starts
  // on the name.
  setTabOrder(GamerNameComboBox, PaswrdEdit);
  setTabOrder(PaswrdEdit, Button1);
  setTabOrder(Button1, Button2);
  GamerNameComboBox->setFocus();

  // Only the start button runs through RunGuarded; the end button does nothing but reject the
  // dialog.
  connect(Button1, &QPushButton::clicked, this,
          [this] { platform::qt::RunGuarded(this, [this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TForm2::Button1Click() {
  // toStdString gives UTF-8, the same encoding the validators count.
  menu_.GamerNameText = GamerNameComboBox->currentText().toStdString();
  menu_.PaswrdEditText = PaswrdEdit->text().toStdString();
  // On false the dialog stays open with both texts as typed, so the player can try again.
  if (menu_.Button1Click()) accept();
}

}  // namespace mabeluta::players
