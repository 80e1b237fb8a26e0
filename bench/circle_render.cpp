// A circle on the perspective test reference with segment 1 switched off:
// solid arcs, one dashed arc, two radius lines and the sector fill.
// BM_CircleRender: GCircle::renderGraphics of a changed snapshot, which
// samples the outline in the plane, dashes the disabled arc and strokes and
// fills it all. Its floor, timed in the same loop: the Clipper offsets of the
// same arc, dash, line and fill paths and the triangulator on their results,
// the paths built beforehand. Aim: ratio at most 1.3.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <clipper.hpp>

#include "bench/support/CpuTime.h"
#include "bench/support/TriangulatingGraphics.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/style/FillColorMode.h"
#include "editcore/style/LinePattern.h"
#include "editcore/style/LinePatternState.h"
#include "editcore/style/StandardLinePatterns.h"
#include "tests/editcore/support/PerspectiveReference.h"

namespace {

// Converts image points to Clipper's integer coordinates. Offset distances applied to these paths
// must therefore be multiplied by ClipperDrawData::kScale, as the loop below does.
ClipperLib::Path to_path(const std::vector<GPoint>& points) {
  ClipperLib::Path path(points.size());
  for (size_t i = 0; i < points.size(); ++i) ClipperDrawData::to_clipper(points[i], path[i]);
  return path;
}

// The elements join the core first, then the circle is tied to the reference by its id. Only after
// that are its points set.
struct CircleSetup {
  std::shared_ptr<EditCore> core = std::make_shared<EditCore>();
  std::shared_ptr<PerspectiveReference> reference = std::make_shared<PerspectiveReference>();
  std::shared_ptr<GCircle> circle = std::make_shared<GCircle>();
  CircleSetup() {
    core->add_element(reference);
    core->add_element(circle);
    circle->set_reference_id(reference->get_id());
    const PlaneTransform& t = reference->get_plane_transform();
    std::array<GPoint, 3> p;
    // Three points 120 degrees apart on a plane circle of radius 120 around (200, 150), mapped
    // into the image. For i = 0 the angle is 0.3, which gives about (314.6, 185.5) in the plane.
    for (size_t i = 0; i < 3; ++i) {
      const double a = static_cast<double>(i) * 2 * M_PI / 3 + 0.3;
      p[i] = t.plane_to_image(GPoint(200 + 120 * std::cos(a), 150 + 120 * std::sin(a)));
    }
    circle->set_three_points(p);
    circle->set_line_width(2);
    circle->set_fill_color(FillColorMode::custom, ElementColor::from_argb(255, 10, 20, 30));
    circle->toggle_segment(1);
  }
};

void BM_CircleRender(benchmark::State& state) {
  CircleSetup s;
  TriangulatingGraphics graphics;
  // One render beforehand gives the arcs the floor strokes.
  {
    auto snapshot = s.circle->create_render_data();
    s.circle->renderGraphics(graphics, snapshot, false);
    s.circle->take_render_results(snapshot);
  }
  // The full stroke width; the offsets below use half of it, since they grow a path to both sides.
  const double w = s.circle->get_line_width() * s.circle->get_line_width_magnification();
  const double o = s.circle->get_outline_width();
  const auto enabled = s.circle->get_segment_enabled();
  const GPoint c = s.circle->get_center();
  const auto p = s.circle->get_points_array();
  const LinePattern pattern = getStandardLinePattern(1);
  // One cursor serves all polylines of the dashed arc, so the pattern is not restarted for each
  // piece.
  LinePatternState cursor(pattern);
  std::vector<ClipperLib::Paths> arcs;
  std::vector<GPoint> fill_points;
  for (const CircleArc& arc : s.circle->get_arcs()) {
    ClipperLib::Paths paths;
    const bool on = enabled[static_cast<size_t>(arc.segment)];
    for (const auto& polyline : arc.polylines) {
      if (on) {
        paths.push_back(to_path(polyline));
        fill_points.insert(fill_points.end(), polyline.begin(), polyline.end());
        continue;
      }
      for (const auto& dash : LinePattern::applyLinePatternToPath(polyline, pattern, cursor, w))
        paths.push_back(to_path(dash.points));
    }
    // The switched-off arc adds just the centre to the fill outline. The polygon thus runs along
    // the enabled arcs and cuts in to the centre where the arc is missing, which relies on the
    // order of get_arcs().
    if (!on) fill_points.push_back(c);
    arcs.push_back(std::move(paths));
  }
  const auto b = s.circle->get_segment_boundaries();
  // The boundaries are indices into the three defining points; each line joins one such point to
  // the centre.
  const ClipperLib::Paths lines{to_path({p[static_cast<size_t>(b[0])], c}), to_path({p[static_cast<size_t>(b[1])], c})};
  const ClipperLib::Path fill_path = to_path(fill_points);
  double floor = 0, measured = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Marking the circle changed comes before taking the snapshot, so that every round renders a
    // changed one.
    s.circle->needs_redraw();
    auto snapshot = s.circle->create_render_data();
    state.ResumeTiming();
    const double t0 = thread_seconds();
    int32_t triangles = 0;
    for (const auto& paths : arcs) {
      // With round joins the miter limit of 2.0 has no effect; 40.0 is the arc tolerance in
      // Clipper units. Each arc gets its own offset and triangulation.
      ClipperLib::ClipperOffset offset(2.0, 40.0);
      offset.AddPaths(paths, ClipperLib::jtRound, ClipperLib::etOpenButt);
      ClipperLib::Paths stroke;
      offset.Execute(stroke, w * 0.5 * ClipperDrawData::kScale);
      triangles += TriangulatingData::triangulate(stroke);
    }
    {
      ClipperLib::ClipperOffset offset(2.0, 40.0);
      offset.AddPaths(lines, ClipperLib::jtRound, ClipperLib::etOpenRound);
      ClipperLib::Paths stroke;
      offset.Execute(stroke, w * 0.5 * ClipperDrawData::kScale);
      triangles += TriangulatingData::triangulate(stroke);
    }
    {
      ClipperLib::ClipperOffset offset(2.0, 40.0);
      offset.AddPath(fill_path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
      ClipperLib::Paths fill;
      // A negative distance shrinks the closed polygon, keeping the fill clear of the stroke. With
      // w = 2 and o = 1 the edge moves in by 2 image units.
      offset.Execute(fill, -(w * 0.5 + o) * ClipperDrawData::kScale);
      triangles += TriangulatingData::triangulate(fill);
    }
    const double t1 = thread_seconds();
    s.circle->renderGraphics(graphics, snapshot, false);
    const double t2 = thread_seconds();
    // Using the sum keeps the compiler from dropping the floor's work; it stands after t2, outside
    // both timed spans.
    benchmark::DoNotOptimize(triangles);
    floor += t1 - t0;
    measured += t2 - t1;
    state.PauseTiming();
    s.circle->take_render_results(snapshot);
    state.ResumeTiming();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = floor * 1e3 / iterations;
  state.counters["measured_ms"] = measured * 1e3 / iterations;
  // A quotient of the summed times, not a mean of per-round ratios, so longer rounds weigh more.
  state.counters["ratio"] = measured / floor;
  state.counters["ratio_limit"] = 1.3;
}

// The time the library prints per iteration spans floor and render together; the counters tell
// them apart.
BENCHMARK(BM_CircleRender)->Unit(benchmark::kMillisecond);

}  // namespace
