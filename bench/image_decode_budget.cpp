// Opening a photo waits on its decode: TextureGenerator_ImageReader::load of
// a 24-megapixel JPEG under a 4-megapixel budget, beside its floor:
// libjpeg-turbo alone decoding the same bytes at the same scale into one
// RGBA buffer. Counters: the CPU times in milliseconds and "ratio" (ours /
// floor, at most 1.15).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <jpeglib.h>

#include "editcore/graphics/textures/TextureGenerator_ImageReader.h"
#include "media/support/TestImages.h"

namespace {

constexpr uint32_t kBudget = 4000000;

const Bytes& photo() {
  static const Bytes bytes = make_test_jpeg(6000, 4000, 3, {}, 90);
  return bytes;
}

double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void load_ours(const Bytes& jpeg) {
  TextureGenerator_ImageReader generator;
  generator.max_pixels = kBudget;
  if (generator.load(jpeg)) std::abort();
  if (generator.scale <= 1.0) std::abort();
  benchmark::DoNotOptimize(generator.get_image());
}

// The scale libjpeg gets: the largest n/8 that keeps the image in the budget.
void decode_floor(const Bytes& jpeg) {
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpeg.data(), jpeg.size());
  jpeg_read_header(&d, TRUE);
  const double s = std::sqrt(double(kBudget) / (double(d.image_width) * d.image_height));
  d.scale_num = unsigned(8.0 * s);
  d.scale_denom = 8;
  d.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&d);
  const size_t stride = size_t(d.output_width) * 4;
  std::vector<uint8_t> pixels(stride * d.output_height);
  while (d.output_scanline < d.output_height) {
    JSAMPROW r = pixels.data() + d.output_scanline * stride;
    jpeg_read_scanlines(&d, &r, 1);
  }
  benchmark::DoNotOptimize(pixels.data());
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
}

void BM_LoadWithinBudget(benchmark::State& state) {
  const Bytes& jpeg = photo();
  // One untimed round first: the first touch of fresh buffers is no part of either.
  load_ours(jpeg);
  decode_floor(jpeg);
  double ours = 0, floor = 0;
  for (auto _ : state) {
    double t = thread_cpu_ms();
    load_ours(jpeg);
    ours += thread_cpu_ms() - t;
    t = thread_cpu_ms();
    decode_floor(jpeg);
    floor += thread_cpu_ms() - t;
  }
  const double n = double(state.iterations());
  state.counters["vindral_ms"] = ours / n;
  state.counters["floor_ms"] = floor / n;
  state.counters["ratio"] = ours / floor;
  state.counters["ratio_limit"] = 1.15;
}
BENCHMARK(BM_LoadWithinBudget)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
