#pragma once
// A usable test library on a fresh scratch directory for one test: the
// entity cache is cleared on both ends, and the library has no root again
// afterwards.

#include "library/support/TestImageLibrary.h"
#include "support/FsScratch.h"

class ScratchLibrary {
 public:
  ScratchLibrary();
  ~ScratchLibrary();
  ScratchLibrary(const ScratchLibrary&) = delete;
  ScratchLibrary& operator=(const ScratchLibrary&) = delete;

  // The library's root directory.
  const Path& root() const { return scratch.path(); }
  // The root joined with a relative path.
  Path operator/(const std::string& relative) const { return scratch / relative; }

  FsScratchDir scratch;
  TestImageLibrary& library = TestImageLibrary::install();
};
