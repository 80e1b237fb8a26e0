/*
 * Adds malloc's huge page setting to the environment that child processes inherit, and returns
 * freed memory to the system on request. The release in use is one process-wide function that
 * ScopedRelease swaps out and back, so nested scopes must end in reverse order.
 */
#include "base/platform/MallocTuning.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

namespace {

constexpr const char* kVariable = "GLIBC_TUNABLES";
constexpr const char* kHugePages = "glibc.malloc.hugetlb";

bool huge_pages_possible(const char* mode_file) {
  std::ifstream file(mode_file);
  if (!file) return false;
  const std::string mode((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The kernel brackets the active mode: "always madvise [never]" rules huge pages out, "always
  // [madvise] never" does not.
  return mode.find("[never]") == std::string::npos;
}

// The release in use; empty: malloc_trim.
MallocTuning::Release& installed_release() {
  static MallocTuning::Release release;
  return release;
}

}  // namespace

std::string MallocTuning::tunables_with_huge_pages(const char* current) {
  const std::string setting = std::string(kHugePages) + "=1";
  if (!current || !*current) return setting;
  const std::string tunables = current;
  // Settings are colon-separated name=value pairs.
  const std::string name = std::string(kHugePages) + "=";
  // For "a=1:b=2" the pairs start at 0 and 4; the last one ends at the size, 7, so start becomes 8
  // and the loop stops.
  for (size_t start = 0; start <= tunables.size();) {
    const size_t end = std::min(tunables.find(':', start), tunables.size());
    // Any value counts, so a user's "=0" is kept too.
    if (tunables.compare(start, name.size(), name) == 0) return {};
    start = end + 1;
  }
  return tunables + ":" + setting;
}

bool MallocTuning::add_huge_pages_to_environment(const char* mode_file) {
  if (!huge_pages_possible(mode_file)) return false;
  const std::string tunables = tunables_with_huge_pages(std::getenv(kVariable));
  // Overwriting loses nothing, because tunables begins with the current settings.
  return !tunables.empty() && setenv(kVariable, tunables.c_str(), 1) == 0;
}

void MallocTuning::release_free_memory() {
  if (const Release& release = installed_release()) {
    release();
    return;
  }
  // Its answer (whether anything went back) changes nothing for the caller.
  (void)malloc_trim(0);
}

MallocTuning::ScopedRelease::ScopedRelease(Release release)
    : previous_(std::exchange(installed_release(), std::move(release))) {}

MallocTuning::ScopedRelease::~ScopedRelease() { installed_release() = std::move(previous_); }
