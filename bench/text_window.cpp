// The smallest Qt Widgets program that shows Japanese text as the game does: the game's face as
// the application font, a label and a push button laid out in a window of the main window's
// size. Laying them out measures the text before the window maps, so unlike the bare window it
// starts the font system on the way to its first window. The text yardstick in ui_perf.sh.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QFont font(QStringLiteral("IPAPGothic"));
  font.setPixelSize(12);
  QApplication::setFont(font);
  QWidget window;
  window.setWindowTitle(QStringLiteral("text window"));
  window.setFixedSize(467, 383);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("まべるた")));
  layout->addWidget(new QPushButton(QStringLiteral("ゲーム開始(&G)")));
  window.show();
  return QApplication::exec();
}
