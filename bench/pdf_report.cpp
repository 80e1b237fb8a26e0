// PDF reports of 100 bundles holding 12-megapixel camera JPEGs, two pictures
// per page at 150 dpi, beside floors measured in the same run:
// - BM_WarmReportAgainstImg2pdf: write_pdf with every render in the bundles'
//   caches, against the peer img2pdf on the same cached JPEG files.
//   Counter "ratio", aim <= 1.5.
// - BM_ColdReportAgainstRenders: write_pdf with the caches emptied before
//   each iteration, against ExportRenderJob::render of the same bundles at
//   the same size alone, the two in turns first. Counter "ratio", aim <= 1.15.
// - BM_ExifTitleAgainstPlainTitle: the warm report titled
//   "{image.exif.make} {image.exif.model}" against "{image.title}".
//   Counter "ratio", aim <= 1.3.
// - BM_WarmReportThroughProgressWindow: the warm report as the export runs
//   it, with the progress window counting and asking for Cancel, against the
//   writer alone, the two in turns first. Counter "ratio" (window / alone):
//   the window turns a few times a second, so it should cost next to nothing.
// - BM_WarmReportMemory: the peak resident memory of a warm report (the
//   high-water mark reset before it through /proc/self/clear_refs) above the
//   resident memory before it, against the size of the PDF it writes.
//   Counter "ratio" (extra peak / PDF size); the streamed save adds no
//   second copy of the document.
//
// It needs an X display with GLX, like the GL tests (see bench/README.md).
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <QApplication>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/files/FileIO.h"
#include "bench/support/GLBenchMain.h"
#include "bench/support/ReportLibrary.h"
#include "bench/support/ResidentMemory.h"
#include "desktop/dialogs/ExportRun.h"
#include "desktop/export/PdfExportProgress.h"
#include "desktop/graphics/FontProvider_Qt.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "library/export/ExportImagesSet.h"
#include "library/export/ImageExportSpec.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "media/support/TestImages.h"
#include "render/export/ExportRenderJob.h"
#include "render/report/NativePdfWriter.h"
#include "render/report/PdfImage.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBundles = 100;
using Clock = std::chrono::steady_clock;

struct Library {
  fs::path root;
  std::shared_ptr<ProjectFolder> folder;
  std::vector<std::shared_ptr<DataBundle>> bundles;
  std::shared_ptr<OpenGLBackend_Qt> backend;
  std::string error;
};

Library& library() {
  static Library lib = [] {
    Library l;
    l.root = fs::temp_directory_path() / ("vindral-bench-pdf-" + std::to_string(::getpid()));
    fs::create_directories(l.root);
    const std::string photo = (l.root / "camera.jpg").string();
    LocalFile::overwrite(Path(photo), make_test_jpeg(4000, 3000, 3, {{0xE1, exif_payload(make_camera_exif(1))}}, 90))
        .get_error();
    FontProvider::set_instance(std::make_shared<FontProvider_Qt>());
    RenderSpec::install_as_default();
    l.backend = std::make_shared<OpenGLBackend_Qt>();
    ReportLibrary imported = import_report_library(l.root, photo, kBundles);
    l.folder = imported.folder;
    l.bundles = std::move(imported.bundles);
    l.error = std::move(imported.error);
    return l;
  }();
  return lib;
}

void remove_library() {
  std::error_code ignored;
  fs::remove_all(library().root, ignored);
}

void configure(NativePdfWriter& writer, const std::string& title) {
  writer.num_images_per_page = 2;
  writer.image_dpi = 150;
  writer.image_title_expr = title;
  writer.font_dir = VINDRAL_ROBOTO_DIR;
  writer.regular_font_name = "Roboto-Regular.ttf";
  writer.bold_font_name = "Roboto-Bold.ttf";
}

// One report of the library's folder; the writer stays for its image list.
// callback (not owned, may be null) hears the progress.
VNErrorPtr write_report(NativePdfWriter& writer, const std::string& title, const std::string& file,
                        PdfExportCallback* callback = nullptr) {
  Library& lib = library();
  configure(writer, title);
  writer.callback = callback;
  ExportImagesSet set;
  if (VNErrorPtr error = set.list_entities_for_export(lib.folder)) return error;
  if (VNErrorPtr error = writer.set_export_set(set, nullptr)) return error;
  return writer.write_pdf(file, lib.backend);
}

bool run_img2pdf(const std::vector<std::string>& files, const std::string& out) {
  std::vector<const char*> argv{"img2pdf", "-o", out.c_str()};
  for (const auto& f : files) argv.push_back(f.c_str());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execvp("img2pdf", const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_WarmReportAgainstImg2pdf(benchmark::State& state) {
  Library& lib = library();
  if (!lib.error.empty()) return state.SkipWithError(lib.error.c_str());
  const std::string ours = (lib.root / "warm.pdf").string(), peer = (lib.root / "peer.pdf").string();
  NativePdfWriter first;
  if (write_report(first, "{image.title}", ours)) return state.SkipWithError("the first report failed");
  std::vector<std::string> cached;
  for (const auto& image : first.get_images())
    if (image->is_picture != 0 && !image->file_path.empty()) cached.push_back(image->file_path);
  Clock::duration writing{}, floor{};
  for (auto _ : state) {
    const auto start = Clock::now();
    NativePdfWriter writer;
    const VNErrorPtr error = write_report(writer, "{image.title}", ours);
    const auto middle = Clock::now();
    const bool peer_done = run_img2pdf(cached, peer);
    const auto end = Clock::now();
    writing += middle - start;
    floor += end - middle;
    if (error || !peer_done) return state.SkipWithError(error ? "the report failed" : "img2pdf failed");
  }
  state.counters["ratio"] = ms(writing) / ms(floor);
  state.counters["floor_ms"] = ms(floor) / static_cast<double>(state.iterations());
  state.counters["limit"] = 1.5;
}

void BM_ColdReportAgainstRenders(benchmark::State& state) {
  Library& lib = library();
  if (!lib.error.empty()) return state.SkipWithError(lib.error.c_str());
  const std::string ours = (lib.root / "cold.pdf").string();
  NativePdfWriter sizing;
  configure(sizing, "{image.title}");
  ImageExportSpec spec;
  spec.mime_type = "image/jpeg";
  spec.image_fit_mode = static_cast<int32_t>(ImageFitMode::Fit);
  spec.canvas_size_mode = static_cast<int32_t>(CanvasSizeMode::CustomFitExpand);
  spec.custom_canvas_width = sizing.get_render_size();
  spec.custom_canvas_height = spec.custom_canvas_width;
  spec.image_quality = sizing.image_render.image_quality;
  const auto report = [&] {
    NativePdfWriter writer;
    return write_report(writer, "{image.title}", ours);
  };
  const auto renders = [&] {
    for (const auto& bundle : lib.bundles) {
      ExportRenderJob job;
      if (!job.prepare(bundle, spec).ok() || !job.render(lib.backend, false, nullptr).ok()) return false;
    }
    return true;
  };
  Clock::duration writing{}, floor{};
  bool report_first = true;
  for (auto _ : state) {
    // The renders alone store nothing, so the caches stay empty for the report.
    for (const auto& bundle : lib.bundles) bundle->delete_cached_export_renders();
    // Each half takes most of a minute: the order turns every iteration, so
    // that a machine growing busier or quieter weighs on both alike.
    VNErrorPtr error;
    bool rendered = true;
    auto start = Clock::now();
    if (report_first)
      error = report();
    else
      rendered = renders();
    const Clock::duration first = Clock::now() - start;
    start = Clock::now();
    if (report_first)
      rendered = renders();
    else
      error = report();
    const Clock::duration second = Clock::now() - start;
    writing += report_first ? first : second;
    floor += report_first ? second : first;
    report_first = !report_first;
    if (error || !rendered) return state.SkipWithError(error ? "the report failed" : "a render failed");
  }
  state.counters["ratio"] = ms(writing) / ms(floor);
  state.counters["floor_ms"] = ms(floor) / static_cast<double>(state.iterations());
  state.counters["limit"] = 1.15;
}

void BM_ExifTitleAgainstPlainTitle(benchmark::State& state) {
  Library& lib = library();
  if (!lib.error.empty()) return state.SkipWithError(lib.error.c_str());
  const std::string file = (lib.root / "titles.pdf").string();
  NativePdfWriter warm_up;
  if (write_report(warm_up, "{image.title}", file)) return state.SkipWithError("the first report failed");
  Clock::duration exif{}, plain{};
  for (auto _ : state) {
    const auto start = Clock::now();
    NativePdfWriter with_exif;
    const VNErrorPtr a = write_report(with_exif, "{image.exif.make} {image.exif.model}", file);
    const auto middle = Clock::now();
    NativePdfWriter with_title;
    const VNErrorPtr b = write_report(with_title, "{image.title}", file);
    const auto end = Clock::now();
    exif += middle - start;
    plain += end - middle;
    if (a || b) return state.SkipWithError("a report failed");
  }
  state.counters["ratio"] = ms(exif) / ms(plain);
  state.counters["floor_ms"] = ms(plain) / static_cast<double>(state.iterations());
  state.counters["limit"] = 1.3;
}

void BM_WarmReportThroughProgressWindow(benchmark::State& state) {
  Library& lib = library();
  if (!lib.error.empty()) return state.SkipWithError(lib.error.c_str());
  const std::string file = (lib.root / "window.pdf").string();
  NativePdfWriter warm_up;
  if (write_report(warm_up, "{image.title}", file)) return state.SkipWithError("the first report failed");
  const auto through_window = [&] {
    ExportRun run(nullptr, "pdf");
    PdfExportProgress progress(run, kBundles);
    progress.start();
    NativePdfWriter writer;
    const VNErrorPtr error = write_report(writer, "{image.title}", file, &progress);
    run.close_progress();
    return error;
  };
  const auto alone = [&] {
    NativePdfWriter writer;
    return write_report(writer, "{image.title}", file);
  };
  Clock::duration window{}, floor{};
  bool window_first = true;
  for (auto _ : state) {
    auto start = Clock::now();
    const VNErrorPtr a = window_first ? through_window() : alone();
    const Clock::duration first = Clock::now() - start;
    start = Clock::now();
    const VNErrorPtr b = window_first ? alone() : through_window();
    const Clock::duration second = Clock::now() - start;
    window += window_first ? first : second;
    floor += window_first ? second : first;
    window_first = !window_first;
    if (a || b) return state.SkipWithError("a report failed");
  }
  state.counters["ratio"] = ms(window) / ms(floor);
  state.counters["floor_ms"] = ms(floor) / static_cast<double>(state.iterations());
  state.counters["extra_ms"] = (ms(window) - ms(floor)) / static_cast<double>(state.iterations());
}

void BM_WarmReportMemory(benchmark::State& state) {
  Library& lib = library();
  if (!lib.error.empty()) return state.SkipWithError(lib.error.c_str());
  const std::string file = (lib.root / "memory.pdf").string();
  NativePdfWriter warm_up;
  if (write_report(warm_up, "{image.title}", file)) return state.SkipWithError("the first report failed");
  double extra_kb = 0, peak_kb = 0;
  for (auto _ : state) {
    reset_peak();
    const double before = status_kb("VmRSS");
    NativePdfWriter writer;
    if (write_report(writer, "{image.title}", file)) return state.SkipWithError("the report failed");
    peak_kb = std::max(peak_kb, status_kb("VmHWM"));
    extra_kb = std::max(extra_kb, status_kb("VmHWM") - before);
  }
  const double pdf_kb = static_cast<double>(fs::file_size(file)) / 1024.0;
  state.counters["ratio"] = extra_kb / pdf_kb;
  state.counters["peak_extra_mb"] = extra_kb / 1024.0;
  state.counters["peak_mb"] = peak_kb / 1024.0;
  state.counters["pdf_mb"] = pdf_kb / 1024.0;
}

}  // namespace

BENCHMARK(BM_WarmReportAgainstImg2pdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ColdReportAgainstRenders)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ExifTitleAgainstPlainTitle)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WarmReportThroughProgressWindow)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();
BENCHMARK(BM_WarmReportMemory)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

int main(int argc, char** argv) {
  // The progress window of the export is a widget.
  const int result = run_gl_benchmarks<QApplication>(argc, argv, "bench_pdf_report");
  remove_library();
  return result;
}
