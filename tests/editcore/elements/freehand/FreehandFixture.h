#pragma once
// What the free-hand tests share: the element fixture's EditCore, strokes of
// straight or bent segments, and the render cycle of a worker.

#include <memory>
#include <vector>

#include "editcore/elements/ElementFixture.h"
#include "editcore/elements/freehand/GFreehand.h"
#include "editcore/geometry/CubicBezier.h"
#include "editcore/support/FakeClipperDrawData.h"
#include "editcore/support/PerspectiveReference.h"

class FreehandFixture : public ElementFixture {
 public:
  // A straight segment from a to b, its control points on the line.
  static CubicBezier straight(const GPoint& a, const GPoint& b) {
    return {a, a + (b - a) * (1.0 / 3), a + (b - a) * (2.0 / 3), b};
  }
  // A path of straight segments through these points.
  static BezierPath path(const std::vector<GPoint>& points) {
    BezierPath out;
    for (size_t i = 1; i < points.size(); ++i) out.push_back(straight(points[i - 1], points[i]));
    return out;
  }
  // A bent segment: its control points off the chord.
  static BezierPath bent(const GPoint& a, const GPoint& b) {
    return {{a, GPoint(a.x, a.y + 40), GPoint(b.x, b.y + 40), b}};
  }
  // An element with these strokes, added to the document.
  std::shared_ptr<GFreehand> add_freehand(const std::vector<BezierPath>& strokes) {
    auto f = std::make_shared<GFreehand>();
    core->add_element(f);
    for (const auto& s : strokes) f->add_stroke(s);
    return f;
  }
  // Three horizontal strokes, 100 image units apart.
  std::shared_ptr<GFreehand> add_three() {
    return add_freehand({path({GPoint(0, 0), GPoint(100, 0)}), path({GPoint(0, 100), GPoint(100, 100)}),
                         path({GPoint(0, 200), GPoint(100, 200)})});
  }
  std::shared_ptr<PerspectiveReference> add_perspective() {
    auto r = std::make_shared<PerspectiveReference>();
    core->add_element(r);
    return r;
  }
  // A render pass as a worker runs it.
  static void render_pass(GFreehand& f, EditCoreGraphics& g, bool quick) {
    auto data = f.create_render_data();
    f.renderGraphics(g, data, quick);
    f.take_render_results(data);
  }
  static FakeClipperDrawData* drawn(const GFreehand& f) {
    return dynamic_cast<FakeClipperDrawData*>(f.get_draw_data().get());
  }
  static std::vector<bool> selection(const GFreehand& f) {
    std::vector<bool> out;
    for (const auto& s : f.get_strokes()) out.push_back(s.selected);
    return out;
  }
};
