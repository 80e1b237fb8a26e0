// Exported images of a bundle holding a 12-megapixel camera JPEG, beside two
// floors measured in the same run:
// - BM_ExportRenderAgainstLibjpeg: ExportRenderJob::render at the original
//   size without storing (every iteration renders), against decoding the
//   photo and encoding it again at quality 85 with libjpeg-turbo alone.
//   Aim: ratio (ours / floor) at most 2.
// - BM_CachedExportAgainstReadFile: ExportRenderJob::get_image_data after one
//   stored render (it reads the cached file), against read_file of that file.
//   Aim: ratio at most 1.1.
//
// It needs an X display with GLX, like the GL tests (see bench/README.md).
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "base/files/FileIO.h"
#include "bench/support/GLBenchMain.h"
#include "desktop/graphics/FontProvider_Qt.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "render/export/ExportRenderJob.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;

struct Library {
  fs::path root;
  std::string photo;
  std::shared_ptr<DataBundle> bundle;
  std::string error;
};

fs::path g_root;  // the scratch folder, once made

Library& library() {
  static Library lib = [] {
    Library l;
    l.root = fs::temp_directory_path() / ("vindral-bench-export-" + std::to_string(::getpid()));
    g_root = l.root;
    fs::create_directories(l.root);
    QImage image(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int y = 0; y < kPhotoHeight; y += 50)
      for (int x = 0; x < kPhotoWidth; x += 50)
        painter.fillRect(x, y, 50, 50, QColor((x * 7) % 256, (y * 3) % 256, (x + y) % 256));
    painter.end();
    l.photo = (l.root / "photo.jpg").string();
    image.save(QString::fromStdString(l.photo), "JPEG", 90);
    FontProvider::set_instance(std::make_shared<FontProvider_Qt>());
    RenderSpec::install_as_default();
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::at_path;
    logic.target_path = (l.root / "bundle").string();
    auto made = logic.import_image_file(l.photo, "bundle");
    if (made.ok()) l.bundle = made.value();
    else l.error = made.get_error()->get_message();
    return l;
  }();
  return lib;
}

// Decodes a JPEG and encodes the pixels again at quality 85, libjpeg only.
std::vector<unsigned char> reencode(const std::vector<uint8_t>& jpeg) {
  jpeg_decompress_struct in{};
  jpeg_error_mgr in_errors{};
  in.err = jpeg_std_error(&in_errors);
  jpeg_create_decompress(&in);
  jpeg_mem_src(&in, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&in, TRUE);
  jpeg_start_decompress(&in);
  const size_t stride = static_cast<size_t>(in.output_width) * in.output_components;
  std::vector<unsigned char> pixels(stride * in.output_height);
  while (in.output_scanline < in.output_height) {
    JSAMPROW row = pixels.data() + stride * in.output_scanline;
    jpeg_read_scanlines(&in, &row, 1);
  }
  jpeg_compress_struct out{};
  jpeg_error_mgr out_errors{};
  out.err = jpeg_std_error(&out_errors);
  jpeg_create_compress(&out);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&out, &buffer, &size);
  out.image_width = in.output_width;
  out.image_height = in.output_height;
  out.input_components = in.output_components;
  out.in_color_space = in.out_color_space;
  jpeg_set_defaults(&out);
  jpeg_set_quality(&out, 85, TRUE);
  jpeg_start_compress(&out, TRUE);
  while (out.next_scanline < out.image_height) {
    JSAMPROW row = pixels.data() + stride * out.next_scanline;
    jpeg_write_scanlines(&out, &row, 1);
  }
  jpeg_finish_compress(&out);
  std::vector<unsigned char> result(buffer, buffer + size);
  free(buffer);
  jpeg_destroy_compress(&out);
  jpeg_finish_decompress(&in);
  jpeg_destroy_decompress(&in);
  return result;
}

// Counts the frames drawn: more than one a render means the photo was waited for.
class CountingBackend : public OpenGLBackend_Qt {
 public:
  VNErrorPtr beginRendering() override {
    ++frames;
    return OpenGLBackend_Qt::beginRendering();
  }
  int frames = 0;
};

double seconds_of(const std::function<void()>& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ExportRenderAgainstLibjpeg(benchmark::State& state) {
  Library& lib = library();
  if (!lib.bundle) {
    state.SkipWithError(lib.error.c_str());
    return;
  }
  const std::vector<uint8_t> photo = read_file(Path(lib.photo)).value();
  ExportRenderJob job;
  (void)job.prepare(lib.bundle, ImageExportSpec());
  auto backend = std::make_shared<CountingBackend>();
  double ours = 0, floor = 0;
  for (auto _ : state) {
    ours += seconds_of([&] {
      VNResult<std::vector<uint8_t>> bytes = job.render(backend, false, nullptr);
      if (!bytes.ok()) state.SkipWithError(bytes.get_error()->get_message().c_str());
      benchmark::DoNotOptimize(bytes);
    });
    floor += seconds_of([&] { benchmark::DoNotOptimize(reencode(photo)); });
  }
  state.counters["ours_s"] = ours / static_cast<double>(state.iterations());
  state.counters["floor_s"] = floor / static_cast<double>(state.iterations());
  state.counters["ratio"] = floor > 0 ? ours / floor : 0;
  state.counters["frames"] = static_cast<double>(backend->frames) / static_cast<double>(state.iterations());
}

void BM_CachedExportAgainstReadFile(benchmark::State& state) {
  Library& lib = library();
  if (!lib.bundle) {
    state.SkipWithError(lib.error.c_str());
    return;
  }
  auto backend = std::make_shared<OpenGLBackend_Qt>();
  ExportRenderJob job;
  (void)job.prepare(lib.bundle, ImageExportSpec());
  if (!job.get_image_data(backend, nullptr).ok() || !job.is_cached()) {
    state.SkipWithError("the first export was not stored");
    return;
  }
  const Path cached(job.get_cached_render_path());
  double ours = 0, floor = 0;
  for (auto _ : state) {
    ours += seconds_of([&] { benchmark::DoNotOptimize(job.get_image_data(backend, nullptr)); });
    floor += seconds_of([&] { benchmark::DoNotOptimize(read_file(cached)); });
  }
  state.counters["ours_s"] = ours / static_cast<double>(state.iterations());
  state.counters["floor_s"] = floor / static_cast<double>(state.iterations());
  state.counters["ratio"] = floor > 0 ? ours / floor : 0;
}

}  // namespace

BENCHMARK(BM_ExportRenderAgainstLibjpeg)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CachedExportAgainstReadFile)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  const int result = run_gl_benchmarks(argc, argv, "bench_gl_export_render");
  std::error_code ignored;
  if (!g_root.empty()) fs::remove_all(g_root, ignored);
  return result;
}
