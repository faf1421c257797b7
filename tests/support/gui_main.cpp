#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "Seams.h"
#include "SharedPaletteStyle.h"
#include "TestSupport.h"

int main(int argc, char **argv) {
  testsupport::IsolateEnvironment();
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // The program's own style, as it runs.
  InstallSharedPaletteStyle();
  // Windows are cut to the screen's work area, and the offscreen platform's
  // screen (800 x 600) is smaller than the main window: the tests' desktop is
  // a common one unless a test sets its own.
  seams::SetWorkAreaForTests(QRect(0, 0, 1920, 1080));
  return RUN_ALL_TESTS();
}
