// The one main of every test program: Qt code under test needs an
// application object, and the application directories its names.
//
// Programs marked as GL tests (VINDRAL_TEST_GL=1, set with their platform
// variables in tests/CMakeLists.txt) get a QGuiApplication on the X display
// instead, made only after the test list is known, so that listing the
// tests needs no display. A GL program without a display fails: skipping
// would pass without checking anything.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QCoreApplication>
#include <QGuiApplication>

#include "support/ErrorPrinting.h"
#include "support/FolderSelection.h"
#include "support/HangWatch.h"
#include "support/ProgramTemporaryDirectory.h"
#include "support/QtThreadsAtExit.h"

namespace {

bool wants_gl() {
  const char* v = std::getenv("VINDRAL_TEST_GL");
  return v && std::strcmp(v, "1") == 0;
}

void name_application() {
  QCoreApplication::setOrganizationName("VindralTest");
  QCoreApplication::setApplicationName("vindral-tests");
}

}  // namespace

int main(int argc, char** argv) {
  wait_for_qt_threads_at_exit();
  // First made, last removed: after the application and everything the tests left.
  ProgramTemporaryDirectory temporary;
  testing::InitGoogleTest(&argc, argv);
  if (!select_folder_tests(&argc, argv)) return 1;
  HangWatch::install();
  install_builtin_failure_texts();
  if (!wants_gl() || GTEST_FLAG_GET(list_tests)) {
    QCoreApplication app(argc, argv);
    name_application();
    return RUN_ALL_TESTS();
  }
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr, "GL tests need an X display (DISPLAY is not set); scripts/test starts Xvfb.\n");
    return 1;
  }
  // Qt keeps the shader cache folder of the HOME it saw first, which a
  // test's sandbox removes: the cache would make that folder again.
  QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
  QGuiApplication app(argc, argv);
  name_application();
  return RUN_ALL_TESTS();
}
