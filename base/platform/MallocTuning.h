#pragma once
// malloc's large blocks in transparent huge pages. The software renderer
// keeps every texture in a block of its own that it zeroes as it allocates:
// at 4 KB pages the texture of a 24-megapixel photo takes some 23,000 page
// faults, most of the first opening's wait beside the decode. glibc reads
// the setting only as a process starts, so the program's small launcher
// sets it for the program it starts.

#include <string>

class MallocTuning {
 public:
  // The kernel's transparent huge page mode; "[never]" in it: none to have.
  static constexpr const char* kHugePageModeFile = "/sys/kernel/mm/transparent_hugepage/enabled";

  // GLIBC_TUNABLES with malloc's huge pages added to current (null: unset);
  // empty when current sets them already (the user's own choice).
  static std::string tunables_with_huge_pages(const char* current);

  // Sets malloc's huge pages in GLIBC_TUNABLES for the programs this process
  // starts, unless they are set already or the kernel's mode_file shows
  // none; whether it changed the variable.
  static bool add_huge_pages_to_environment(const char* mode_file = kHugePageModeFile);
};
