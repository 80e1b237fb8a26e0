// The main of the widget layer's test programs: pixmaps, fonts, views and
// dialogs need a widget application (the shared main makes a core one). The
// GL programs of this layer get it on the X display their test sets. A
// folder with a main of its own (a file ending in "Main.cpp") keeps it.
#include <gtest/gtest.h>

#include <QApplication>

#include "desktop/support/OpenWindows.h"
#include "support/ErrorPrinting.h"
#include "support/FolderSelection.h"
#include "support/HangWatch.h"
#include "support/ProgramTemporaryDirectory.h"
#include "support/QtThreadsAtExit.h"

// Qt 5's offscreen platform never frees its screen; Qt's libraries have no
// frame pointers, so the stacks end in the first Qt frame. Our own code's
// leaks still show: their stacks start in our frames.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libqoffscreen.so\n"
         "leak:QScreen::QScreen\n"
         "leak:QPlatformScreen::QPlatformScreen\n"
         "leak:QWindowSystemInterface::handleScreenAdded\n"
         "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
         "leak:QObject::QObject\n"
         // On the X display Qt's widgets open D-Bus, whose library keeps its connection data.
         "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
  wait_for_qt_threads_at_exit();
  // First made, last removed: after the application and everything the tests left.
  ProgramTemporaryDirectory temporary;
  // Qt keeps the shader cache folder of the HOME it saw first, which a
  // test's sandbox removes: the cache would make that folder again.
  QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
  QApplication app(argc, argv);
  QApplication::setOrganizationName("VindralTest");
  QApplication::setApplicationName("vindral-tests");
  testing::InitGoogleTest(&argc, argv);
  if (!select_folder_tests(&argc, argv)) return 1;
  HangWatch::install(describe_open_windows);
  install_builtin_failure_texts();
  return RUN_ALL_TESTS();
}
