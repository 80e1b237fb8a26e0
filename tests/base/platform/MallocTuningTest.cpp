/*
 * Checks how the huge page setting is merged into GLIBC_TUNABLES and how the release of free
 * memory can be replaced for a scope. The merge is tested first as pure text, then on the real
 * environment variable together with a file that plays the kernel's mode file. The variable
 * belongs to the whole process, so SavedTunables restores it at the end.
 */
#include "base/platform/MallocTuning.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct TunablesCase {
  const char* current;
  const char* expected;
};

// An empty result means that nothing has to change, not that the variable should be emptied.
// Otherwise the result is the complete new value, with the old settings first and a colon between.
TEST(MallocTuning, HugePagesAreAddedUnlessAlreadyChosen) {
  const std::vector<TunablesCase> cases = {
      {nullptr, "glibc.malloc.hugetlb=1"},
      {"", "glibc.malloc.hugetlb=1"},
      {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
      // The user's own choice, and what an earlier start set, stay.
      {"glibc.malloc.hugetlb=0", ""},
      {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", ""},
      // Only a setting of that very name counts.
      {"glibc.malloc.hugetlbx=0", "glibc.malloc.hugetlbx=0:glibc.malloc.hugetlb=1"},
  };
  for (const TunablesCase& c : cases)
    EXPECT_EQ(MallocTuning::tunables_with_huge_pages(c.current), c.expected) << (c.current ? c.current : "(unset)");
}

// GLIBC_TUNABLES as a test found it, put back at its end.
class SavedTunables {
 public:
  SavedTunables() {
    // The value is copied, because the pointer from getenv may become invalid once the variable is
    // set again.
    if (const char* value = std::getenv("GLIBC_TUNABLES")) saved_ = value;
  }
  ~SavedTunables() { set(saved_); }
  // An absent value removes the variable, which keeps unset apart from set but empty.
  static void set(const std::optional<std::string>& value) {
    if (value)
      setenv("GLIBC_TUNABLES", value->c_str(), 1);
    else
      unsetenv("GLIBC_TUNABLES");
  }
  static std::optional<std::string> get() {
    const char* value = std::getenv("GLIBC_TUNABLES");
    return value ? std::optional<std::string>(value) : std::nullopt;
  }

 private:
  std::optional<std::string> saved_;
};

struct EnvironmentCase {
  const char* name;
  const char* mode;  // the kernel's mode file; null: none
  std::optional<std::string> before, after;
};

TEST(MallocTuning, TheEnvironmentGetsHugePagesWhereTheKernelHasThem) {
  SavedTunables saved;
  // The process id keeps test processes that run at the same time from sharing the file.
  const std::string mode_file = testing::TempDir() + "thp-mode-" + std::to_string(getpid());
  const std::vector<EnvironmentCase> cases = {
      {"nothing set", "always [madvise] never\n", std::nullopt, "glibc.malloc.hugetlb=1"},
      {"user's settings kept", "[always] madvise never\n", "glibc.malloc.arena_max=2",
       "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
      {"user's choice kept", "always [madvise] never\n", "glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb=0"},
      {"huge pages switched off", "always madvise [never]\n", std::nullopt, std::nullopt},
      {"no such kernel setting", nullptr, "glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2"},
  };
  for (const EnvironmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the file of the previous case, so that the case without a mode really finds none.
    std::remove(mode_file.c_str());
    // The temporary stream is closed at the end of the statement, so the text is written out
    // before the function reads the file.
    if (c.mode) std::ofstream(mode_file) << c.mode;
    SavedTunables::set(c.before);
    // The return value has to say whether the variable was changed.
    EXPECT_EQ(MallocTuning::add_huge_pages_to_environment(mode_file.c_str()), c.after != c.before);
    EXPECT_EQ(SavedTunables::get(), c.after);
  }
  std::remove(mode_file.c_str());
}

// Releases go to the innermost installed one, and to the one before it
// again once that ends.
TEST(MallocTuning, AnInstalledReleaseHoldsForItsLifetime) {
  std::vector<std::string> calls;
  {
    MallocTuning::ScopedRelease outer([&] { calls.push_back("outer"); });
    MallocTuning::release_free_memory();
    {
      MallocTuning::ScopedRelease inner([&] { calls.push_back("inner"); });
      MallocTuning::release_free_memory();
    }
    MallocTuning::release_free_memory();
  }
  // The real release again: nothing recorded.
  MallocTuning::release_free_memory();
  EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner", "outer"}));
}

}  // namespace
