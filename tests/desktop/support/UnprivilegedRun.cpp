#include "desktop/support/UnprivilegedRun.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

constexpr uid_t kUnprivileged = 65534;

// Where the unprivileged run can read and make files: TMPDIR when every user
// may write there and reach it (scripts/test and the test programs give
// theirs the mode of /tmp), else /tmp.
std::string shared_temporary_directory() {
  const char* tmp = std::getenv("TMPDIR");
  if (!tmp || tmp[0] != '/') return "/tmp";
  struct stat st {};
  if (stat(tmp, &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & (S_IWOTH | S_IXOTH)) != (S_IWOTH | S_IXOTH))
    return "/tmp";
  for (std::filesystem::path up = std::filesystem::path(tmp).parent_path();; up = up.parent_path()) {
    if (stat(up.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return "/tmp";
    if (up == up.root_path()) break;
  }
  return tmp;
}

// Copies of files for the unprivileged run, in a directory where it can read
// them; removed with this object.
class ReadableCopies {
 public:
  explicit ReadableCopies(std::string directory) : directory_(std::move(directory)) {}
  ReadableCopies(const ReadableCopies&) = delete;
  ReadableCopies& operator=(const ReadableCopies&) = delete;
  ~ReadableCopies() {
    for (const std::string& file : files_) unlink(file.c_str());
  }

  // A readable copy of path; path itself when it cannot be copied.
  std::string copy(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string name = directory_ + "/vindral-unprivileged-XXXXXX";
    const int fd = in ? mkstemp(name.data()) : -1;
    if (fd < 0) return path;
    files_.push_back(name);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool written = fchmod(fd, 0644) == 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    return written ? name : path;
  }

 private:
  std::string directory_;
  std::vector<std::string> files_;
};

// A sanitizer's options (key=value, separated by colons) with each
// suppressions file replaced by a copy that the unprivileged run can read:
// the sources may lie where only root enters.
std::string readable_options(const std::string& options, ReadableCopies& copies) {
  const std::string key = "suppressions=";
  std::string result;
  size_t start = 0;
  while (start <= options.size()) {
    const size_t end = std::min(options.find(':', start), options.size());
    std::string part = options.substr(start, end - start);
    if (part.compare(0, key.size(), key) == 0) part = key + copies.copy(part.substr(key.size()));
    result += (start == 0 ? "" : ":") + part;
    start = end + 1;
  }
  return result;
}

// This process's environment with the unprivileged run's own entries in
// place of any it held: that user has no home, root's temporary directory
// may be one it cannot enter (temporary names the one it can), and the
// sanitizers' suppressions are copied.
std::vector<std::string> unprivileged_environment(const std::string& temporary, ReadableCopies& copies) {
  const std::vector<std::string> own = {"TMPDIR=" + temporary, "HOME=/tmp", "VINDRAL_TEST_UNPRIVILEGED_RUN=1"};
  const std::vector<std::string> sanitizers = {"ASAN_OPTIONS=", "LSAN_OPTIONS=", "UBSAN_OPTIONS=", "TSAN_OPTIONS="};
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string key = text.substr(0, text.find('=') + 1);
    bool replaced = false;
    for (const std::string& mine : own) replaced = replaced || mine.compare(0, key.size(), key) == 0;
    if (replaced) continue;
    const bool sanitizer = std::find(sanitizers.begin(), sanitizers.end(), key) != sanitizers.end();
    result.push_back(sanitizer ? key + readable_options(text.substr(key.size()), copies) : text);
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
  const std::string temporary = shared_temporary_directory();
  ReadableCopies copies(temporary);
  std::vector<std::string> environment = unprivileged_environment(temporary, copies);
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
