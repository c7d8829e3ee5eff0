#include <QApplication>
#include <filesystem>

#include "app/Program.h"

int main(int argc, char** argv) {
  // Whole scale factors only, so the 32-pixel pictures stay sharp on any screen.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.mabeluta.Mabeluta"));
  mabeluta::app::PrepareApplication(application);
  return mabeluta::app::RunProgram({std::filesystem::current_path(), {}});
}
