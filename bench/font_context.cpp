// A new editing context's fonts: provide_fonts into a new manager plus the
// first measuring of a short label, against reading the four font resources
// alone: at most 2 times (counter "ratio" beside "limit"). Every editor
// window and render task pays this. BM_ResidentMemoryPerContext reports the
// resident memory and the heap that each further context adds, in MB; the
// font bytes themselves are read once per process and shared.
#include <benchmark/benchmark.h>

#include <QFile>

#include <malloc.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

#include "desktop/graphics/FontProvider_Qt.h"
#include "editcore/graphics/text/FontSink.h"
#include "editcore/graphics/text/GLFontManager.h"

namespace {

class ManagerSink : public FontSink {
 public:
  explicit ManagerSink(GLFontManager& manager) : manager_(manager) {}
  int32_t add_font(const SharedFontBytes& bytes, int face_index) override {
    return manager_.add_shared_font(bytes, {}, face_index);
  }

 private:
  GLFontManager& manager_;
};

FontProvider_Qt& provider() {
  static FontProvider_Qt p;
  return p;
}

std::unique_ptr<GLFontManager> new_context() {
  auto manager = std::make_unique<GLFontManager>(nullptr);
  manager->setReservedA(10);
  ManagerSink sink(*manager);
  provider().provide_fonts(sink);
  TextStyle style;
  style.size = 12;
  benchmark::DoNotOptimize(manager->getBoundingBox(nullptr, "12.57 m", style));
  return manager;
}

void read_resources() {
  for (const auto& r : FontProvider_Qt::editor_fonts()) {
    QFile file(QString::fromStdString(r.path));
    file.open(QIODevice::ReadOnly);
    QByteArray bytes = file.readAll();
    benchmark::DoNotOptimize(bytes.data());
  }
}

double resident_mb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

void BM_NewContextAgainstReading(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  new_context();  // the process's one reading of the resources
  Clock::duration ours{}, floor{};
  for (auto _ : state) {
    const auto start = Clock::now();
    new_context();
    const auto middle = Clock::now();
    read_resources();
    ours += middle - start;
    floor += Clock::now() - middle;
  }
  if (floor.count() > 0) state.counters["ratio"] = static_cast<double>(ours.count()) / floor.count();
  state.counters["limit"] = 2.0;
}

void BM_NewContext(benchmark::State& state) {
  new_context();
  for (auto _ : state) new_context();
}

void BM_ReadResources(benchmark::State& state) {
  for (auto _ : state) read_resources();
}

void BM_ResidentMemoryPerContext(benchmark::State& state) {
  constexpr int kContexts = 20;
  new_context();
  double per_context = 0.0, heap_per_context = 0.0;
  for (auto _ : state) {
    std::vector<std::unique_ptr<GLFontManager>> contexts;
    const double before = resident_mb();
    const size_t heap_before = mallinfo2().uordblks;
    for (int i = 0; i < kContexts; ++i) contexts.push_back(new_context());
    per_context = (resident_mb() - before) / kContexts;
    heap_per_context = (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heap_before)) / kContexts / 1e6;
  }
  // Resident growth can hide in memory the allocator already holds; the heap
  // in use per context is the steadier figure.
  state.counters["rss_per_context_MB"] = per_context;
  state.counters["heap_per_context_MB"] = heap_per_context;
}

}  // namespace

BENCHMARK(BM_NewContextAgainstReading)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewContext)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadResources)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResidentMemoryPerContext)->Unit(benchmark::kMillisecond)->Iterations(1);
