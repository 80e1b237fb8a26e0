// The main road runs the real program in this process: the program makes its
// own application object, so this main makes none.
#include <gtest/gtest.h>

#include "desktop/support/OpenWindows.h"
#include "support/ErrorPrinting.h"
#include "support/HangWatch.h"
#include "support/ProgramTemporaryDirectory.h"

int main(int argc, char** argv) {
  // First made, last removed: after the application and everything the tests left.
  ProgramTemporaryDirectory temporary;
  testing::InitGoogleTest(&argc, argv);
  HangWatch::install(describe_open_windows);
  install_builtin_failure_texts();
  return RUN_ALL_TESTS();
}
