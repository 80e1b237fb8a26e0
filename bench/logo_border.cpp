// The logo outline (border size 20, the largest the settings offer) on a
// 4000 x 3000 logo, beside the floor: a two-pass city-block distance
// transform of the same alpha channel. Counter ratio_to_floor: at most 2.
// Argument margin: 30 leaves room for the outline, 0 makes the step extend
// the canvas first.

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>

#include "editcore/graphics/textures/TextureProcessingStep_AutoBorder.h"
#include "media/image/BitmapImage.h"

namespace {

// A logo: an opaque ring and letter-like bars with soft edges, on
// transparent pixels, inside margins of the given width.
std::shared_ptr<BitmapImage> make_logo(int margin) {
  const int w = 4000, h = 3000;
  auto image = BitmapImage::create(w, h, PixelFormat::RGBA8).value();
  image->fill(0xFFFFFF00u);
  for (int y = margin; y < h - margin; ++y) {
    uint8_t* row = image->row(y);
    for (int x = margin; x < w - margin; ++x) {
      const double dx = (x - 1000.0) / 900.0, dy = (y - 1500.0) / 1400.0;
      const double r = std::sqrt(dx * dx + dy * dy);
      const bool ring = r > 0.7 && r < 1.0;
      const bool bars = x > 2100 && ((x / 90) % 3 == 0 || (y / 70) % 4 == 0);
      const bool edge = x < margin + 40 && (y / 50) % 2 == 0;  // content up to the margin
      if (ring || bars || edge) {
        row[4 * x] = 0x20;
        row[4 * x + 1] = 0x40;
        row[4 * x + 2] = 0xC0;
        row[4 * x + 3] = (std::abs(r - 0.7) < 0.002) ? 128 : 255;
      }
    }
  }
  return image;
}

uint32_t* distance_floor(const BitmapImage& image) {
  const int w = image.width, h = image.height;
  auto* d = new uint32_t[size_t(w) * h];
  const uint32_t far = 21;
  for (int y = 0; y < h; ++y) {
    const uint8_t* p = image.row(y);
    uint32_t* row = d + size_t(y) * w;
    uint32_t left = far;
    for (int x = 0; x < w; ++x) {
      uint32_t v = 0;
      if (p[4 * x + 3] == 0) {
        v = std::min(left + 1, far);
        if (y > 0) v = std::min(v, row[x - w] + 1);
      }
      row[x] = left = v;
    }
  }
  for (int y = h - 1; y >= 0; --y) {
    uint32_t* row = d + size_t(y) * w;
    uint32_t right = far;
    for (int x = w - 1; x >= 0; --x) {
      uint32_t v = std::min(row[x], right + 1);
      if (y + 1 < h) v = std::min(v, row[x + w] + 1);
      row[x] = right = v;
    }
  }
  return d;
}

double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// CPU seconds of the step per call, each on a fresh copy (copying not timed).
double step_seconds(const TextureProcessingStep_AutoBorder& step, const BitmapImage& logo, int calls) {
  double total = 0;
  for (int i = 0; i < calls; ++i) {
    auto copy = logo.clone();
    const double start = thread_seconds();
    benchmark::DoNotOptimize(step.process(copy));
    total += thread_seconds() - start;
  }
  return total / calls;
}

double floor_seconds(const BitmapImage& logo, int calls) {
  double total = 0;
  for (int i = 0; i < calls; ++i) {
    const double start = thread_seconds();
    std::unique_ptr<uint32_t[]> d(distance_floor(logo));
    benchmark::DoNotOptimize(d.get());
    total += thread_seconds() - start;
  }
  return total / calls;
}

void BM_LogoBorder(benchmark::State& state) {
  const auto logo = make_logo(int(state.range(0)));
  const TextureProcessingStep_AutoBorder step(20, true, 0xFF0000FFu);
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = logo->clone();
    state.ResumeTiming();
    benchmark::DoNotOptimize(step.process(copy));
  }
  const double ours = step_seconds(step, *logo, 5);
  const double floor = floor_seconds(*logo, 5);
  state.counters["ratio_to_floor"] = ours / floor;
  state.counters["floor_ms"] = floor * 1e3;
}

BENCHMARK(BM_LogoBorder)->ArgName("margin")->Arg(30)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
