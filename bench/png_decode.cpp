// Decoding a 10000 x 10000 RGBA PNG (made here) at full size and within a
// 4-megapixel budget. Each decode runs in a child process so that its peak
// memory can be told apart: counters "*_ms" (time), "*_peak_mb" (the child's
// peak resident memory above a child that only reads the header) and
// "peak_ratio" (budgeted / full, aim below 0.1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "media/image/ImageReader.h"
#include "media/support/TestImages.h"

namespace {

using Clock = std::chrono::steady_clock;

const Bytes& large_png() {
  static const Bytes bytes = make_large_png(10000, 10000);
  return bytes;
}

// Decodes in a child; its peak resident memory in MB (0 decodes nothing).
double child_peak_mb(const Bytes& png, uint32_t max_pixels, bool decode) {
  const pid_t pid = fork();
  if (pid == 0) {
    auto reader = ImageReader::create_for_memory(png.data(), png.size());
    if (!reader.ok() || !reader.value()->read_header().ok()) _exit(1);
    if (decode) {
      auto image = reader.value()->decode(DecodeLimits{max_pixels, 0}, nullptr);
      if (!image.ok()) _exit(2);
    }
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return double(usage.ru_maxrss) / 1024.0;
}

double decode_ms(const Bytes& png, uint32_t max_pixels) {
  const auto start = Clock::now();
  auto reader = ImageReader::create_for_memory(png.data(), png.size());
  if (!reader.ok() || !reader.value()->read_header().ok()) std::abort();
  auto image = reader.value()->decode(DecodeLimits{max_pixels, 0}, nullptr);
  if (!image.ok()) std::abort();
  benchmark::DoNotOptimize(image.value()->data);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_DecodeLargePng(benchmark::State& state) {
  const Bytes& png = large_png();
  double full = 0, budget = 0;
  for (auto _ : state) {
    full += decode_ms(png, 0);
    budget += decode_ms(png, 4000000);
  }
  const double n = double(state.iterations());
  const double base = child_peak_mb(png, 0, false);
  const double full_peak = child_peak_mb(png, 0, true) - base;
  const double budget_peak = child_peak_mb(png, 4000000, true) - base;
  state.counters["full_ms"] = full / n;
  state.counters["budget_ms"] = budget / n;
  state.counters["full_peak_mb"] = full_peak;
  state.counters["budget_peak_mb"] = budget_peak;
  state.counters["peak_ratio"] = budget_peak / full_peak;
}
BENCHMARK(BM_DecodeLargePng)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
