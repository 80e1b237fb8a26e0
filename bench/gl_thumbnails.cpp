// Thumbnails of a library of camera-sized photos: from the requests queued on
// the background pipeline to the last thumbnail stored, beside the floor of
// vipsthumbnail (Debian's libvips-tools) cropping the same files to the
// stored size (320 x 256) in the same run. The aim is at least the floor's
// throughput: BM_ThumbnailsAgainstVips reports both in images per second and
// their ratio (ours / vips, higher is better). The argument is the number of
// bundles (1,000 by default; lower it for a quick look: --benchmark_filter
// and e.g. BM_ThumbnailsAgainstVips/50).
//
// It needs an X display with GLX, like the GL tests (see bench/README.md).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "bench/support/GLBenchMain.h"
#include "desktop/render/BkgRenderingPipeline_Qt.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "render/background/RenderingPipelineCallbacks.h"
#include "render/background/RenderingTask.h"
#include "render/background/ThumbnailRequest.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;
// Copies take the source at i % 3, so with 20 bundles sources 0 and 1 are used seven times and
// source 2 six times. Setup therefore encodes just three JPEGs, however many bundles are asked
// for.
constexpr int kDistinctPhotos = 3;

// Counts finished renders; the benchmark waits for all of them.
class Counter : public RenderingPipelineCallbacks {
 public:
  void on_task_completed(const std::shared_ptr<RenderingTask>&) override { add(); }
  // A failed render counts as finished too, otherwise wait_for would block on it; errors_ keeps
  // the failure for the check after the loop. It calls add_locked, not add, because mutex_ is
  // already held here and is not recursive.
  void on_task_error(const std::shared_ptr<RenderingTask>&, const VNErrorPtr&) override {
    std::lock_guard<std::mutex> guard(mutex_);
    ++errors_;
    add_locked();
  }
  // The count is tested under the mutex before sleeping, so renders that finished before this call
  // are seen. It has no timeout: n completions or errors must arrive after the last reset.
  void wait_for(int n) {
    std::unique_lock<std::mutex> guard(mutex_);
    done_.wait(guard, [&] { return count_ >= n; });
  }
  // Call this before queuing requests; a later call would discard completions that wait_for still
  // needs.
  void reset() {
    std::lock_guard<std::mutex> guard(mutex_);
    count_ = errors_ = 0;
  }
  int errors() {
    std::lock_guard<std::mutex> guard(mutex_);
    return errors_;
  }

 private:
  void add() {
    std::lock_guard<std::mutex> guard(mutex_);
    add_locked();
  }
  // The caller must hold mutex_.
  void add_locked() {
    ++count_;
    done_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable done_;
  int count_ = 0, errors_ = 0;
};

class QtPipelineWithCounter : public BkgRenderingPipeline_Qt {
 public:
  // The counter is passed as a plain pointer and is not owned here. The benchmark declares it
  // before the pipeline, so it is destroyed after the local pipeline reference.
  explicit QtPipelineWithCounter(Counter* counter) { set_callbacks(counter); }
};

// Paints 40 x 30 tiles whose colours depend on position, with the seed shifting red and green so
// that the sources differ. With seed 1, the tile at (100, 200) gets red 740 % 256 = 228, green 690
// % 256 = 178 and blue 300 % 256 = 44.
std::string make_photo(const fs::path& path, int seed) {
  QImage image(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
  QPainter painter(&image);
  for (int y = 0; y < kPhotoHeight; y += 100)
    for (int x = 0; x < kPhotoWidth; x += 100)
      painter.fillRect(x, y, 100, 100, QColor((x * 7 + seed * 40) % 256, (y * 3 + seed * 90) % 256, (x + y) % 256));
  painter.end();
  image.save(QString::fromStdString(path.string()), "JPEG", 90);
  return path.string();
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ThumbnailsAgainstVips(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  // The process id keeps the directories of simultaneous runs apart.
  const fs::path root = fs::temp_directory_path() / ("vindral-bench-thumbnails-" + std::to_string(::getpid()));
  fs::create_directories(root / "photos");
  fs::create_directories(root / "vips");
  std::vector<std::string> photos;
  for (int i = 0; i < kDistinctPhotos; ++i) photos.push_back(make_photo(root / ("source" + std::to_string(i) + ".jpg"), i));
  std::vector<std::shared_ptr<DataBundle>> bundles;
  std::string vips_files;
  for (int i = 0; i < count; ++i) {
    const fs::path copy = root / "photos" / ("photo" + std::to_string(i) + ".jpg");
    fs::copy_file(photos[static_cast<size_t>(i % kDistinctPhotos)], copy);
    // Collects the copies as one quoted argument list, so a single vipsthumbnail process handles
    // the same files that the bundles were imported from.
    vips_files += " '" + copy.string() + "'";
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::at_path;
    logic.target_path = (root / "library" / ("b" + std::to_string(i))).string();
    fs::create_directories(root / "library");
    auto made = logic.import_image_file(copy.string(), "b" + std::to_string(i));
    if (!made.ok()) {
      state.SkipWithError(made.get_error()->get_message().c_str());
      return;
    }
    bundles.push_back(made.value());
  }

  Counter counter;
  auto pipeline = std::make_shared<QtPipelineWithCounter>(&counter);
  pipeline->start();
  if (!pipeline->get_rendering_pipeline()) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  // request_thumbnail_rendering is given no pipeline, so the global instance has to be in place
  // before the loop.
  BkgRenderingPipeline::set_global_instance(pipeline);
  double ours = 0, vips = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Thumbnails stored by an earlier pass are dropped outside the timed part, so that each pass
    // has to render again.
    for (const auto& bundle : bundles) bundle->delete_cached_thumbnail();
    counter.reset();
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    for (const auto& bundle : bundles) request_thumbnail_rendering(bundle, 1);
    counter.wait_for(count);
    // Images per second, so 1,000 images in 8 seconds give 125. Each pass overwrites the value;
    // the registration asks for one.
    ours = count / seconds_since(start);

    // The floor has its own clock, so the time reported by the framework covers our side alone.
    state.PauseTiming();
    start = std::chrono::steady_clock::now();
    // vipsthumbnail replaces %s with the input's base name, so photo7.jpg ends up as
    // vips/photo7.jpg.
    const std::string command = "vipsthumbnail --size 320x256 --smartcrop centre -o '" + (root / "vips").string() +
                                "/%s.jpg'" + vips_files + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    vips = count / seconds_since(start);
    state.ResumeTiming();
    if (status != 0) {
      state.SkipWithError("vipsthumbnail failed (scripts/packages.txt lists libvips-tools)");
      break;
    }
  }
  if (counter.errors() > 0) state.SkipWithError("a thumbnail render failed");
  state.counters["ours_images_per_s"] = ours;
  state.counters["vips_images_per_s"] = vips;
  state.counters["ratio_ours_to_vips"] = vips > 0 ? ours / vips : 0;
  // The pipeline stops before its global reference, the bundles and their files go away, so the
  // teardown does not pull data from under a running render.
  pipeline->stop();
  BkgRenderingPipeline::set_global_instance(nullptr);
  bundles.clear();
  DataCache::get_instance().remove_subtree(Path());
  fs::remove_all(root);
}
// Real time is needed because the work happens on the pipeline and in a child process, which the
// CPU time of the benchmark's own thread would miss.
BENCHMARK(BM_ThumbnailsAgainstVips)->Arg(1000)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return run_gl_benchmarks(argc, argv, "bench_gl_thumbnails"); }
