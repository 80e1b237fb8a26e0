// Printing a 20-page A4 report into a PDF file at 300 dpi (print_pdf_file),
// beside its floor measured in the same run: the same 20 pages rendered at
// the same pixel size with PdfReader_Poppler::render_page alone.
// Aim: ratio (ours / floor) at most 1.5. The peak resident memory of both is
// reported (the high-water mark is reset through /proc/self/clear_refs before
// each): the print may add about one page bitmap and the document, never a
// page bitmap per page.
//
// Needs no display: Qt's offscreen platform is chosen unless one is set.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "base/core/Path.h"
#include "desktop/fileio/PrintImages.h"
#include "media/image/BitmapImage.h"
#include "media/pdf/PdfReader_Poppler.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPages = 20;

fs::path scratch() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("vindral-bench-print-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The report: A4 pages of coloured blocks and a line of text each.
std::string report() {
  static const std::string path = [] {
    const std::string p = (scratch() / "report.pdf").string();
    QPdfWriter writer(QString::fromStdString(p));
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (int page = 0; page < kPages; ++page) {
      if (page) writer.newPage();
      for (int y = 0; y < 842; y += 60)
        for (int x = 0; x < 595; x += 60)
          painter.fillRect(x, y, 50, 50, QColor((x + page * 13) % 256, (y * 3) % 256, (page * 40) % 256));
      painter.drawText(40, 40, QString("Page %1").arg(page + 1));
    }
    painter.end();
    return p;
  }();
  return path;
}

void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double peak_mb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// The sheet's pixel size at 300 dpi, as the print sees it.
QSize sheet_pixels() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setFullPage(true);
  printer.setResolution(300);
  return printer.pageLayout().paintRectPixels(300).size();
}

double render_floor(const QSize& size) {
  PdfReader_Poppler reader;
  if (!reader.load_document(Path(report())).ok()) return -1;
  const auto start = std::chrono::steady_clock::now();
  for (int page = 0; page < kPages; ++page) {
    if (!reader.load_page(page).ok()) return -1;
    auto bitmap = reader.render_page(size.width(), size.height(), 0, 0, size.width(), size.height(), true);
    if (!bitmap.ok()) return -1;
    benchmark::DoNotOptimize(bitmap.value()->data);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double print_run() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString((scratch() / "printed.pdf").string()));
  printer.setPageSize(QPageSize(QPageSize::A4));
  const auto start = std::chrono::steady_clock::now();
  if (!print_pdf_file(printer, report()).ok()) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PrintAgainstRenderOnly(benchmark::State& state) {
  const QSize size = sheet_pixels();
  (void)report();
  double floor_total = 0, print_total = 0, floor_peak = 0, print_peak = 0;
  for (auto _ : state) {
    reset_peak();
    const double floor = render_floor(size);
    floor_peak = std::max(floor_peak, peak_mb());
    reset_peak();
    const double print = print_run();
    print_peak = std::max(print_peak, peak_mb());
    if (floor < 0 || print < 0) {
      state.SkipWithError("the report could not be read or printed");
      return;
    }
    floor_total += floor;
    print_total += print;
    state.SetIterationTime(print);
  }
  state.counters["floor_s"] = floor_total / static_cast<double>(state.iterations());
  state.counters["ratio"] = print_total / floor_total;
  state.counters["floor_peak_mb"] = floor_peak;
  state.counters["print_peak_mb"] = print_peak;
  state.counters["page_bitmap_mb"] = size.width() * size.height() * 4.0 / (1024 * 1024);
}
BENCHMARK(BM_PrintAgainstRenderOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(scratch());
  return 0;
}
