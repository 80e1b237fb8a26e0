// Folder archives and ZIP packages of a folder of 100 bundles, each holding
// a 12-megapixel JPEG photo, each measured in the same run as its floor:
//   BM_VnfExportAgainstZip    write_vnf_file of the folder, against `zip -q -r` of it;
//   BM_VnfImportAgainstUnzip  the import of that archive into an empty folder
//                             (its files synchronised), against `unzip -q` of it;
//   BM_ZipExportAgainstZip    ExportZIP of the folder with the original photos
//                             into its file, followed by a listener as the
//                             desktop's progress window follows it (every
//                             report and question answered), against
//                             `zip -q -r` of the same photos.
// Counters: "ratio" (ours / floor; aims 1.3, 2 and 0.84), "floor_ms", "mb"
// (megabytes of photos), and "peak_mb": how far the resident memory rose
// above the process's level before the run (the kernel's high-water mark,
// reset through /proc/self/clear_refs; aim for the ZIP export at most 200).
// The exports stream the archive to disk, so their peak stays flat however
// large the folder; raise the folder with VINDRAL_BENCH_ARCHIVE_BUNDLES
// (e.g. 700 for about 2 GB) to see it.
//
// The annotated renders need a GL context and so are not packed here.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/core/Path.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/SysCalls.h"
#include "library/export/ExportVNF.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/operations/ImportVNF.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "media/support/TestImages.h"
#include "render/archive/ExportZIP.h"
#include "render/report/NativePdfWriter.h"

namespace {

struct ArchiveLibrary {
  Path root;
  std::shared_ptr<ProjectFolder> folder;
  int bundles = 100;
  double megabytes = 0;
};

// The library's directory, kept apart from the library so that the removal
// at exit does not depend on the order in which statics go.
Path& archive_root() {
  static Path* root = new Path();
  return *root;
}

const ArchiveLibrary& archive_library() {
  static const ArchiveLibrary made = [] {
    ArchiveLibrary lib;
    if (const char* n = std::getenv("VINDRAL_BENCH_ARCHIVE_BUNDLES")) lib.bundles = std::max(1, std::atoi(n));
    lib.root = create_temporary_directory("vindral-bench-archive");
    const Bytes jpeg = make_test_jpeg(4000, 3000, 3, {}, 90);
    const Path picture = lib.root / "camera.jpg";
    LocalFile::overwrite(picture, jpeg).get_error();
    SysCalls sys = SysCalls::real();
    sys.fsync = [](int) { return 0; };
    SysCalls::Scoped unsynced(sys);
    lib.folder = ProjectFolder::create(lib.root / "Site", "Site").value();
    for (int i = 0; i < lib.bundles; ++i) {
      CreateDataBundleLogic logic;
      logic.mode = CreateDataBundleLogic::in_folder;
      logic.target_folder = lib.folder;
      if (!logic.import_image_file(picture.to_string(), "Wall " + std::to_string(i + 1)).ok()) std::abort();
    }
    std::remove(picture.to_string().c_str());
    lib.megabytes = lib.bundles * (jpeg.size() / 1e6);
    archive_root() = lib.root;
    std::atexit([] { delete_directory_recursive(archive_root(), true).get_error(); });
    return lib;
  }();
  return made;
}

bool shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// Resident memory in kB: the high-water mark (VmHWM) or the present level (VmRSS).
long resident_kb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
  return 0;
}

void reset_high_water_mark() { std::ofstream("/proc/self/clear_refs") << "5"; }

using Clock = std::chrono::steady_clock;

// Runs ours and floor once per iteration, each timed, with the page cache
// written out between them; reports the ratio and our peak.
template <typename Ours>
void against_floor(benchmark::State& state, Ours ours, const std::string& floor, const std::string& cleanup) {
  const ArchiveLibrary& lib = archive_library();
  Clock::duration mine{}, theirs{};
  long peak_kb = 0;
  for (auto _ : state) {
    sync();
    reset_high_water_mark();
    const long base = resident_kb("VmRSS:");
    const auto start = Clock::now();
    const bool ok = ours();
    const auto middle = Clock::now();
    peak_kb = std::max(peak_kb, resident_kb("VmHWM:") - base);
    sync();
    const auto floor_start = Clock::now();
    const bool floor_ok = shell(floor);
    const auto end = Clock::now();
    mine += middle - start;
    theirs += end - floor_start;
    state.PauseTiming();
    shell(cleanup);
    DataCache::get_instance().remove_subtree(Path());
    state.ResumeTiming();
    if (!ok || !floor_ok) {
      state.SkipWithError(ok ? "the floor failed" : "the export failed");
      break;
    }
  }
  if (theirs.count() > 0) state.counters["ratio"] = static_cast<double>(mine.count()) / theirs.count();
  state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(theirs).count() / state.iterations();
  state.counters["peak_mb"] = peak_kb / 1024.0;
  state.counters["mb"] = lib.megabytes;
}

void BM_VnfExportAgainstZip(benchmark::State& state) {
  const ArchiveLibrary& lib = archive_library();
  const std::string root = lib.root.to_string();
  against_floor(
      state,
      [&] {
        ExportVNF exporter;
        if (exporter.set.list_entities_for_export(lib.folder)) return false;
        return !write_vnf_file(exporter, lib.root / "site.vnf").get_error();
      },
      "cd '" + root + "' && zip -q -r floor.zip Site", "rm -f '" + root + "/site.vnf' '" + root + "/floor.zip'");
}

void BM_VnfImportAgainstUnzip(benchmark::State& state) {
  const ArchiveLibrary& lib = archive_library();
  const std::string root = lib.root.to_string();
  {
    ExportVNF exporter;
    if (exporter.set.list_entities_for_export(lib.folder) ||
        write_vnf_file(exporter, lib.root / "import.vnf").get_error()) {
      state.SkipWithError("no archive");
      return;
    }
  }
  create_directory(lib.root / "into", false).get_error();
  create_directory(lib.root / "unzipped", false).get_error();
  against_floor(
      state,
      [&] {
        ImportVNF importer;
        importer.set_paths((lib.root / "import.vnf").to_string(), (lib.root / "into").to_string());
        return !importer.step2_import_vnf().get_error();
      },
      "cd '" + root + "/unzipped' && unzip -q ../import.vnf && sync -f .",
      "rm -rf '" + root + "/into/'* '" + root + "/unzipped/'*");
  shell("rm -rf '" + root + "/into' '" + root + "/unzipped' '" + root + "/import.vnf'");
}

// Takes every report of the export and is asked at every step, as the
// progress window is; never cancels.
class CountingListener : public ZipExportListener {
 public:
  void on_progress(int32_t, int32_t, int32_t, int32_t, int32_t) override { ++reports; }
  void on_writing(double share) override {
    ++reports;
    last_share = share;
  }
  bool is_cancelled() override {
    ++questions;
    return false;
  }
  long reports = 0;
  long questions = 0;
  double last_share = 0;
};

void BM_ZipExportAgainstZip(benchmark::State& state) {
  const ArchiveLibrary& lib = archive_library();
  const std::string root = lib.root.to_string();
  NativePdfWriter writer;
  CountingListener listener;
  against_floor(
      state,
      [&] {
        ExportZIP exporter;
        if (exporter.selection.list_entities_for_export(lib.folder)) return false;
        exporter.options.include_annotated_images = false;
        exporter.options.include_original_images = true;
        exporter.listener = &listener;
        exporter.set_output_file(lib.root / "site.zip");
        return !exporter.export_zip(nullptr, writer, nullptr).get_error() && listener.last_share == 1;
      },
      "cd '" + root + "' && zip -q -r floor.zip Site -i '*.jpg'",
      "rm -f '" + root + "/site.zip' '" + root + "/floor.zip'");
  state.counters["questions"] = static_cast<double>(listener.questions) / std::max<int64_t>(1, state.iterations());
}

}  // namespace

BENCHMARK(BM_VnfExportAgainstZip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_VnfImportAgainstUnzip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ZipExportAgainstZip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
