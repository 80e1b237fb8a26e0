// Users wait for changed elements to appear. Measured: 1,000 elements are
// marked changed (not timed), then EditCore::issueRendering until
// EditCore::wait_until_render_queue_empty returns, on the EditCore's three
// render workers. Each element's render triangulates a 200-point star. The
// floor is the same renderGraphics calls split by hand over three plain
// threads (a static partition, no queue), timed in the same loop.
// Counters: "ratio" is render time over floor time (aim at most 1/0.9 on a
// machine with three or more cores), "throughput_ratio" its inverse (aim at
// least 0.9).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "bench/support/NullGraphics.h"
#include "bench/support/StarOutline.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/element/GElementRenderData.h"
#include "editcore/graphics/ClipperDrawData.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kElements = 1000;
constexpr int kStarPoints = 200;

struct StarRenderData : GElementRenderData {
  StarRenderData(int32_t counter, double cx_) : GElementRenderData(counter, true), cx(cx_) {}
  double cx;
  size_t triangles = 0;
};

// An element whose render triangulates a star at its own place.
class StarElement : public GElement {
 public:
  explicit StarElement(double cx) : cx_(cx) {}
  int get_category() const override { return 1; }
  void collect_interactions(std::vector<InteractionEntry>&) override {}
  void draw(EditCoreGraphics&, uint64_t) override {}
  std::shared_ptr<GElementRenderData> create_render_data() override {
    return std::make_shared<StarRenderData>(get_change_counter(), cx_);
  }
  void renderGraphics(EditCoreGraphics&, std::shared_ptr<GElementRenderData>& data, bool) override {
    auto& star = static_cast<StarRenderData&>(*data);
    star.triangles = triangulate_star(star.cx, kStarPoints);
  }
  void take_render_results(std::shared_ptr<GElementRenderData>& data) override {
    triangles_ = static_cast<StarRenderData&>(*data).triangles;
  }
  size_t triangles() const { return triangles_; }

 private:
  double cx_;
  size_t triangles_ = 0;
};

void BM_RenderWorkers(benchmark::State& state) {
  auto core = std::make_shared<EditCore>();
  auto graphics = std::make_shared<NullGraphics>();
  core->set_graphics(graphics);
  std::vector<std::shared_ptr<StarElement>> elements;
  {
    UndoOp quiet = core->get_undo_history().suppress();
    for (int i = 0; i < kElements; ++i) {
      auto e = std::make_shared<StarElement>(i * 3.0);
      core->add_element(e);
      elements.push_back(e);
    }
  }
  core->start_render_threads();
  core->issueRendering();
  core->wait_until_render_queue_empty();

  Clock::duration floor{}, measured{};
  for (auto _ : state) {
    // The floor: the same renders over three threads by a fixed split.
    std::vector<std::shared_ptr<GElementRenderData>> snapshots;
    snapshots.reserve(elements.size());
    for (const auto& e : elements) snapshots.push_back(e->create_render_data());
    const Clock::time_point t0 = Clock::now();
    std::vector<std::thread> threads;
    for (size_t w = 0; w < 3; ++w) {
      threads.emplace_back([&, w] {
        const size_t begin = elements.size() * w / 3, end = elements.size() * (w + 1) / 3;
        for (size_t i = begin; i < end; ++i) elements[i]->renderGraphics(*graphics, snapshots[i], false);
      });
    }
    for (std::thread& t : threads) t.join();
    const Clock::time_point t1 = Clock::now();

    for (const auto& e : elements) e->needs_redraw();
    const Clock::time_point t2 = Clock::now();
    core->issueRendering();
    core->wait_until_render_queue_empty();
    const Clock::time_point t3 = Clock::now();
    floor += t1 - t0;
    measured += t3 - t2;
  }
  for (const auto& e : elements)
    if (e->triangles() == 0) state.SkipWithError("an element was not rendered");
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floor).count() / n;
  state.counters["measured_ms"] = std::chrono::duration<double, std::milli>(measured).count() / n;
  state.counters["ratio"] = static_cast<double>(measured.count()) / static_cast<double>(floor.count());
  state.counters["ratio_limit"] = 1 / 0.9;
  state.counters["throughput_ratio"] = static_cast<double>(floor.count()) / static_cast<double>(measured.count());
}

BENCHMARK(BM_RenderWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
