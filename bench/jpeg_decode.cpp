// Decoding a 24-megapixel photo-like JPEG into a BitmapImage, beside its
// floor: libjpeg-turbo alone decoding the same bytes to RGB scanlines in this
// program, as djpeg does. Counters: the CPU times in milliseconds, "ratio"
// (ours / libjpeg alone, aim <= 1.2), "djpeg_ms" (the djpeg command on the
// same file, process start included, when it is installed) and
// "reduced_ratio" (decode within a 6-megapixel limit / full decode, aim well
// under 0.5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <jpeglib.h>

#include "base/files/FilenameUtils.h"
#include "media/image/ImageReader.h"
#include "media/support/TestImages.h"

namespace {

using Clock = std::chrono::steady_clock;

const Bytes& photo() {
  static const Bytes bytes = make_test_jpeg(6000, 4000, 3, {}, 90);
  return bytes;
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of this thread in milliseconds: fair on a loaded machine, where
// wall time also counts the time other processes run.
double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void decode_ours(const Bytes& jpeg, uint32_t max_pixels) {
  auto reader = ImageReader::create_for_memory(jpeg.data(), jpeg.size());
  if (!reader.ok() || !reader.value()->read_header().ok()) std::abort();
  auto image = reader.value()->decode(DecodeLimits{max_pixels, 0}, nullptr);
  if (!image.ok()) std::abort();
  benchmark::DoNotOptimize(image.value()->data);
}

void decode_libjpeg_alone(const Bytes& jpeg) {
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpeg.data(), jpeg.size());
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  std::vector<uint8_t> row(size_t(d.output_width) * 3);
  while (d.output_scanline < d.output_height) {
    JSAMPROW r = row.data();
    jpeg_read_scanlines(&d, &r, 1);
  }
  benchmark::DoNotOptimize(row.data());
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
}

double djpeg_ms(const Bytes& jpeg) {
  if (std::system("command -v djpeg >/dev/null 2>&1") != 0) return 0;
  std::string path = system_temporary_directory().to_string() + "/vindral-bench-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return 0;
  if (write(fd, jpeg.data(), jpeg.size()) != ssize_t(jpeg.size())) {
    close(fd);
    return 0;
  }
  close(fd);
  // The shell reads the name: a TMPDIR with a quote gets no comparison.
  if (path.find('\'') != std::string::npos) {
    unlink(path.c_str());
    return 0;
  }
  const std::string command = std::string("djpeg -outfile /dev/null '") + path + "'";
  const auto start = Clock::now();
  const int rc = std::system(command.c_str());
  const double ms = ms_since(start);
  unlink(path.c_str());
  return rc == 0 ? ms : 0;
}

void BM_Decode24Megapixels(benchmark::State& state) {
  const Bytes& jpeg = photo();
  double ours = 0, alone = 0, reduced = 0;
  for (auto _ : state) {
    double t = thread_cpu_ms();
    decode_ours(jpeg, 0);
    ours += thread_cpu_ms() - t;
    t = thread_cpu_ms();
    decode_libjpeg_alone(jpeg);
    alone += thread_cpu_ms() - t;
    t = thread_cpu_ms();
    decode_ours(jpeg, 6000000);
    reduced += thread_cpu_ms() - t;
  }
  const double n = double(state.iterations());
  state.counters["vindral_ms"] = ours / n;
  state.counters["libjpeg_ms"] = alone / n;
  state.counters["ratio"] = ours / alone;
  state.counters["reduced_ms"] = reduced / n;
  state.counters["reduced_ratio"] = reduced / ours;
  state.counters["djpeg_ms"] = djpeg_ms(jpeg);
}
BENCHMARK(BM_Decode24Megapixels)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
