#pragma once
// malloc's large blocks in transparent huge pages. The software renderer
// keeps every texture in a block of its own that it zeroes as it allocates:
// at 4 KB pages the texture of a 24-megapixel photo takes some 23,000 page
// faults, most of the first opening's wait beside the decode. glibc reads
// the setting only as a process starts, so the program's small launcher
// sets it for the program it starts.
//
// glibc gives freed memory back by itself only from the top of a heap: after
// a large job, such as a report whose document is held in many small blocks,
// the freed blocks below live ones stay resident until
// release_free_memory asks for them.

#include <functional>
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

  // Hands the pages malloc holds free back to the system (malloc_trim(0)
  // unless a test installed another release). Costs a walk over the free
  // blocks: for the end of a large job, not for a loop.
  static void release_free_memory();

  // What release_free_memory runs.
  using Release = std::function<void()>;

  // Installs release in place of malloc_trim for the lifetime of this object
  // and restores the previous one afterwards. For tests; not for use while
  // other threads release.
  class ScopedRelease {
   public:
    explicit ScopedRelease(Release release);
    ~ScopedRelease();
    ScopedRelease(const ScopedRelease&) = delete;
    ScopedRelease& operator=(const ScopedRelease&) = delete;

   private:
    Release previous_;
  };
};
