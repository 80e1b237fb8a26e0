#pragma once
// CPU-time measurement for the side-by-side benchmarks: the machine may be
// shared, so wall time would also count other processes.
#include <ctime>

#include <benchmark/benchmark.h>

// CPU seconds the calling thread has used.
inline double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// CPU seconds per call of f, repeated for at least min_seconds of CPU time.
template <typename F>
double seconds_per_call(F&& f, double min_seconds) {
  const double start = thread_seconds();
  int calls = 0;
  double elapsed = 0;
  do {
    benchmark::DoNotOptimize(f());
    ++calls;
    elapsed = thread_seconds() - start;
  } while (elapsed < min_seconds);
  return elapsed / calls;
}
