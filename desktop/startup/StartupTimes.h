#pragma once
// Marks of the start-up's steps for the start-up benchmark: when the
// environment variable VINDRAL_STARTUP_TIMES names a file, each mark appends
// one line "<name> <CLOCK_MONOTONIC in ns>" to it, so that another process
// can set the marks against its own clock. Without the variable a mark does
// nothing. Any thread.

#include <cstdint>
#include <functional>

class StartupTimes {
 public:
  // The clock the marks read, in ns; CLOCK_MONOTONIC unless a test sets another.
  using Clock = std::function<int64_t()>;

  // Appends the mark "name" (no spaces) with the time now.
  static void mark(const char* name);
  // Replaces the clock; an empty one restores CLOCK_MONOTONIC.
  static void set_clock(Clock clock);
};
