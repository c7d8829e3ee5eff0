// The smallest Qt Widgets program with a window: what start-up, memory and idle CPU cost before
// a program adds anything of its own. The yardstick in ui_perf.sh.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare window"));
  window.resize(467, 383);
  window.show();
  return QApplication::exec();
}
