// Image upload runs against the Apache of scripts/services.sh (see
// bench/README.md), each beside its floor measured in the same run:
// - BM_NothingToDoAgainstScan: ImageSyncer::sync_all over a library of 1,000
//   bundles that was uploaded before and did not change, against the
//   library scan alone (SyncEntityTree::fill_from_local_storage), both with
//   an empty entity cache. Aim: ratio at most 1.3.
// - BM_UploadAgainstRenderAndRclone: uploading 100 new bundles, rendered
//   with ExportRenderJob, against rendering the same bundles with
//   ExportRenderJob into files and `rclone copy --transfers 1` of those files
//   to the same server. Aim: ratio at most 1.2. Also reports the bytes the
//   run wrote to the sync state file (state_bytes), which stay linear in the
//   number of images.
// Both report ours_ms, floor_ms and ratio per repetition, with min and
// median. It needs an X display with GLX, like the GL tests.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <nlohmann/json.hpp>

#include "base/core/StringUtils.h"
#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "base/platform/AppDirectories_Qt.h"
#include "bench/support/GLBenchMain.h"
#include "bench/support/WebDAVStorage.h"
#include "cloud/imagesync/ImageSyncer.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/webdav/RemoteStorage_WebDAV.h"
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"
#include "desktop/graphics/FontProvider_Qt.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "desktop/library/ImageLibrary_Qt.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/operations/LibraryBundleOperations.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "render/background/RenderSpec.h"
#include "render/export/ExportRenderJob.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kIdleFolders = 20;
constexpr int kIdleBundlesPerFolder = 50;  // 1,000 bundles
constexpr int kUploadBundles = 100;

// A private home, preferences, directories and a library root per run, removed at exit.
struct World {
  World() {
    root = fs::temp_directory_path() / ("vindral-bench-image-sync-" + std::to_string(getpid()));
    fs::create_directories(root / "home" / "tmp");
    // The environment is redirected before the preferences object is made and before
    // create_directories runs, so that paths they derive from these variables fall below root and
    // not in the user's real home. The final 1 replaces values that are already set.
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "home" / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "home" / ".local").c_str(), 1);
    prefs = std::make_shared<AppPreferences_Qt>();
    AppPreferences_Qt::install(prefs);
    directories.create_directories(65535);
    // The instance is a plain pointer to a member, so the World has to outlive every user of
    // AppDirectories. world() ensures this by never deleting it.
    AppDirectories::set_instance(&directories);
    library = std::make_shared<ImageLibrary_Qt>();
    ImageLibrary::set_instance(library);
    LibraryBundleOperations::install();
    FontProvider::set_instance(std::make_shared<FontProvider_Qt>());
    RenderSpec::install_as_default();
  }
  // Makes dir (below the world) the library root, with fresh sync states.
  void use_library(const fs::path& dir) {
    // The directory must exist before it becomes the root. Cached entries and registered sync
    // states belong to the previous library, so both are cleared before init() sets up the states
    // for the new root.
    fs::create_directories(dir);
    library->set_root_directory(dir.string());
    DataCache::get_instance().remove_subtree(Path());
    SyncStateDatabase::clear_registry();
    SyncStateDatabase::init();
  }

  fs::path root;
  std::shared_ptr<AppPreferences_Qt> prefs;
  AppDirectories_Qt directories;
  std::shared_ptr<ImageLibrary_Qt> library;
};

World& world() {
  // Built on the first call and deliberately left allocated, so that references to it stay valid
  // while other statics are destroyed. Only its directory is removed at exit. Exit handlers run in
  // reverse order, so the static bundle list, which is completed later, is destroyed before the
  // directory goes.
  static World* const w = [] {
    auto* made = new World();
    std::atexit([] {
      // The error_code overload keeps a failed removal from throwing inside an exit handler.
      std::error_code ignored;
      fs::remove_all(world().root, ignored);
    });
    return made;
  }();
  return *w;
}

void write_stored(const Path& path, const std::string& text) {
  // Aborts on a failed write, since a library with missing files would make the scan look cheaper
  // than it is.
  if (!write_with_backup(path, StoredTextCodec::encode(text, 1).value()).ok()) std::abort();
}

// A library of folders x bundles written straight to disk (the scan is what is measured, not the import).
void write_idle_library(const fs::path& dir) {
  fs::create_directories(dir);
  write_stored(Path(dir.string()) / "project.ifd", R"({"folder-name":"Library","id":"root-id"})");
  for (int f = 0; f < kIdleFolders; ++f) {
    const Path folder = Path(dir.string()) / ("Site " + std::to_string(f));
    fs::create_directories(folder.to_string());
    // The raw strings are split around the folder number: for f = 3 the text is
    // {"folder-name":"Site 3","id":"f3"}.
    write_stored(folder / "project.ifd", R"({"folder-name":"Site )" + std::to_string(f) + R"(","id":"f)" +
                                             std::to_string(f) + "\"}");
    for (int b = 0; b < kIdleBundlesPerFolder; ++b) {
      const Path bundle = folder / ("Wall " + std::to_string(b));
      fs::create_directories(bundle.to_string());
      // Titles repeat from folder to folder, so the id carries both indices: bundle 7 of folder 3
      // is b-3-7.
      const nlohmann::json doc = {{"version", 11},
                                  {"id", "b-" + std::to_string(f) + "-" + std::to_string(b)},
                                  {"last-modification", 1700000000},
                                  {"image", {{"title", "Wall " + std::to_string(b)}}},
                                  {"background", {{"class", "image"}, {"filename", "image.jpg"}}},
                                  {"elements", nlohmann::json::array()}};
      write_stored(bundle / "annotation.vnm", doc.dump());
      // The image is 64 filler bytes and not a decodable JPEG. That is enough here because the
      // render function given to the syncer returns fixed bytes without opening the bundle.
      if (!write_with_backup(bundle / "image.jpg", std::vector<uint8_t>(64, 0xff)).ok()) std::abort();
    }
  }
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes the times summed over all iterations and reports them per iteration. With 3 iterations,
// sums of 390 ms and 300 ms give ours_ms 130, floor_ms 100 and ratio 1.3. A zero floor leaves the
// ratio out instead of dividing by it.
void report(benchmark::State& state, Clock::duration ours, Clock::duration floor, double limit) {
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = ms(ours) / n;
  state.counters["floor_ms"] = ms(floor) / n;
  if (floor.count() > 0) state.counters["ratio"] = ms(ours) / ms(floor);
  state.counters["limit"] = limit;
}

void BM_NothingToDoAgainstScan(benchmark::State& state) {
  if (!webdav_server_or_skip(state)) return;
  const fs::path dir = world().root / "idle";
  // The function runs again for each repetition, but the static initializer writes the library
  // once per process. The comma expression only supplies a value for the static to hold.
  static const bool written = (write_idle_library(dir), true);
  (void)written;
  world().use_library(dir);
  // A new remote folder for each repetition goes with the fresh sync states from use_library: the
  // first upload below starts from nothing on both sides.
  const std::string folder = "bench-idle-" + random_alphanumeric_string(10);
  auto top = webdav_storage_at("", SyncModule::ImageUpload);
  (void)top->create_folder(Path(folder));
  // The syncer gets no storage argument, so the current one is set before the first sync_all. It
  // points into the new folder, while top stays outside to create and delete that folder.
  set_current_remote_storage(webdav_storage_at(folder, SyncModule::ImageUpload));
  // The first upload, with fixed bytes for the images: only the state matters here.
  const std::vector<uint8_t> bytes(2048, 0x5a);
  // The lambda captures bytes by reference, so bytes must be declared before the syncer and
  // outlive it.
  ImageSyncer syncer([&](const std::shared_ptr<DataBundle>&, const ImageExportSpec&,
                         const std::shared_ptr<OpenGLBackend>&) -> VNResult<std::vector<uint8_t>> { return bytes; });
  VNResult<int32_t> first = syncer.sync_all(ImageSyncerOptions(), nullptr);
  // The error is tested first, because the value may be read only from a successful result.
  // Without a complete first upload the loop would time real uploads and not an idle run.
  if (first.get_error() || *first != 1) {
    state.SkipWithError("the first upload failed");
    return;
  }
  Clock::duration ours{}, floor{};
  for (auto _ : state) {
    // The cache is emptied before our side and again before the floor, each time outside the
    // measured span. Otherwise whichever ran second would profit from entries the first had
    // loaded.
    DataCache::get_instance().remove_subtree(Path());
    const auto start = Clock::now();
    VNResult<int32_t> r = syncer.sync_all(ImageSyncerOptions(), nullptr);
    const auto middle = Clock::now();
    if (r.get_error()) state.SkipWithError("the run failed");
    DataCache::get_instance().remove_subtree(Path());
    // A separate start is needed, as the cache clearing after middle belongs to neither side.
    const auto floor_start = Clock::now();
    {
      // The tree lives in its own block, so the time to free it is counted in the floor as well.
      SyncEntityTree tree;
      if (tree.fill_from_local_storage(dir.string(), LocalScanOptions())) state.SkipWithError("scan failed");
      benchmark::DoNotOptimize(tree.mRoot);
    }
    floor += Clock::now() - floor_start;
    ours += middle - start;
  }
  report(state, ours, floor, 1.3);
  // The current storage is detached before the folder it points into is deleted.
  set_current_remote_storage(nullptr);
  (void)top->delete_folder(Path(folder));
}

// 100 bundles of 1024 x 768 photos in one folder, imported once.
std::vector<std::shared_ptr<DataBundle>>& upload_bundles(const fs::path& dir) {
  // The import runs on the first call only; later calls return the same bundles and ignore dir, so
  // callers have to pass the same directory each time.
  static std::vector<std::shared_ptr<DataBundle>> bundles = [&] {
    std::vector<std::shared_ptr<DataBundle>> made;
    // The library root has to be set before the folder and bundles are created below it.
    world().use_library(dir);
    const fs::path photo = world().root / "photo.jpg";
    QImage image(1024, 768, QImage::Format_RGB32);
    // A gradient that wraps every 256 pixels: the pixel at (300, 100) is red 44, green 100, blue
    // 144.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    image.save(QString::fromStdString(photo.string()), "JPEG", 90);
    auto folder = ProjectFolder::create(Path((dir / "Site").string()), "Site").value();
    for (int i = 0; i < kUploadBundles; ++i) {
      CreateDataBundleLogic logic;
      logic.mode = CreateDataBundleLogic::in_folder;
      logic.target_folder = folder;
      // Every bundle imports the same photo, so they differ by title and not by image content.
      auto bundle = logic.import_image_file(photo.string(), "Wall " + std::to_string(i));
      if (!bundle.ok()) std::abort();
      made.push_back(bundle.value());
    }
    return made;
  }();
  return bundles;
}

// Drops the export renders the bundles cache, so that every pass renders.
void drop_cached_renders(const std::vector<std::shared_ptr<DataBundle>>& bundles) {
  for (const auto& bundle : bundles) {
    std::error_code ignored;
    // With the error_code a missing cache folder yields an empty loop and no exception. The rfind
    // at position 0 is a prefix test, so other cached files in the folder are kept.
    for (const auto& e : fs::directory_iterator((bundle->get_path() / DataBundle::kCacheFolderName).to_string(), ignored))
      if (e.path().filename().string().rfind("export-", 0) == 0) fs::remove(e.path(), ignored);
  }
  // Entries held in memory go too, so that removed files are not still found through the cache.
  DataCache::get_instance().remove_subtree(Path());
}

void BM_UploadAgainstRenderAndRclone(benchmark::State& state) {
  if (!webdav_server_or_skip(state)) return;
  const fs::path dir = world().root / "upload";
  std::vector<std::shared_ptr<DataBundle>>& bundles = upload_bundles(dir);
  // upload_bundles sets the library only when it first imports, so this call restores the root and
  // the sync states for later repetitions.
  world().use_library(dir);
  auto top = webdav_storage_at("", SyncModule::ImageUpload);
  // One backend serves both sides and is made outside the measured spans, so neither side alone is
  // charged for creating it.
  auto backend = std::make_shared<OpenGLBackend_Qt>();
  ImageSyncer syncer;
  Clock::duration ours{}, floor{};
  int64_t state_bytes = 0;
  for (auto _ : state) {
    const std::string run = "bench-upload-" + random_alphanumeric_string(10);
    // Each side gets its own remote folder, so that neither upload finds files left by the other.
    // create_folder returns an error when it fails, hence the plain truth test.
    if (top->create_folder(Path(run)) || top->create_folder(Path(run + "-ours"))) {
      state.SkipWithError("cannot make the run's folders");
      return;
    }
    // The new storage and the state reset on the next line belong together: a state that
    // remembered earlier uploads would not match the empty folder.
    set_current_remote_storage(webdav_storage_at(run + "-ours", SyncModule::ImageUpload));
    (void)SyncStateDatabase::reset_sync_state(SyncModule::ImageUpload);
    drop_cached_renders(bundles);
    const auto start = Clock::now();
    VNResult<int32_t> r = syncer.sync_all(ImageSyncerOptions(), backend);
    const auto middle = Clock::now();
    // Anything but a result of 1 ends the run, because an incomplete upload would compare less
    // work against the full floor.
    if (r.get_error() || *r != 1) {
      state.SkipWithError("the upload failed");
      return;
    }
    state_bytes = syncer.get_last_run_state_bytes();

    // The floor: the same renders into files, then rclone of the files.
    drop_cached_renders(bundles);
    const fs::path out = world().root / ("rendered-" + run);
    fs::create_directories(out);
    const auto floor_start = Clock::now();
    int i = 0;
    for (const auto& bundle : bundles) {
      ExportRenderJob job;
      // The bundle is opened again after the cache was dropped, so the floor also pays for reading
      // it from disk and does not use the objects kept from the import.
      auto reopened = DataBundle::open(bundle->get_path().to_string()).value();
      if (!job.prepare(reopened, ImageExportSpec()).ok()) std::abort();
      VNResult<std::vector<uint8_t>> image = job.get_image_data(backend, nullptr);
      if (!image.ok()) {
        state.SkipWithError("the floor's render failed");
        return;
      }
      (void)LocalFile::overwrite(Path((out / ("Wall " + std::to_string(i++) + ".jpg")).string()), *image, FileSync::later);
    }
    // The rendered files go to the Site folder in the run's own remote folder. The command returns
    // before the clock is read, so the floor covers opening, rendering, writing and the transfer.
    if (!rclone_webdav("copy --transfers 1 --checkers 1 '" + out.string() + "' :webdav:" + run + "/Site")) {
      state.SkipWithError("rclone copy failed");
      return;
    }
    floor += Clock::now() - floor_start;
    ours += middle - start;
    // Cleanup is kept out of the framework's time. The counters are unaffected, since they come
    // from the spans taken above.
    state.PauseTiming();
    std::error_code ignored;
    fs::remove_all(out, ignored);
    set_current_remote_storage(nullptr);
    (void)top->delete_folder(Path(run));
    (void)top->delete_folder(Path(run + "-ours"));
    state.ResumeTiming();
  }
  report(state, ours, floor, 1.2);
  state.counters["state_bytes"] = static_cast<double>(state_bytes);
}

// Five repetitions of three runs each; every repetition makes its own first upload but reuses the
// library on disk. Turning aggregates-only off keeps the single repetitions in the output beside
// the min and median.
BENCHMARK(BM_NothingToDoAgainstScan)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ComputeStatistics("min", min_of)
    ->ReportAggregatesOnly(false);
// One iteration already renders and sends 100 images per side, so three repetitions make 300 per
// side.
BENCHMARK(BM_UploadAgainstRenderAndRclone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", min_of)
    ->ReportAggregatesOnly(false);

}  // namespace

int main(int argc, char** argv) { return run_gl_benchmarks(argc, argv, "bench_image_sync"); }
