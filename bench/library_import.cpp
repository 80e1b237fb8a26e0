// Importing a card of 200 camera JPEGs (12 megapixels, each with EXIF)
// through the per-file step of the import into a new library folder, beside
// its floor in the same iteration: `cp` of the same files into a directory,
// then `sync -f` on it, since the import writes every file safely to disk.
// Wall time. Counters: "ratio" (ours / floor, aim <= 1.5), "floor_ms", "mb".
//
// BM_ImportAgainstCpAndSync imports as the product does (batches of photos,
// each batch synchronised with one syncfs); BM_ImportAgainstCpAndSyncEachFile
// synchronises each batch with the fsync of every file and directory made
// instead, to choose between the two; BM_ImportAgainstCpAndSyncUnsynced
// leaves out the import's own synchronisation, to show what the rest of the
// step costs.
// The import reads only the photos' headers and EXIF data; decoding the
// pixels would show here at once.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/SysCalls.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/fileio/ImportImages.h"
#include "library/operations/BundleBatch.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/RemnantSweep.h"
#include "media/support/TestImages.h"

namespace {

constexpr int kPhotos = 200;

// Where the card lies, for the clean-up at exit (kept apart from the card,
// which may be destroyed before the exit handlers run).
std::string g_card_root;

struct Card {
  Path root;
  std::vector<std::string> photos;
  double megabytes = 0;
};

// The card, made once per run in a temporary directory (removed at exit).
const Card& card() {
  static const Card made = [] {
    Card c;
    c.root = create_temporary_directory("vindral-bench-import");
    create_directory(c.root / "card", false).get_error();
    const Bytes jpeg = make_test_jpeg(4000, 3000, 3, {{0xE1, exif_payload(make_camera_exif())}}, 90);
    for (int i = 0; i < kPhotos; ++i) {
      const Path photo = c.root / "card" / ("IMG_" + std::to_string(1000 + i) + ".JPG");
      if (LocalFile::overwrite(photo, jpeg).get_error()) std::abort();
      c.photos.push_back(photo.to_string());
    }
    c.megabytes = kPhotos * (jpeg.size() / 1e6);
    g_card_root = c.root.to_string();
    std::atexit([] { delete_directory_recursive(Path(g_card_root), true).get_error(); });
    return c;
  }();
  return made;
}

bool run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void remove_tree(const Path& path) {
  DataCache::get_instance().remove_subtree(path);
  delete_directory_recursive(path, true).get_error();
}

void against_cp(benchmark::State& state, bool synced, BundleBatch::Flush flush) {
  using Clock = std::chrono::steady_clock;
  const Card& c = card();
  SysCalls sys = SysCalls::real();
  if (!synced) sys.fsync = [](int) { return 0; };
  SysCalls::Scoped calls(sys);
  // The initial titles are the built-in English texts.
  TranslationPool* pool = TranslationPool::create_instance();
  register_core_texts(*pool);
  const Path folder_path = c.root / "Imported";
  const Path floor_copy = c.root / "cp-copy";
  std::vector<std::string> cp_args = {"cp"};
  cp_args.insert(cp_args.end(), c.photos.begin(), c.photos.end());
  cp_args.push_back(floor_copy.to_string());
  Clock::duration importing{}, floor{};
  for (auto _ : state) {
    state.PauseTiming();
    auto folder = ProjectFolder::create(folder_path, "Imported");
    create_directory(floor_copy, false).get_error();
    state.ResumeTiming();
    if (!folder.ok()) {
      state.SkipWithError("the folder cannot be made");
      break;
    }
    const auto start = Clock::now();
    // As the import of chosen files does it (import_files_into_folder).
    int failed = 0;
    RemnantSweep::Scope sweep;
    BundleBatch batch(flush);
    for (const std::string& photo : c.photos) {
      if (!import_image_file_into_folder(photo, folder.value(), &batch).ok()) ++failed;
      if (batch.is_full()) batch.commit();
    }
    batch.commit();
    failed += static_cast<int>(batch.take_failures().size());
    const auto middle = Clock::now();
    const bool copied = run(cp_args) && run({"sync", "-f", floor_copy.to_string()});
    const auto end = Clock::now();
    importing += middle - start;
    floor += end - middle;
    state.PauseTiming();
    remove_tree(folder_path);
    remove_tree(floor_copy);
    // Both start from the same page cache and an empty disk queue.
    sync();
    state.ResumeTiming();
    if (!copied || failed) {
      state.SkipWithError(copied ? "an import failed" : "cp or sync failed");
      break;
    }
  }
  if (floor.count() > 0) state.counters["ratio"] = static_cast<double>(importing.count()) / floor.count();
  state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floor).count() / state.iterations();
  state.counters["mb"] = c.megabytes;
  TranslationPool::destroy_instance();
}

void BM_ImportAgainstCpAndSync(benchmark::State& state) { against_cp(state, true, BundleBatch::Flush::file_system); }
void BM_ImportAgainstCpAndSyncEachFile(benchmark::State& state) {
  against_cp(state, true, BundleBatch::Flush::each_file);
}
void BM_ImportAgainstCpAndSyncUnsynced(benchmark::State& state) {
  against_cp(state, false, BundleBatch::Flush::each_file);
}

}  // namespace

BENCHMARK(BM_ImportAgainstCpAndSync)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ImportAgainstCpAndSyncEachFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ImportAgainstCpAndSyncUnsynced)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
