// A dimension string of 5 chains and 40 markers attached to a perspective
// reference, labels measured with FreeSans.
//
// BM_BaseLineEndDrag: one pointer move of a base-line end runs the whole
// refresh on the GUI thread (plane base line, chain lines, marker spans and
// ends, segment values, intersections, label places). The floor is the same
// number of plane maps and label layouts alone, timed in the same loop.
// Counter "ratio": move over floor; aim at most 1.5.
//
// BM_Render: renderGraphics of the string's snapshot (strokes, ticks and their
// union) against the bare Clipper union of the same stroke and tick polygons
// built beforehand. Counter "ratio"; aim at most 1.5.
#include <benchmark/benchmark.h>

#include <clipper.hpp>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "bench/support/CpuTime.h"
#include "bench/support/NullGraphics.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/dimstring/GChainRenderData.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/text/GLFontManager.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/style/LinePattern.h"
#include "editcore/support/PerspectiveReference.h"
#include "editcore/undo/UndoOp.h"

namespace {

constexpr int kChains = 5;
constexpr int kMarkers = 40;

std::shared_ptr<GLFontManager> free_sans() {
  std::ifstream in("/usr/share/fonts/truetype/freefont/FreeSans.ttf", std::ios::binary);
  static const SharedFontBytes bytes =
      std::make_shared<const FontBytes>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  auto fonts = std::make_shared<GLFontManager>(nullptr);
  fonts->add_shared_font(bytes, {});
  return fonts;
}

// Draw data that keeps nothing, so that only the element's own work is timed.
class DiscardingDrawData : public ClipperDrawData {
 public:
  void draw() override {}
  void drawLayer(int32_t) override {}
  void setLayerColor(int32_t, uint32_t) override {}
  void setPolygons(const ClipperLib::Paths&, int32_t, const std::string&) override {}
  void setPolygonsWithBorder(const ClipperLib::Paths& paths, int32_t, int32_t, const std::string&, int32_t,
                             double) override {
    benchmark::DoNotOptimize(paths.size());
  }
  void addLineSegment(int32_t, const GPoint&, const GPoint&, double) override {}
  void transformAll(const AffineTransform&) override {}
  void transformLayer(const AffineTransform&, int32_t) override {}
};

class BenchGraphics : public NullGraphics {
 public:
  std::shared_ptr<ClipperDrawData> createPolygonDrawData() override { return std::make_shared<DiscardingDrawData>(); }
};

struct Scene {
  std::shared_ptr<EditCore> core = std::make_shared<EditCore>();
  std::shared_ptr<PerspectiveReference> ref = std::make_shared<PerspectiveReference>();
  std::shared_ptr<GDimString> string = std::make_shared<GDimString>();

  Scene() {
    core->set_font_manager(free_sans());
    core->set_graphics(std::make_shared<BenchGraphics>());
    core->add_element(ref);
    core->add_element(string);
    string->init_first_chain(false);
    string->set_base_line(GPoint(30, 60), GPoint(190, 80));
    const int32_t first = string->get_chains().front().id;
    const double L = string->get_base_length_plane();
    for (int i = 1; i < kMarkers - 1; ++i) string->add_marker(first, L * i / (kMarkers - 1.0));
    for (int c = 1; c < kChains; ++c) string->add_chain(false);
    string->set_reference_id(ref->get_id());
  }
  std::vector<std::shared_ptr<Label_Dimension>> labels() const {
    std::vector<std::shared_ptr<Label_Dimension>> out;
    for (const auto& c : string->get_chains())
      for (const auto& s : c.segments) out.push_back(s.label);
    return out;
  }
  // The plane maps one refresh makes: base line, chain lines and handle, the
  // two unit probes, segment ends, marker ends and intersections.
  int plane_maps() const {
    int segments = 0;
    for (const auto& c : string->get_chains()) segments += static_cast<int>(c.segments.size());
    const int chains = static_cast<int>(string->get_chains().size());
    const int markers = static_cast<int>(string->get_markers().size());
    return 2 + 2 + 2 * chains + 3 + 2 + 2 * segments + 2 * markers + chains * markers;
  }
};

void BM_BaseLineEndDrag(benchmark::State& state) {
  Scene scene;
  const auto labels = scene.labels();
  const int maps = scene.plane_maps();
  const PlaneTransform t = scene.ref->transform;
  // A drag holds its undo step open from the press to the release.
  UndoOp drag = scene.core->begin_undo_step("bench:drag", true, nullptr);
  double floor = 0, measured = 0, sink = 0;
  int i = 0;
  for (auto _ : state) {
    const GPoint p(30 + 0.25 * (i % 40), 60 + 0.1 * (i % 40));
    ++i;
    const double t0 = thread_seconds();
    scene.string->set_point_ext(0, 0, p);
    const double t1 = thread_seconds();
    for (int k = 0; k < maps; ++k) sink += t.image_to_plane(GPoint(p.x + k, p.y)).x;
    for (const auto& l : labels) {
      l->set_anchor(l->get_anchor_position() + GVector(1e-6 * (i % 2 ? 1 : -1), 0), l->get_anchor_direction());
      l->update_layout();
    }
    const double t2 = thread_seconds();
    measured += t1 - t0;
    floor += t2 - t1;
  }
  benchmark::DoNotOptimize(sink);
  drag.set_changed(false);
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_us"] = floor * 1e6 / n;
  state.counters["measured_us"] = measured * 1e6 / n;
  state.counters["ratio"] = measured / floor;
  state.counters["ratio_limit"] = 1.5;
}

// The stroke and tick polygons renderGraphics unites, built from the snapshot.
ClipperLib::Paths strokes_of(const GDimString::GChainRenderData& s) {
  ClipperLib::Paths out;
  const double w = s.line_width * s.line_width_magnification;
  const auto add = [&](const GPoint& a, const GPoint& b) {
    for (auto& p : LinePattern::apply({a, b}, LinePattern(), true, true, w)) {
      if (!ClipperLib::Orientation(p)) ClipperLib::ReversePath(p);
      out.push_back(std::move(p));
    }
  };
  for (const auto& seg : s.segments) add(seg.start, seg.end);
  for (const auto& m : s.markers) add(m.top_end, m.bottom_end);
  const double f = w * s.size_factor;
  for (const auto& x : s.intersections)
    if (x.kind == 1) {
      const GVector t = s.tick_size * f * (s.pixel_along + s.pixel_across);
      add(s.transform.plane_to_image(x.point_plane + t), s.transform.plane_to_image(x.point_plane - t));
    }
  return out;
}

void BM_Render(benchmark::State& state) {
  Scene scene;
  BenchGraphics graphics;
  auto data = scene.string->create_render_data();
  auto* snap = dynamic_cast<GDimString::GChainRenderData*>(data.get());
  if (!snap) {
    state.SkipWithError("no snapshot");
    return;
  }
  snap->label_results.clear();  // the labels render themselves; not part of the union
  const ClipperLib::Paths polygons = strokes_of(*snap);
  double floor = 0, measured = 0;
  for (auto _ : state) {
    snap->changed = true;
    const double t0 = thread_seconds();
    scene.string->renderGraphics(graphics, data, false);
    const double t1 = thread_seconds();
    ClipperLib::Paths united;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(polygons, ClipperLib::ptSubject, true);
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    benchmark::DoNotOptimize(united.size());
    const double t2 = thread_seconds();
    measured += t1 - t0;
    floor += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_us"] = floor * 1e6 / n;
  state.counters["measured_us"] = measured * 1e6 / n;
  state.counters["ratio"] = measured / floor;
  state.counters["ratio_limit"] = 1.5;
}

}  // namespace

BENCHMARK(BM_BaseLineEndDrag)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render)->Unit(benchmark::kMicrosecond);
