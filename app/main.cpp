#include <QApplication>
#include <filesystem>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/Program.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // glibc raises its mmap threshold to the largest block freed so far. After the first window,
  // the window icon's pixels, handed to the window system once for each window, would then
  // grow the heap for good (0.6 MiB). Kept at its default, such passing blocks go back.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  // Whole scale factors only, so the 32-pixel pictures stay sharp on any screen.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.mabeluta.Mabeluta"));
  mabeluta::app::PrepareApplication(application);
  return mabeluta::app::RunProgram({std::filesystem::current_path(), {}});
}
