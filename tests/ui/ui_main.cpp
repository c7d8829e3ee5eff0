// The window tests run without a display unless one is asked for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "app/Program.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir runtime;  // a private runtime directory keeps Qt quiet and the tests apart
  QFile::setPermissions(runtime.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  mabeluta::app::PrepareApplication(application);
  return RUN_ALL_TESTS();
}
