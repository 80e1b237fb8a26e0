// Reading the EXIF data of 1,000 JPEG files (camera, capture time, GPS and a
// maker note each) with Exif::readFromImageFile, beside libexiv2 reading the
// same files and values in this program. Counters: the times per file in
// microseconds and "ratio" (ours / exiv2, aim <= 1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <exiv2/exiv2.hpp>

#include "base/files/FilenameUtils.h"
#include "media/exif/Exif.h"
#include "media/exif/ExifHeader.h"
#include "media/support/TestImages.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFiles = 1000;

// The static local makes the files on the first call and hands later calls the same paths, so a
// caller that fetches them before its loop keeps the writing out of its times.
const std::vector<std::string>& files() {
  static const std::vector<std::string> paths = [] {
    std::string dir = system_temporary_directory().to_string() + "/vindral-exif-bench-XXXXXX";
    // mkdtemp replaces the six X characters inside dir itself, so the paths built below lie in the
    // new folder.
    if (!mkdtemp(dir.data())) std::abort();
    std::vector<std::string> out;
    for (int i = 0; i < kFiles; ++i) {
      // The first argument cycles through 1 to 8: i = 7 gives 8 and i = 8 gives 1 again.
      const Bytes jpeg = make_test_jpeg(160, 120, 3, {{0xE1, exif_payload(make_camera_exif(uint16_t(1 + i % 8), 2000))}},
                                        80);
      const std::string path = std::string(dir) + "/photo-" + std::to_string(i) + ".jpg";
      // The stream closes at the end of each pass, so every file is flushed before its path can be
      // read.
      std::ofstream f(path, std::ios::binary);
      f.write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
      out.push_back(path);
    }
    return out;
  }();
  return paths;
}

long read_ours(const std::string& path) {
  Exif exif;
  auto r = exif.readFromImageFile(path, 326);
  // A failed or empty read aborts the run, since skipping the work would make our time look
  // shorter.
  if (!r.ok() || !r.value()) std::abort();
  const auto h = exif.get_header();
  long sum = h->get_orientation();
  sum += long(h->get_date_time_original_text().size());
  sum += h->get_gps_position().latitude.valid;
  sum += long(h->get_ifd0_string(272).value_or("").size());
  return sum;
}

long read_exiv2(const std::string& path) {
  auto image = Exiv2::ImageFactory::open(path);
  image->readMetadata();
  const Exiv2::ExifData& data = image->exifData();
  long sum = 0;
  auto o = data.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
  if (o != data.end()) sum += o->toLong();
  auto t = data.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
  if (t != data.end()) sum += long(t->toString().size());
  auto lat = data.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"));
  // The end test must come first because lat may not be dereferenced there; the whole condition
  // adds 1 or 0, like the valid flag in read_ours.
  sum += lat != data.end() && lat->count() == 3;
  auto m = data.findKey(Exiv2::ExifKey("Exif.Image.Model"));
  if (m != data.end()) sum += long(m->toString().size());
  return sum;
}

void BM_ReadExifOf1000Files(benchmark::State& state) {
  const auto& paths = files();
  double ours = 0, exiv2 = 0;
  // Both readers run in every iteration, so the benchmark's own time covers the two together and
  // only the counters tell them apart.
  for (auto _ : state) {
    long a = 0, b = 0;
    auto t = Clock::now();
    for (const auto& p : paths) a += read_ours(p);
    ours += std::chrono::duration<double, std::micro>(Clock::now() - t).count();
    t = Clock::now();
    for (const auto& p : paths) b += read_exiv2(p);
    exiv2 += std::chrono::duration<double, std::micro>(Clock::now() - t).count();
    // Using both sums keeps the compiler from dropping the reads as unused work.
    benchmark::DoNotOptimize(a + b);
  }
  // With the 5 iterations set below, n is 5 * 1000 = 5000 file reads per reader.
  const double n = double(state.iterations()) * kFiles;
  state.counters["vindral_us_per_file"] = ours / n;
  state.counters["exiv2_us_per_file"] = exiv2 / n;
  state.counters["ratio"] = ours / exiv2;
}
BENCHMARK(BM_ReadExifOf1000Files)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
