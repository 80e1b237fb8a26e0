/*
 * Narrows a gtest program to the tests of one source folder by building an exact-name filter from
 * the registered tests' file paths. The folder option is taken out of argv first, whether or not
 * it ends up being used.
 */
#include "support/FolderSelection.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

constexpr char kOption[] = "--vindral-folder=";

// The folder argument, removed from argv; empty when there is none.
std::string take_folder(int* argc, char** argv) {
  std::string folder;
  int kept = 0;
  for (int i = 0; i < *argc; ++i) {
    if (std::strncmp(argv[i], kOption, sizeof(kOption) - 1) == 0)
      folder = argv[i] + sizeof(kOption) - 1;
    else
      argv[kept++] = argv[i];
  }
  *argc = kept;
  // Keeps argv null-terminated at its new, possibly shorter length.
  argv[kept] = nullptr;
  return folder;
}

// Whether file (as the compiler named it: absolute, or relative to the build)
// is a file directly in tests/folder.
bool lies_in(const char* file, const std::string& folder) {
  const std::string path = file ? file : "";
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return false;
  const std::string dir = "tests/" + folder;
  // With folder "support", dir has 13 characters. "tests/support/a.cpp" has its last slash at 13
  // and matches from the start. "/src/mytests/support/a.cpp" has it at 20, but the character
  // before "tests" is 'y', not '/', so it is refused.
  if (slash < dir.size() || path.compare(slash - dir.size(), dir.size(), dir) != 0) return false;
  return slash == dir.size() || path[slash - dir.size() - 1] == '/';
}

}  // namespace

bool select_folder_tests(int* argc, char** argv) {
  const std::string folder = take_folder(argc, argv);
  // A filter other than "*" was chosen by the caller and wins over the folder.
  if (folder.empty() || GTEST_FLAG_GET(filter) != "*") return true;
  std::string filter;
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& test = *suite.GetTestInfo(t);
      if (!lies_in(test.file(), folder)) continue;
      if (!filter.empty()) filter += ':';
      filter += std::string(test.test_suite_name()) + "." + test.name();
    }
  }
  if (filter.empty()) {
    std::fprintf(stderr, "No test of this program comes from tests/%s.\n", folder.c_str());
    return false;
  }
  GTEST_FLAG_SET(filter, filter);
  return true;
}
