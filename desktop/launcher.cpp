// What the user starts as vindral: it sets malloc's huge pages for the
// program and replaces itself by it, with the same arguments. It links
// nothing but the C and C++ libraries, so that the start costs about a
// millisecond; the program, which maps a hundred libraries, is started
// once.
//
// The program lies beside the launcher in a build tree and in the
// installation's libexec folder (VINDRAL_PROGRAM_DIR, relative to the
// launcher's folder) when installed, so that a user's PATH offers only the
// launcher.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/platform/MallocTuning.h"

#ifndef VINDRAL_PROGRAM_DIR
#define VINDRAL_PROGRAM_DIR "../libexec/vindral"
#endif

namespace {

constexpr const char* kProgram = "vindral-program";

// The folder of this launcher, with its closing slash; empty when unknown.
std::string launcher_folder() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  std::string path(self, size_t(length));
  return path.substr(0, path.rfind('/') + 1);
}

// Where the program may be, in the order tried.
std::vector<std::string> program_candidates() {
  const std::string folder = launcher_folder();
  if (folder.empty()) return {kProgram};
  return {folder + kProgram, folder + VINDRAL_PROGRAM_DIR "/" + kProgram};
}

}  // namespace

int main(int, char** argv) {
  MallocTuning::add_huge_pages_to_environment();
  const std::vector<std::string> candidates = program_candidates();
  std::vector<int> errors;
  for (const std::string& program : candidates) {
    execv(program.c_str(), argv);
    errors.push_back(errno);
  }
  for (size_t i = 0; i < candidates.size(); ++i)
    std::fprintf(stderr, "vindral: cannot start %s: %s\n", candidates[i].c_str(), std::strerror(errors[i]));
  return 127;
}
