// A tap must feel immediate on a big document. Measured: one tap (touch-down
// and touch-up through EditCore, with every collection, dispatch and
// arbitration they run) on a document of 10,000 elements, each offering a
// tap along its outline and a tap on its label and answering the activation
// distance as a length measure does. The floor is one plain loop computing
// distance_point_to_segment from the tap point to the same 10,000 segments,
// timed in the same loop. "ratio" is tap time over floor time; the aim is
// at most 10.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/support/NullGraphics.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/interaction/Interaction_ActivateAlongPolygon.h"
#include "editcore/interaction/Interaction_EditText.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kElements = 10000;
constexpr double kLineWidth = 2.0;

// A segment with its outline tap and the edit tap of one label beside it.
class TapElement : public GElement {
 public:
  TapElement(const GPoint& p0, const GPoint& p1) : p0_(p0), p1_(p1) {
    outline_.element = this;
    outline_.closed = false;
    edit_.set_label(this, 0);
    edit_.set_capsule(3, GPoint(p0.x, p0.y + 20), GPoint(p1.x, p1.y + 20));
  }
  int get_category() const override { return 1; }
  void collect_interactions(std::vector<InteractionEntry>& entries) override {
    entries.emplace_back(static_cast<Interaction*>(&outline_));
    entries.emplace_back(static_cast<Interaction*>(&edit_));
  }
  void draw(EditCoreGraphics&, uint64_t) override {}
  int get_num_points() const override { return 2; }
  GPoint get_point(int index) const override { return index == 0 ? p0_ : p1_; }
  ActivationDistance get_activation_distance(int32_t, const GPoint& touch) const override {
    ActivationDistance d;
    d.priority = 2;
    d.distance = std::max(0.0, distance_point_to_segment(touch, p0_, p1_) - kLineWidth);
    return d;
  }

 private:
  GPoint p0_, p1_;
  Interaction_ActivateAlongPolygon outline_;
  Interaction_EditText edit_;
};

// A view of 1000 x 800 pixels at 10 pixels per millimetre, one pixel per
// image unit: 3 display millimetres are 30 units.
class ViewGraphics : public NullGraphics {
 public:
  ViewGraphics() {
    set_view_size(1000, 800, 0, 0);
    set_dots_per_mm(10);
    setDisplayTransform_NoInteraction(AffineTransform());
  }
};

// 100 x 100 segments of 50 units, 100 units apart, around the origin.
std::vector<std::pair<GPoint, GPoint>> segments() {
  std::vector<std::pair<GPoint, GPoint>> out;
  out.reserve(kElements);
  for (int i = 0; i < kElements; ++i) {
    const GPoint p0((i % 100 - 50) * 100.0, (i / 100 - 50) * 100.0);
    out.emplace_back(p0, GPoint(p0.x + 50, p0.y));
  }
  return out;
}

void BM_Tap(benchmark::State& state) {
  const auto list = segments();
  auto graphics = std::make_shared<ViewGraphics>();
  auto core = std::make_shared<EditCore>();
  core->set_graphics(graphics);
  {
    UndoOp quiet = core->get_undo_history().suppress();
    for (const auto& s : list) core->add_element(std::make_shared<TapElement>(s.first, s.second));
  }
  const GPoint tap(10, 1);  // on the segment (0, 0)-(50, 0)
  Touch touch;
  touch.image_position = tap;
  touch.graphics = graphics.get();
  Clock::duration floor{}, measured{};
  int32_t id = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    double nearest = 1e300;
    for (const auto& s : list) nearest = std::min(nearest, distance_point_to_segment(tap, s.first, s.second));
    benchmark::DoNotOptimize(nearest);
    const Clock::time_point t1 = Clock::now();
    touch.id = ++id;
    touch.time = id;
    core->touchDown(graphics.get(), touch);
    touch.time += 0.05;
    core->touchUp(graphics.get(), touch);
    const Clock::time_point t2 = Clock::now();
    floor += t1 - t0;
    measured += t2 - t1;
  }
  if (!core->get_active_element()) state.SkipWithError("the tap activated nothing");
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_us"] = std::chrono::duration<double, std::micro>(floor).count() / n;
  state.counters["measured_us"] = std::chrono::duration<double, std::micro>(measured).count() / n;
  state.counters["ratio"] = static_cast<double>(measured.count()) / static_cast<double>(floor.count());
  state.counters["ratio_limit"] = 10;
}
BENCHMARK(BM_Tap)->Unit(benchmark::kMicrosecond);

}  // namespace
