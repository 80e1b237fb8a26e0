// One pointer move of a rectangle reference's corner on a photographed sheet
// with 300 measures attached: the rectangle computes its plane, places its
// labels and tells the document once, which re-measures every attached
// measure. The floor is the same 300 measures re-measured by calling their
// on_reference_changed directly, with the moved plane already in place,
// timed in the same loop. Counter "ratio" is move time over floor time; aim
// at most 1.2.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/CpuTime.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/undo/UndoOp.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/DimensionValueOf.h"

namespace {

constexpr int kMeasures = 300;

// A sheet of 210 x 297 mm photographed in perspective: plane to image.
GPoint sheet_to_image(long double x, long double y) {
  static constexpr long double H[9] = {1.6L, 0.25L, 120.0L, -0.18L, 1.3L, 90.0L, 0.0009L, 0.0006L, 1.0L};
  const long double w = H[6] * x + H[7] * y + H[8];
  return GPoint(static_cast<double>((H[0] * x + H[1] * y + H[2]) / w),
                static_cast<double>((H[3] * x + H[4] * y + H[5]) / w));
}

DimensionValue mm(double v) { return defined_value_of(UnitClass::Length, v); }

struct Scene {
  std::shared_ptr<EditCore> core = std::make_shared<EditCore>();
  std::shared_ptr<GRectRef> rect = std::make_shared<GRectRef>();
  std::vector<std::shared_ptr<GMeasure>> measures;
  int32_t rect_id = 0;
  std::array<GPoint, 4> corners{};

  Scene() {
    rect_id = core->add_element(rect);
    corners = {sheet_to_image(0, 0), sheet_to_image(210, 0), sheet_to_image(210, 297), sheet_to_image(0, 297)};
    for (int i = 0; i < 4; ++i) rect->set_point(i, corners[static_cast<size_t>(i)]);
    rect->get_dimension(0)->set_value(mm(210));
    rect->get_dimension(1)->set_value(mm(297));
    for (int i = 0; i < kMeasures; ++i) {
      const double t = i * 0.618034;
      const GPoint a = sheet_to_image(105 + 90 * std::cos(t), 148 + 130 * std::sin(t));
      const GPoint b = sheet_to_image(105 + 90 * std::cos(t + 2.1), 148 + 130 * std::sin(t + 2.1));
      auto m = std::make_shared<GMeasure>();
      m->set_end_points(a.x, a.y, b.x, b.y);
      core->add_element(m);
      core->attach_to_reference(m, rect_id);
      measures.push_back(m);
    }
  }
};

void BM_CornerMove(benchmark::State& state) {
  Scene scene;
  if (!scene.rect->is_valid()) {
    state.SkipWithError("the rectangle is not a valid reference");
    return;
  }
  // A drag holds its undo step open from the press to the release.
  UndoOp drag = scene.core->begin_undo_step("bench:drag", true, nullptr);
  double floor = 0, measured = 0;
  int i = 0;
  for (auto _ : state) {
    const GPoint p = scene.corners[0] + GPoint(0.25 * (i % 40), 0.15 * (i % 40));
    ++i;
    const double t0 = thread_seconds();
    scene.rect->set_point(0, p);
    const double t1 = thread_seconds();
    for (const auto& m : scene.measures) m->on_reference_changed(scene.rect_id);
    const double t2 = thread_seconds();
    measured += t1 - t0;
    floor += t2 - t1;
  }
  drag.set_changed(false);
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_us"] = floor * 1e6 / n;
  state.counters["measured_us"] = measured * 1e6 / n;
  state.counters["ratio"] = measured / floor;
  state.counters["ratio_limit"] = 1.2;
  const DimensionValue v = scene.measures[0]->get_dimension(0)->get_value();
  if (v.undefined || !std::isfinite(v.value)) state.SkipWithError("the measures measure nothing");
}

}  // namespace

BENCHMARK(BM_CornerMove)->Unit(benchmark::kMicrosecond);
