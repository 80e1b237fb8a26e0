#include "desktop/support/UnprivilegedRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

bool is_unprivileged_run() { return std::getenv("VINDRAL_TEST_UNPRIVILEGED_RUN") != nullptr; }

int rerun_unprivileged() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::error_code error;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (!test || error) return -1;
  // A new process, not a fork: this one runs Qt's and the tests' threads.
  // The sandbox of this run is root's; the new run makes its own.
  const std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups env TMPDIR=/tmp HOME=/tmp VINDRAL_TEST_UNPRIVILEGED_RUN=1 '" +
                              self + "' --gtest_brief=1 --gtest_filter='" + test->test_suite_name() + "." +
                              test->name() + "'";
  const int status = std::system(command.c_str());
  return status == -1 || !WIFEXITED(status) ? -1 : WEXITSTATUS(status);
}
