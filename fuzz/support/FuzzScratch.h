#pragma once
// Where a fuzz target makes its scratch files: below TMPDIR when it is set
// (scripts/test gives its run a directory of its own, which it checks and
// removes), else in /tmp, or in /dev/shm for a target that writes at every
// input.

#include <stdlib.h>
#include <unistd.h>

#include <string>

// The template "<directory>/<stem>-XXXXXX" for mkdtemp or mkstemp; in_memory
// prefers /dev/shm to /tmp when TMPDIR is not set.
inline std::string fuzz_scratch_template(const std::string& stem, bool in_memory = false) {
  const char* tmp = getenv("TMPDIR");
  if (tmp && *tmp) return std::string(tmp) + "/" + stem + "-XXXXXX";
  const bool memory = in_memory && access("/dev/shm", W_OK) == 0;
  return std::string(memory ? "/dev/shm/" : "/tmp/") + stem + "-XXXXXX";
}
