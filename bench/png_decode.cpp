// Decoding a 10000 x 10000 RGBA PNG (made here) at full size and within a
// 4-megapixel budget. Counters: "*_ms" (time) and "*_heap_mb", the heap in
// use when the decode returns with its image held, over the heap before it:
// the decode's memory apart from short-lived row buffers (libpng's and the
// reader's, each one row). Resident-memory peaks are not used: a forked
// child inherits its parent's, and some virtual machines do not count
// anonymous pages promptly. "heap_ratio" is budgeted / full (aim below 0.1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <malloc.h>

#include "media/image/ImageReader.h"
#include "media/support/TestImages.h"

namespace {

using Clock = std::chrono::steady_clock;

const Bytes& large_png() {
  static const Bytes bytes = make_large_png(10000, 10000);
  return bytes;
}

double heap_in_use_mb() {
  const struct mallinfo2 info = mallinfo2();
  return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Decodes once; returns the time in ms and stores the heap growth in MB.
double decode_ms(const Bytes& png, uint32_t max_pixels, double* heap_mb) {
  const double before = heap_in_use_mb();
  const auto start = Clock::now();
  auto reader = ImageReader::create_for_memory(png.data(), png.size());
  if (!reader.ok() || !reader.value()->read_header().ok()) std::abort();
  auto image = reader.value()->decode(DecodeLimits{max_pixels, 0}, nullptr);
  if (!image.ok()) std::abort();
  benchmark::DoNotOptimize(image.value()->data);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  *heap_mb = heap_in_use_mb() - before;
  return ms;
}

void BM_DecodeLargePng(benchmark::State& state) {
  const Bytes& png = large_png();
  double full = 0, budget = 0, full_heap = 0, budget_heap = 0;
  for (auto _ : state) {
    full += decode_ms(png, 0, &full_heap);
    budget += decode_ms(png, 4000000, &budget_heap);
  }
  const double n = double(state.iterations());
  state.counters["full_ms"] = full / n;
  state.counters["budget_ms"] = budget / n;
  state.counters["full_heap_mb"] = full_heap;
  state.counters["budget_heap_mb"] = budget_heap;
  state.counters["heap_ratio"] = budget_heap / full_heap;
}
BENCHMARK(BM_DecodeLargePng)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
