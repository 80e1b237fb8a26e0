// This program's main: pixmaps, fonts and views need a widget application
// (the shared main makes a core one). Its objects come first, so the linker
// takes this main.
#include <gtest/gtest.h>

#include <QApplication>

#include "desktop/support/OpenWindows.h"
#include "gl/GLFixture.h"
#include "support/ErrorPrinting.h"
#include "support/HangWatch.h"
#include "support/ProgramTemporaryDirectory.h"

// Qt 5's offscreen platform never frees its screen; Qt's libraries have no
// frame pointers, so the stacks end in the first Qt frame. Our own code's
// leaks still show: their stacks start in our frames. On the X display Qt's
// widgets also open D-Bus, whose library keeps its connection data. What
// Mesa's driver keeps is named by the GL suppressions, as long as the driver
// stays loaded (main).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libqoffscreen.so\n"
         "leak:QScreen::QScreen\n"
         "leak:QPlatformScreen::QPlatformScreen\n"
         "leak:QWindowSystemInterface::handleScreenAdded\n"
         "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
         "leak:QObject::QObject\n"
         "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
  // First made, last removed: after the application and everything the tests left.
  ProgramTemporaryDirectory temporary;
  GLFixture::keep_drivers_loaded();
  // Qt keeps the shader cache folder of the HOME it saw first, which a
  // test's sandbox removes: the cache would make that folder again.
  QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
  QApplication app(argc, argv);
  QApplication::setOrganizationName("VindralTest");
  QApplication::setApplicationName("vindral-tests");
  testing::InitGoogleTest(&argc, argv);
  HangWatch::install(describe_open_windows);
  install_builtin_failure_texts();
  return RUN_ALL_TESTS();
}
