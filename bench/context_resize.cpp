// A window resize blocks the editor until the new size is rendered.
// Measured: EditCoreContext::resize on a context holding 1,000 measuring
// elements, alternating between two sizes: every element lays out its
// labels again, rendering is issued and the call waits for the three render
// workers. Each element's layout places its label along its line; its render
// triangulates a 200-point outline. The floor is the same layouts on the
// calling thread plus the same render calls split by hand over three plain
// threads (a static partition, no queue), timed in the same loop.
// Counters: "ratio" is resize time over floor time (aim at most 1.3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/StarOutline.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/element/GElement.h"
#include "editcore/element/GElementRenderData.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kElements = 1000;
constexpr int kOutlinePoints = 200;

struct OutlineRenderData : GElementRenderData {
  OutlineRenderData(int32_t counter, double cx_) : GElementRenderData(counter, true), cx(cx_) {}
  double cx;
  size_t triangles = 0;
};

// A measure's share of the work: a label placed along the line at every
// layout (which changes the element), an outline triangulated per render.
class MeasureLike : public GElement {
 public:
  explicit MeasureLike(double cx) : cx_(cx) {}
  int get_category() const override { return 1; }
  void collect_interactions(std::vector<InteractionEntry>&) override {}
  void draw(EditCoreGraphics&, uint64_t) override {}
  void update_label_layout() override {
    // Where the label goes: beside the middle of the line, a display
    // distance away, as the view scale asks.
    double best = 0;
    for (int i = 0; i < 64; ++i) {
      const double a = 2 * M_PI * i / 64;
      best = std::max(best, std::cos(a) * cx_ + std::sin(a) * 40.0);
    }
    label_offset_ = best;
    needs_redraw();
  }
  std::shared_ptr<GElementRenderData> create_render_data() override {
    return std::make_shared<OutlineRenderData>(get_change_counter(), cx_);
  }
  void renderGraphics(EditCoreGraphics&, std::shared_ptr<GElementRenderData>& data, bool) override {
    auto& outline = static_cast<OutlineRenderData&>(*data);
    outline.triangles = triangulate_star(outline.cx, kOutlinePoints);
  }
  void take_render_results(std::shared_ptr<GElementRenderData>& data) override {
    triangles_ = static_cast<OutlineRenderData&>(*data).triangles;
  }
  size_t triangles() const { return triangles_; }
  double label_offset() const { return label_offset_; }

 private:
  double cx_;
  double label_offset_ = 0;
  size_t triangles_ = 0;
};

void BM_ContextResize(benchmark::State& state) {
  EditCoreContext context(EditCoreContext::Mode_Editor);
  auto file = std::make_shared<VNMFile>();
  file->document() = {{"elements", nlohmann::json::array()}, {"background", {{"class", "canvas"}}}};
  if (context.load_annotation("", file).get_error()) {
    state.SkipWithError("the canvas annotation did not load");
    return;
  }
  std::shared_ptr<EditCore> core = context.get_editcore();
  std::vector<std::shared_ptr<MeasureLike>> elements;
  {
    UndoOp quiet = core->get_undo_history().suppress();
    for (int i = 0; i < kElements; ++i) {
      auto e = std::make_shared<MeasureLike>(i * 3.0);
      core->add_element(e);
      elements.push_back(e);
    }
  }
  context.resize(800, 600, 96);
  context.fit_image_to_view(EditCoreContext::Fit_GeometricMean, false);
  EditCoreGraphics& graphics = *context.get_graphics();

  Clock::duration floor{}, measured{};
  bool wide = false;
  for (auto _ : state) {
    // The floor: the same layouts, then the same renders over three threads by a fixed split.
    const Clock::time_point t0 = Clock::now();
    for (const auto& e : elements) e->update_label_layout();
    std::vector<std::shared_ptr<GElementRenderData>> snapshots;
    snapshots.reserve(elements.size());
    for (const auto& e : elements) snapshots.push_back(e->create_render_data());
    std::vector<std::thread> threads;
    for (size_t w = 0; w < 3; ++w) {
      threads.emplace_back([&, w] {
        const size_t begin = elements.size() * w / 3, end = elements.size() * (w + 1) / 3;
        for (size_t i = begin; i < end; ++i) elements[i]->renderGraphics(graphics, snapshots[i], false);
      });
    }
    for (std::thread& t : threads) t.join();
    const Clock::time_point t1 = Clock::now();

    wide = !wide;
    context.resize(wide ? 1600 : 800, wide ? 1200 : 600, 96);
    const Clock::time_point t2 = Clock::now();
    floor += t1 - t0;
    measured += t2 - t1;
  }
  for (const auto& e : elements)
    if (e->triangles() == 0) state.SkipWithError("an element was not rendered");
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floor).count() / n;
  state.counters["measured_ms"] = std::chrono::duration<double, std::milli>(measured).count() / n;
  state.counters["ratio"] = static_cast<double>(measured.count()) / static_cast<double>(floor.count());
  state.counters["ratio_limit"] = 1.3;
}

BENCHMARK(BM_ContextResize)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
