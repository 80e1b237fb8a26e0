#include "desktop/support/UnprivilegedRun.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

constexpr uid_t kUnprivileged = 65534;

// This process's environment with the unprivileged run's own entries in
// place of any it held: that user has no home, and root's temporary
// directory may be one it cannot enter.
std::vector<std::string> unprivileged_environment() {
  const std::vector<std::string> own = {"TMPDIR=/tmp", "HOME=/tmp", "VINDRAL_TEST_UNPRIVILEGED_RUN=1"};
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string key = text.substr(0, text.find('=') + 1);
    bool replaced = false;
    for (const std::string& mine : own) replaced = replaced || mine.compare(0, key.size(), key) == 0;
    if (!replaced) result.push_back(text);
  }
  result.insert(result.end(), own.begin(), own.end());
  return result;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

bool is_unprivileged_run() { return std::getenv("VINDRAL_TEST_UNPRIVILEGED_RUN") != nullptr; }

int rerun_unprivileged() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  if (!test) return -1;
  // The program is opened as root and started from that open file, so the
  // unprivileged user need not reach it by its path: a clone may lie below
  // a directory only root enters (a home of mode 0700, a mktemp -d folder).
  const int program = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (program < 0) return -1;
  std::error_code error;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
  std::vector<std::string> arguments = {self, "--gtest_brief=1",
                                        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()};
  std::vector<std::string> environment = unprivileged_environment();
  std::vector<char*> argv = pointers(arguments);
  std::vector<char*> envp = pointers(environment);
  // Fork and exec at once: this process runs Qt's and the tests' threads, so
  // the child calls only what is safe after a fork before it starts anew.
  const pid_t child = fork();
  if (child == 0) {
    if (chdir("/") == 0 && setgroups(0, nullptr) == 0 && setgid(kUnprivileged) == 0 && setuid(kUnprivileged) == 0)
      fexecve(program, argv.data(), envp.data());
    _exit(126);
  }
  close(program);
  if (child < 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
