// The resident memory an idle program keeps after PDF reports: four reports
// of a folder of 50 bundles holding 24-megapixel camera JPEGs, each written
// as the library's Export menu writes it (generate_pdf_file with the
// dialog's default settings, the progress window counting), the render
// caches emptied before each so that every picture is decoded and drawn.
// - BM_ResidentAfterReports: VmRSS after the reports, the event loop turned,
//   against VmRSS before them (the floor). Counter "ratio": the rise over the
//   300 MB the program may keep (limit 1); "extra_mb" (the rise),
//   "before_mb", "after_mb", "peak_mb" (the high-water mark during the
//   reports) and "anon_mb" (RssAnon after: the heap, where a report's
//   document lived).
// One run per process, so that the level before is that of a program that
// wrote no report yet: run it three times or more for the range
// (bench/tools/run_ratios.sh --runs 3 --only bench_report_memory). Like the
// program the launcher starts, it runs with malloc's huge pages where the
// kernel has them. It needs an X display with GLX (see bench/README.md).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files/FileIO.h"
#include "base/platform/MallocTuning.h"
#include "bench/support/GLBenchMain.h"
#include "bench/support/ReportLibrary.h"
#include "bench/support/ResidentMemory.h"
#include "desktop/dialogs/ExportRun.h"
#include "desktop/export/PdfExport.h"
#include "desktop/export/PdfExportProgress.h"
#include "desktop/graphics/FontProvider_Qt.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "library/export/ExportImagesSet.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "media/support/TestImages.h"
#include "render/background/RenderSpec.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBundles = 50;
constexpr int kReports = 4;
constexpr double kAllowanceMb = 300;

// The library's directory, set once it is made: the removal at exit makes none.
fs::path& library_root() {
  static fs::path root;
  return root;
}

struct Library {
  fs::path root;
  std::shared_ptr<ProjectFolder> folder;
  std::vector<std::shared_ptr<DataBundle>> bundles;
  std::string error;
};

Library& library() {
  static Library lib = [] {
    Library l;
    l.root = fs::temp_directory_path() / ("vindral-bench-report-memory-" + std::to_string(::getpid()));
    fs::create_directories(l.root);
    library_root() = l.root;
    const std::string photo = (l.root / "camera.jpg").string();
    LocalFile::overwrite(Path(photo), make_test_jpeg(6000, 4000, 3, {{0xE1, exif_payload(make_camera_exif(1))}}, 90))
        .get_error();
    FontProvider::set_instance(std::make_shared<FontProvider_Qt>());
    RenderSpec::install_as_default();
    ReportLibrary imported = import_report_library(l.root, photo, kBundles);
    l.folder = imported.folder;
    l.bundles = std::move(imported.bundles);
    l.error = std::move(imported.error);
    fs::remove(photo);
    return l;
  }();
  return lib;
}

// The program idle again: posted events and deferred deletions done.
void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

// One report as the Export menu writes it, after the file dialog.
VNErrorPtr write_report(const std::string& file) {
  Library& lib = library();
  ExportImagesSet set;
  if (VNErrorPtr error = set.list_entities_for_export(lib.folder)) return error;
  ExportRun run(nullptr, "pdf");
  PdfExportProgress progress(run, kBundles);
  progress.start();
  const PdfExportSettings settings;
  const std::shared_ptr<OpenGLBackend> backend = std::make_shared<OpenGLBackend_Qt>();
  const VNResult<void> written =
      generate_pdf_file(Path(file), set, settings, backend, VINDRAL_ROBOTO_DIR, &progress);
  run.close_progress();
  return written.get_error();
}

double mb(double kb) { return kb / 1024.0; }

void BM_ResidentAfterReports(benchmark::State& state) {
  Library& lib = library();
  if (!lib.error.empty()) return state.SkipWithError(lib.error.c_str());
  const std::string file = (lib.root / "report.pdf").string();
  double before = 0, after = 0, peak = 0, anon = 0;
  for (auto _ : state) {
    settle();
    before = status_kb("VmRSS");
    reset_peak();
    for (int i = 0; i < kReports; ++i) {
      for (const auto& bundle : lib.bundles) bundle->delete_cached_export_renders();
      if (write_report(file)) return state.SkipWithError("a report failed");
    }
    settle();
    peak = status_kb("VmHWM");
    after = status_kb("VmRSS");
    anon = status_kb("RssAnon");
  }
  state.counters["ratio"] = mb(after - before) / kAllowanceMb;
  state.counters["limit"] = 1.0;
  state.counters["extra_mb"] = mb(after - before);
  state.counters["before_mb"] = mb(before);
  state.counters["after_mb"] = mb(after);
  state.counters["peak_mb"] = mb(peak);
  state.counters["anon_mb"] = mb(anon);
}

}  // namespace

BENCHMARK(BM_ResidentAfterReports)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv) {
  // With the malloc tuning the launcher gives the program.
  if (MallocTuning::add_huge_pages_to_environment()) execv("/proc/self/exe", argv);
  const int result = run_gl_benchmarks<QApplication>(argc, argv, "bench_report_memory");
  std::error_code ignored;
  if (!library_root().empty()) fs::remove_all(library_root(), ignored);
  return result;
}
