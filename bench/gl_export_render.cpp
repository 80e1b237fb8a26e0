// Exported images of a bundle holding a 12-megapixel camera JPEG, beside two
// floors measured in the same run:
// - BM_ExportRenderAgainstLibjpeg: ExportRenderJob::render at the original
//   size without storing (every iteration renders), against decoding the
//   photo and encoding it again at quality 85 with libjpeg-turbo alone.
//   Aim: ratio (ours / floor) at most 2. The split of our render (mean
//   milliseconds per render) comes beside it: decode (the bundle opened, the
//   photo decoded; where that runs beside the GL set-up, only the wait for
//   it after the set-up), gl_setup (surface, context, framebuffer, the
//   driver's resolve prepared), upload_draw (texture upload and frames),
//   read_back, composite, encode, exif, gl_release (context and surface),
//   and write (the store of one more render into the cache); a step that
//   did not run is 0.
//   The floor's decode and encode come as floor_decode_ms, floor_encode_ms.
// - BM_AnnotatedExportRenderAgainstLibjpeg: the same with one measure drawn
//   over the photo (the usual measuring photo), floor measured in the same
//   run; aim at most 2 as well. Only the window the measure covers goes
//   through GL (composite below); its split adds composite (the window
//   pasted into the decoded photo).
//
// Where the time went (perf record -g over this program, Release, Mesa
// llvmpipe under Xvfb), the annotated render before the composite, about
// 10 times the floor: the full-size multisampled framebuffer with depth and
// stencil (~250 ms of memset and page faults in the driver's allocation;
// the context's first framebuffer also took the last render's size), the
// full photo's texture upload and full-frame draw (~220 ms), the resolve and
// read-back of 48 MB (~170 ms), the munmap of it all (~60 ms), and an RGBA
// to RGB copy per pixel before the JPEG encoder (~10 ms of a 45 ms encode).
// With the composite the framebuffer holds only the measure's window (under
// 1 MP of the 12) and the encoder reads RGBA rows itself. What is left
// beside decode and encode is mostly per GL context, which every export
// render makes and releases: making it (~25 ms) and LLVM loading the
// driver's shader variants for it from Mesa's shader cache (~60 ms, the
// largest share of the samples); the window's draw, resolve and read-back
// take ~15 ms. Most of those 60 ms were LLVM compiling the multisample
// resolve behind the read-back (the blit's programs, which the shader cache
// does not keep): an annotated render now opens the bundle on a thread of
// its own while the context is made and a read-back of a few pixels makes
// the driver compile the resolve, so the decode and that compile overlap,
// and the JPEG encoder writes its bands on up to four threads (~12 ms
// instead of ~35). The two threads take about as long (80-100 ms here);
// the window's draw (~15 ms, a third of it compiling the elements' shader
// variants), read-back (~10), encode and release follow.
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
#include <map>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "base/files/FileIO.h"
#include "bench/support/GLBenchMain.h"
#include "desktop/graphics/FontProvider_Qt.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "editcore/document/VNMFile.h"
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
  std::shared_ptr<DataBundle> annotated;  // the photo again, with one measure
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
    CreateDataBundleLogic second;
    second.mode = CreateDataBundleLogic::at_path;
    second.target_path = (l.root / "annotated").string();
    auto again = second.import_image_file(l.photo, "annotated");
    if (!again.ok()) {
      l.error = again.get_error()->get_message();
      return l;
    }
    l.annotated = again.value();
    std::shared_ptr<VNMFile> file = l.annotated->get_vnm_file();
    const BoundingBox area = l.annotated->get_content_area();
    const double y = area.y + 0.6 * area.height;
    file->document()["elements"] = {{{"class", "measure"},
                                     {"id", 1},
                                     {"pts", {{{"x", area.x + 0.3 * area.width}, {"y", y}},
                                              {{"x", area.x + 0.7 * area.width}, {"y", y}}}}}};
    file->mark_modified();
    if (VNErrorPtr error = l.annotated->write_vnm_file()) l.error = error->get_message();
    return l;
  }();
  return lib;
}

using Clock = std::chrono::steady_clock;

double seconds_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Decodes a JPEG and encodes the pixels again at quality 85, libjpeg only;
// adds the seconds of each half to *decode_s and *encode_s.
std::vector<unsigned char> reencode(const std::vector<uint8_t>& jpeg, double* decode_s, double* encode_s) {
  const Clock::time_point start = Clock::now();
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
  const Clock::time_point decoded = Clock::now();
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
  *decode_s += seconds_between(start, decoded);
  *encode_s += seconds_between(decoded, Clock::now());
  return result;
}

// Counts the frames drawn: more than one a render means the photo was waited
// for; none means the photo's own pixels were encoded without GL.
class CountingBackend : public OpenGLBackend_Qt {
 public:
  VNErrorPtr beginRendering() override {
    ++frames;
    return OpenGLBackend_Qt::beginRendering();
  }
  int frames = 0;
};

double seconds_of(const std::function<void()>& fn) {
  const auto start = Clock::now();
  fn();
  return seconds_between(start, Clock::now());
}

// Seconds per step of the renders it listens to, each step timed from the
// end of the one before (or from start).
struct StepTimes {
  void start() { last = Clock::now(); }
  void operator()(const char* step) {
    const Clock::time_point now = Clock::now();
    seconds[step] += seconds_between(last, now);
    last = now;
  }
  Clock::time_point last;
  std::map<std::string, double> seconds;
};

// Renders bundle's export at its original size against the floor, with the split.
void export_render_against_libjpeg(benchmark::State& state, const std::shared_ptr<DataBundle>& bundle) {
  Library& lib = library();
  if (!bundle || !lib.error.empty()) {
    state.SkipWithError(lib.error.c_str());
    return;
  }
  const std::vector<uint8_t> photo = read_file(Path(lib.photo)).value();
  ExportRenderJob job;
  (void)job.prepare(bundle, ImageExportSpec());
  auto steps = std::make_shared<StepTimes>();
  job.set_step_listener([steps](const char* step) { (*steps)(step); });
  auto backend = std::make_shared<CountingBackend>();
  double ours = 0, floor = 0, floor_decode = 0, floor_encode = 0;
  for (auto _ : state) {
    ours += seconds_of([&] {
      steps->start();
      VNResult<std::vector<uint8_t>> bytes = job.render(backend, false, nullptr);
      if (!bytes.ok()) state.SkipWithError(bytes.get_error()->get_message().c_str());
      benchmark::DoNotOptimize(bytes);
    });
    floor += seconds_of([&] { benchmark::DoNotOptimize(reencode(photo, &floor_decode, &floor_encode)); });
  }
  const double n = static_cast<double>(state.iterations());
  const int frames = backend->frames;
  // One stored render, outside the timing, for the write step alone.
  std::map<std::string, double> split = steps->seconds;
  steps->seconds.clear();
  steps->start();
  if (!job.render(backend, true, nullptr).ok()) state.SkipWithError("the stored render failed");
  split["write"] = steps->seconds["write"] * n;
  state.counters["ours_s"] = ours / n;
  state.counters["floor_s"] = floor / n;
  state.counters["ratio"] = floor > 0 ? ours / floor : 0;
  state.counters["frames"] = static_cast<double>(frames) / n;
  const char* const kSteps[][2] = {{"decode", "decode_ms"},       {"gl setup", "gl_setup_ms"},
                                   {"draw", "upload_draw_ms"},    {"read back", "read_back_ms"},
                                   {"encode", "encode_ms"},       {"exif", "exif_ms"},
                                   {"composite", "composite_ms"}, {"gl release", "gl_release_ms"},
                                   {"write", "write_ms"}};
  for (const auto& step : kSteps) state.counters[step[1]] = 1000 * split[step[0]] / n;
  state.counters["floor_decode_ms"] = 1000 * floor_decode / n;
  state.counters["floor_encode_ms"] = 1000 * floor_encode / n;
}

void BM_ExportRenderAgainstLibjpeg(benchmark::State& state) { export_render_against_libjpeg(state, library().bundle); }

void BM_AnnotatedExportRenderAgainstLibjpeg(benchmark::State& state) {
  export_render_against_libjpeg(state, library().annotated);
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
BENCHMARK(BM_AnnotatedExportRenderAgainstLibjpeg)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CachedExportAgainstReadFile)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  const int result = run_gl_benchmarks(argc, argv, "bench_gl_export_render");
  std::error_code ignored;
  if (!g_root.empty()) fs::remove_all(g_root, ignored);
  return result;
}
