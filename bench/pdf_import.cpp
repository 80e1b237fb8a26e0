// Importing 20 A4 pages of a PDF at 300 dpi through the per-page step of the
// PDF import into a new library folder, beside its floor in the same run:
// the same pages rendered by PdfReader_Poppler::render_page at the same size
// and encoded by the JPEG writer alone (no bundle, no file). Wall time.
// Counters: "ratio" (ours / floor, aim <= 1.3), "floor_ms" per page, and
// the peak resident growth of each in MB ("peak_mb", "floor_peak_mb"),
// measured from a high-water mark reset through /proc/self/clear_refs just
// before; the import holds one page bitmap at a time, so both stay near one
// page's 35 MB.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "base/core/Path.h"
#include "base/files/Directory.h"
#include "base/files/FilenameUtils.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/pdf/PdfPageImport.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "media/image/ImageWriter.h"
#include "media/pdf/PdfPixelSize.h"
#include "media/pdf/PdfReader_Poppler.h"
#include "media/support/TestPdfs.h"
#include "bench/support/ResidentMemory.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPages = 20;
constexpr int32_t kDpi = 300;

std::string g_root;

// The PDF, written once per run into a temporary directory (removed at exit).
const Path& fixture_root() {
  static const Path root = [] {
    const Path r = create_temporary_directory("vindral-bench-pdf");
    std::vector<TestPdfPage> pages;
    const TestPdfContent colours[] = {TestPdfContent::Red, TestPdfContent::Green, TestPdfContent::Blue};
    for (int i = 0; i < kPages; ++i) pages.push_back({kA4Width, kA4Height, colours[i % 3]});
    if (!write_test_pdf((r / "pages.pdf").to_string(), pages)) std::abort();
    g_root = r.to_string();
    std::atexit([] { delete_directory_recursive(Path(g_root), true).get_error(); });
    return r;
  }();
  return root;
}

// Sets the peak resident size back to the current one; the current size.
double reset_peak_from_here() {
  reset_peak();
  return status_kb("VmRSS");
}

// The floor: every page rendered and encoded, nothing kept.
bool render_and_encode(PdfReader_Poppler& reader) {
  std::shared_ptr<ImageWriter> writer = ImageWriter::create_for_mime_type("image/jpeg");
  for (int p = 0; p < kPages; ++p) {
    if (!reader.load_page(p).ok()) return false;
    auto size = pdf_page_pixel_size_for_dpi(reader, kDpi);
    if (!size.ok()) return false;
    auto bitmap = reader.render_page(size.value().width, size.value().height, 0, 0, size.value().width,
                                     size.value().height, false);
    if (!bitmap.ok() || writer->write(bitmap.value(), nullptr).empty()) return false;
  }
  return true;
}

void BM_PdfImportAgainstRenderAndEncode(benchmark::State& state) {
  const Path& root = fixture_root();
  TranslationPool* pool = TranslationPool::create_instance();
  register_core_texts(*pool);
  PdfReader_Poppler reader;
  if (!reader.load_document(root / "pages.pdf").ok()) {
    state.SkipWithError("the PDF cannot be read");
    return;
  }
  PdfPageImportSettings settings;
  settings.dpi = kDpi;
  settings.calibrate = true;
  settings.file_name = "pages.pdf";
  const Path folder_path = root / "Imported";
  Clock::duration importing{}, floor{};
  double peak_kb = 0, floor_peak_kb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto folder = ProjectFolder::create(folder_path, "Imported");
    state.ResumeTiming();
    if (!folder.ok()) {
      state.SkipWithError("the folder cannot be made");
      break;
    }
    double before = reset_peak_from_here();
    const auto start = Clock::now();
    int failed = 0;
    for (int p = 0; p < kPages; ++p)
      if (!import_pdf_page(reader, p, settings, folder.value()).ok()) ++failed;
    const auto middle = Clock::now();
    peak_kb = std::max(peak_kb, status_kb("VmHWM") - before);
    before = reset_peak_from_here();
    const auto floor_start = Clock::now();
    const bool rendered = render_and_encode(reader);
    const auto end = Clock::now();
    floor_peak_kb = std::max(floor_peak_kb, status_kb("VmHWM") - before);
    importing += middle - start;
    floor += end - floor_start;
    state.PauseTiming();
    DataCache::get_instance().remove_subtree(folder_path);
    delete_directory_recursive(folder_path, true).get_error();
    state.ResumeTiming();
    if (failed || !rendered) {
      state.SkipWithError(failed ? "a page failed to import" : "the floor failed");
      break;
    }
  }
  if (floor.count() > 0) state.counters["ratio"] = double(importing.count()) / double(floor.count());
  state.counters["floor_ms"] =
      std::chrono::duration<double, std::milli>(floor).count() / double(state.iterations()) / kPages;
  state.counters["peak_mb"] = peak_kb / 1024;
  state.counters["floor_peak_mb"] = floor_peak_kb / 1024;
  TranslationPool::destroy_instance();
}
BENCHMARK(BM_PdfImportAgainstRenderAndEncode)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Qt's PDF writer makes the fixture; no window is shown.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
