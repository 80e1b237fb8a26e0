// A changed measure is turned into polygons on a render worker: its dashes,
// its two caps and their union. Measured: GMeasure::renderGraphics of 1,000
// dashed measures with arrow caps (the label hidden, so that only the line
// counts), from snapshots taken beforehand. The floor is the bare Clipper
// union of the same dash and cap polygons, built beforehand, timed in the
// same loop. Counter "ratio": render time over floor time; aim at most 1.5.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <clipper.hpp>

#include "bench/support/NullGraphics.h"
#include "bench/support/CpuTime.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/style/LineCap_Arrow.h"
#include "editcore/style/StandardLinePatterns.h"
#include "editcore/undo/UndoOp.h"

namespace {

constexpr int kMeasures = 1000;

// Draw data that keeps the paths it is given and triangulates nothing.
class KeptPaths : public ClipperDrawData {
 public:
  void draw() override {}
  void drawLayer(int32_t) override {}
  void setLayerColor(int32_t, uint32_t) override {}
  void setPolygons(const ClipperLib::Paths& p, int32_t, const std::string&) override { paths = p; }
  void setPolygonsWithBorder(const ClipperLib::Paths& p, int32_t, int32_t, const std::string&, int32_t,
                             double) override {
    paths = p;
  }
  // As the GL draw data, which makes the label only for a report.
  void setPolygonsWithBorderNamedBy(const ClipperLib::Paths& p, int32_t, int32_t,
                                    const std::function<std::string()>&, int32_t, double) override {
    paths = p;
  }
  void addLineSegment(int32_t, const GPoint&, const GPoint&, double) override {}
  void transformAll(const AffineTransform&) override {}
  void transformLayer(const AffineTransform&, int32_t) override {}
  ClipperLib::Paths paths;
};

// Graphics whose polygon draw data keeps the paths it is given.
class PathGraphics : public NullGraphics {
 public:
  std::shared_ptr<ClipperDrawData> createPolygonDrawData() override { return std::make_shared<KeptPaths>(); }
};

ClipperLib::Path to_path(const std::vector<GPoint>& points) {
  ClipperLib::Path p(points.size());
  for (size_t i = 0; i < points.size(); ++i) ClipperDrawData::to_clipper(points[i], p[i]);
  return p;
}

void BM_RenderMeasures(benchmark::State& state) {
  auto core = std::make_shared<EditCore>();
  const LinePattern dashed = getStandardLinePattern(1);
  std::vector<std::shared_ptr<GMeasure>> measures;
  std::vector<std::pair<ClipperLib::Paths, ClipperLib::Paths>> floor_input;
  // Made without undo steps: a whole-document snapshot for each of the 3,000
  // setters would leave the allocator so fragmented (gigabytes freed behind
  // the timed loops, on the snapshot reaper's thread) that both loops
  // measured its state instead of the render.
  UndoOp quiet = core->get_undo_history().suppress();
  for (int i = 0; i < kMeasures; ++i) {
    auto m = std::make_shared<GMeasure>();
    core->add_element(m);
    m->set_end_points(10 + (i % 40) * 25.0, 10 + (i / 40) * 20.0, 310 + (i % 40) * 25.0, 60 + (i / 40) * 20.0);
    m->set_line_pattern(dashed);
    m->set_label_hidden(true);
    measures.push_back(m);
    // The same polygons as the render makes them.
    const GPoint a = m->get_point(0), b = m->get_point(1);
    const double w = m->get_line_width();
    const GVector u = (b - a) * (1.0 / std::hypot(b.x - a.x, b.y - a.y));
    const double c = LineCap_Arrow().tip_length(w);
    const double tip = std::hypot(b.x - a.x, b.y - a.y) / 2 - 2;
    ClipperLib::Paths dashes = LinePattern::apply({a + 0.95 * c * u, b - 0.95 * c * u}, dashed, false, false, w);
    std::vector<GPoint> cap0, cap1;
    LineCap_Arrow().append_geometry(cap0, a, -u, w, tip);
    LineCap_Arrow().append_geometry(cap1, b, u, w, tip);
    floor_input.push_back({dashes, {to_path(cap0), to_path(cap1)}});
  }
  quiet.close();
  PathGraphics graphics;
  double floor = 0, measured = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::shared_ptr<GElementRenderData>> snapshots;
    for (auto& m : measures) {
      m->needs_redraw();
      snapshots.push_back(m->create_render_data());
    }
    state.ResumeTiming();
    const double t0 = thread_seconds();
    size_t floor_paths = 0;
    for (const auto& [subject, clip] : floor_input) {
      ClipperLib::Clipper clipper;
      clipper.AddPaths(subject, ClipperLib::ptSubject, true);
      clipper.AddPaths(clip, ClipperLib::ptClip, true);
      ClipperLib::Paths out;
      clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
      floor_paths += out.size();
    }
    const double t1 = thread_seconds();
    for (size_t i = 0; i < measures.size(); ++i) measures[i]->renderGraphics(graphics, snapshots[i], false);
    const double t2 = thread_seconds();
    floor += t1 - t0;
    measured += t2 - t1;
    benchmark::DoNotOptimize(floor_paths);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = floor * 1e3 / n;
  state.counters["measured_ms"] = measured * 1e3 / n;
  state.counters["ratio"] = measured / floor;
  state.counters["ratio_limit"] = 1.5;
}

BENCHMARK(BM_RenderMeasures)->Unit(benchmark::kMillisecond);

}  // namespace
