// Duplicating a folder of 200 bundles, each with a 12-megapixel camera JPEG
// (with EXIF), through DuplicateFolderLogic, beside its floor: `cp -r` of the
// same folder and `sync -f` on the copy, in the same iteration. Wall time,
// since both are bound by the file system. Counters: "ratio" (ours / floor,
// aim <= 1.3), "floor_ms", "mb" (megabytes copied per run).
//
// BM_DuplicateAgainstCp copies as the product does (the copy synchronised
// with one syncfs); BM_DuplicateAgainstCpEachFile synchronises with the fsync
// of every file and directory instead; BM_DuplicateAgainstCpUnsynced leaves
// out the synchronisation, to show what the copying itself costs.
//
// BM_DuplicateThroughProgressDialog (built with the desktop layer) is what
// the user waits for: the same folder duplicated through the duplicate
// progress dialog (its worker, the posted progress and the dialog's event
// loop; the dialog closes itself) beside DuplicateFolderLogic::duplicate_all
// alone on the same folder, in the same iteration, the order alternating.
// Counters: "ratio" (dialog / logic alone, aim <= 1.1), "floor_ms".
#include <benchmark/benchmark.h>
#include <dirent.h>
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
#include "library/operations/BundleBatch.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/operations/DuplicateFolderLogic.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "media/support/TestImages.h"

#ifdef VINDRAL_BENCH_DUPLICATE_DIALOG
#include <QApplication>

#include "desktop/library/DialogDuplicateProcess.h"
#endif

namespace {

constexpr int kBundles = 200;

struct Library {
  Path root;
  Path folder;  // the folder that is duplicated
  double megabytes = 0;
};

// The folder, made once per run in a temporary directory (removed at exit).
const Library& library() {
  static const Library made = [] {
    Library lib;
    lib.root = create_temporary_directory("vindral-bench-duplicate");
    const Bytes jpeg = make_test_jpeg(4000, 3000, 3, {{0xE1, exif_payload(make_camera_exif())}}, 90);
    const Path picture = lib.root / "camera.jpg";
    LocalFile::overwrite(picture, jpeg).get_error();
    // Setting up need not wait for the disk.
    SysCalls sys = SysCalls::real();
    sys.fsync = [](int) { return 0; };
    SysCalls::Scoped unsynced(sys);
    auto folder = ProjectFolder::create(lib.root / "Site", "Site").value();
    for (int i = 0; i < kBundles; ++i) {
      CreateDataBundleLogic logic;
      logic.mode = CreateDataBundleLogic::in_folder;
      logic.target_folder = folder;
      auto made_bundle = logic.import_image_file(picture.to_string(), "Wall " + std::to_string(i + 1));
      if (!made_bundle.ok()) std::abort();
    }
    lib.folder = folder->get_path();
    lib.megabytes = kBundles * (jpeg.size() / 1e6);
    std::atexit([] { delete_directory_recursive(library().root, true).get_error(); });
    return lib;
  }();
  return made;
}

bool run(const char* program, const char* a, const char* b, const char* c) {
  const pid_t child = fork();
  if (child == 0) {
    execlp(program, program, a, b, c, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool run_cp_and_sync(const Path& from, const Path& to) {
  return run("cp", "-r", from.to_string().c_str(), to.to_string().c_str()) &&
         run("sync", "-f", to.to_string().c_str(), nullptr);
}

void remove_copy(const Path& path) {
  DataCache::get_instance().remove_subtree(path);
  delete_directory_recursive(path, true).get_error();
}

std::vector<std::string> list_subdirectories_names(const Path& directory) {
  std::vector<std::string> names;
  if (DIR* d = opendir(directory.to_string().c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_type == DT_DIR && e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

void against_cp(benchmark::State& state, bool synced, BundleBatch::Flush flush) {
  using Clock = std::chrono::steady_clock;
  const Library& lib = library();
  SysCalls sys = SysCalls::real();
  if (!synced) sys.fsync = [](int) { return 0; };
  SysCalls::Scoped calls(sys);
  auto source = ProjectFolder::open(lib.folder, false).value();
  const Path floor_copy = lib.root / "cp-copy";
  Clock::duration duplicating{}, floor{};
  for (auto _ : state) {
    const auto start = Clock::now();
    DuplicateFolderLogic logic;
    logic.flush = flush;
    logic.add_entity(source).get_error();
    logic.duplicate_all(nullptr, true);
    const auto middle = Clock::now();
    const bool copied = run_cp_and_sync(lib.folder, floor_copy);
    const auto end = Clock::now();
    duplicating += middle - start;
    floor += end - middle;
    state.PauseTiming();
    const bool complete = logic.errors == 0 && logic.processed == kBundles + 1;
    // The copy is the one new directory beside the source; its name holds the copy tag.
    for (const std::string& name : list_subdirectories_names(lib.root))
      if (name != "Site") remove_copy(lib.root / name);
    // Both copies start from the same page cache and an empty disk queue.
    sync();
    state.ResumeTiming();
    if (!copied || !complete) {
      state.SkipWithError(copied ? "the duplication failed" : "cp -r failed");
      break;
    }
  }
  if (floor.count() > 0) state.counters["ratio"] = static_cast<double>(duplicating.count()) / floor.count();
  state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floor).count() / state.iterations();
  state.counters["mb"] = lib.megabytes;
}

void BM_DuplicateAgainstCp(benchmark::State& state) { against_cp(state, true, BundleBatch::Flush::file_system); }
void BM_DuplicateAgainstCpEachFile(benchmark::State& state) { against_cp(state, true, BundleBatch::Flush::each_file); }
void BM_DuplicateAgainstCpUnsynced(benchmark::State& state) {
  against_cp(state, false, BundleBatch::Flush::each_file);
}

#ifdef VINDRAL_BENCH_DUPLICATE_DIALOG
// The widget application the dialog needs, made once, off screen unless a platform is chosen.
void ensure_gui_application() {
  static int argc = 1;
  static char name[] = "bench_library_duplicate";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  (void)app;
}

// The number of subdirectories of the one copy beside the source (-1: not one copy).
int copied_entries(const Library& lib) {
  int copies = 0, entries = -1;
  for (const std::string& name : list_subdirectories_names(lib.root)) {
    if (name == "Site") continue;
    ++copies;
    entries = static_cast<int>(list_subdirectories_names(lib.root / name).size());
  }
  return copies == 1 ? entries : -1;
}

void remove_copies(const Library& lib) {
  for (const std::string& name : list_subdirectories_names(lib.root))
    if (name != "Site") remove_copy(lib.root / name);
  sync();
}

void BM_DuplicateThroughProgressDialog(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  ensure_gui_application();
  const Library& lib = library();
  auto source = ProjectFolder::open(lib.folder, false).value();
  const std::vector<std::shared_ptr<DataEntity>> entities{source};
  const bool copy_annotations = true;
  Clock::duration through_dialog{}, alone{};
  bool dialog_first = true;
  // The freshly made source reaches the disk first, or the first run pays for it.
  sync();
  for (auto _ : state) {
    auto run_dialog = [&] {
      const auto start = Clock::now();
      {
        DialogDuplicateProcess dialog(entities, &copy_annotations, nullptr);
        dialog.exec();
      }
      through_dialog += Clock::now() - start;
    };
    auto run_logic = [&] {
      const auto start = Clock::now();
      DuplicateFolderLogic logic;
      logic.copy_annotations = copy_annotations;
      logic.add_entity(source).get_error();
      logic.duplicate_all(nullptr, true);
      alone += Clock::now() - start;
    };
    bool complete = true;
    for (int step = 0; step < 2; ++step) {
      if ((step == 0) == dialog_first)
        run_dialog();
      else
        run_logic();
      state.PauseTiming();
      complete = complete && copied_entries(lib) == kBundles;
      // Each run starts from the same page cache and an empty disk queue.
      remove_copies(lib);
      state.ResumeTiming();
    }
    dialog_first = !dialog_first;
    if (!complete) {
      state.SkipWithError("a duplication was incomplete");
      break;
    }
  }
  if (alone.count() > 0) state.counters["ratio"] = static_cast<double>(through_dialog.count()) / alone.count();
  state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(alone).count() / state.iterations();
  state.counters["mb"] = lib.megabytes;
}
#endif

}  // namespace

BENCHMARK(BM_DuplicateAgainstCp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DuplicateAgainstCpEachFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DuplicateAgainstCpUnsynced)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
#ifdef VINDRAL_BENCH_DUPLICATE_DIALOG
BENCHMARK(BM_DuplicateThroughProgressDialog)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
#endif
