#include "desktop/startup/StartupTimes.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

int64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct TimesFile {
  std::mutex mutex;
  StartupTimes::Clock clock;
  std::FILE* file = nullptr;
  bool opened = false;
};

TimesFile& times_file() {
  static TimesFile* const file = new TimesFile();  // marks may come from threads still running at exit
  return *file;
}

}  // namespace

void StartupTimes::mark(const char* name) {
  TimesFile& times = times_file();
  std::lock_guard<std::mutex> lock(times.mutex);
  const int64_t now = times.clock ? times.clock() : monotonic_ns();
  if (!times.opened) {
    times.opened = true;
    const char* path = std::getenv("VINDRAL_STARTUP_TIMES");
    if (path && *path) times.file = std::fopen(path, "a");
  }
  if (!times.file) return;
  std::fprintf(times.file, "%s %lld\n", name, static_cast<long long>(now));
  std::fflush(times.file);
}

void StartupTimes::set_clock(Clock clock) {
  TimesFile& times = times_file();
  std::lock_guard<std::mutex> lock(times.mutex);
  times.clock = std::move(clock);
}
