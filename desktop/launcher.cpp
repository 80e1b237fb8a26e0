// What the user starts as vindral: it sets malloc's huge pages for the
// program and replaces itself by it, with the same arguments. It links
// nothing but the C and C++ libraries, so that the start costs about a
// millisecond; the program, which maps a hundred libraries, is started
// once.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "base/platform/MallocTuning.h"

namespace {

constexpr const char* kProgram = "vindral-program";

// The program beside this launcher.
std::string program_path() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return kProgram;
  std::string path(self, size_t(length));
  const size_t slash = path.rfind('/');
  return path.substr(0, slash + 1) + kProgram;
}

}  // namespace

int main(int, char** argv) {
  MallocTuning::add_huge_pages_to_environment();
  const std::string program = program_path();
  execv(program.c_str(), argv);
  std::fprintf(stderr, "vindral: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
  return 127;
}
