// The area's drawing: the stroke with its ring and the inset fill, dashes
// beside a point flagged for removal, borders that give no fill, borders
// and widths Clipper cannot take, and the draw order.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "editcore/elements/area/AreaFixture.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/style/FillColorMode.h"
#include "editcore/support/FakeClipperDrawData.h"
#include "support/CrashLogRecorder.h"

namespace g_area_render_test {

using GAreaRender = AreaFixture;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool inside(const ClipperLib::Paths& paths, double x, double y) {
  int n = 0;
  for (const auto& path : paths)
    if (ClipperLib::PointInPolygon(
            ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(x * 4096), static_cast<ClipperLib::cInt>(y * 4096)),
            path) != 0)
      n ^= 1;
  return n != 0;
}

std::shared_ptr<FakeClipperDrawData> outline(const GArea& a) {
  return std::dynamic_pointer_cast<FakeClipperDrawData>(a.get_rendered_outline());
}

// The polygons given for the layer, or null.
const FakeClipperDrawData::Polygons* layer(const FakeClipperDrawData& d, int32_t fill_layer) {
  for (const auto& p : d.polygons)
    if (p.fill_layer == fill_layer) return &p;
  return nullptr;
}

void fill_with(GArea& a, uint8_t alpha) {
  a.set_fill_color(FillColorMode::custom, ElementColor::from_argb(alpha, 200, 10, 10));
}

TEST_F(GAreaRender, StrokeRingAndFill) {
  auto a = add_area(square());
  a->set_line_width(4);
  fill_with(*a, 255);
  render(*a, *graphics);
  const auto d = outline(*a);
  ASSERT_NE(d, nullptr);
  const auto* stroke = layer(*d, 1);
  const auto* fill = layer(*d, 0);
  ASSERT_NE(stroke, nullptr);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(stroke->label, "GArea:boundary");
  EXPECT_EQ(stroke->border_layer, 2);
  EXPECT_EQ(stroke->width, a->get_outline_width());
  EXPECT_EQ(fill->label, "GArea:bkg");
  EXPECT_EQ(fill->width, 0);
  // The stroke is 4 wide on the line with round corners; the fill stops at the ring.
  EXPECT_TRUE(inside(stroke->paths, 50, 1.9));
  EXPECT_FALSE(inside(stroke->paths, 50, 2.1));
  EXPECT_TRUE(inside(stroke->paths, -1.9 / std::sqrt(2), -1.9 / std::sqrt(2)));
  EXPECT_FALSE(inside(stroke->paths, -1.9, -1.9));
  const double inset = 2 + a->get_outline_width();
  EXPECT_TRUE(inside(fill->paths, 50, inset + 0.05));
  EXPECT_FALSE(inside(fill->paths, 50, inset - 0.05));
}

TEST_F(GAreaRender, AVeryWideStrokeIsBuiltWithFewPoints) {
  auto a = add_area(square());
  a->set_line_width(5e5);  // within the widest outlined line
  render(*a, *graphics);
  const auto d = outline(*a);
  ASSERT_NE(d, nullptr);
  const auto* stroke = layer(*d, 1);
  ASSERT_NE(stroke, nullptr);
  size_t points = 0;
  for (const auto& path : stroke->paths) points += path.size();
  EXPECT_GT(points, 0u);
  EXPECT_LT(points, 20000u);
}

TEST_F(GAreaRender, BordersThatGiveNoFill) {
  struct {
    const char* name;
    std::vector<GPoint> border;
    uint8_t alpha;
    bool stroke, fill;
  } cases[] = {
      {"square", square(), 255, true, true},
      {"the opposite order fills the same", {GPoint(0, 0), GPoint(0, 100), GPoint(100, 100), GPoint(100, 0)}, 255,
       true, true},
      {"bow tie", {GPoint(0, 0), GPoint(100, 100), GPoint(100, 0), GPoint(0, 100)}, 255, true, false},
      {"an invisible fill", square(), 0, true, false},
      {"a thin polygon the inset swallows", {GPoint(0, 0), GPoint(100, 0), GPoint(100, 1), GPoint(0, 1)}, 255, true,
       false},
      {"no points", {}, 255, false, false},
      {"one point", {GPoint(5, 5)}, 255, true, false},
      {"coincident points", {GPoint(5, 5), GPoint(5, 5), GPoint(5, 5)}, 255, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = add_area(c.border);
    a->set_line_width(4);
    fill_with(*a, c.alpha);
    render(*a, *graphics);
    const auto d = outline(*a);
    ASSERT_NE(d, nullptr);
    const auto* stroke = layer(*d, 1);
    const auto* fill = layer(*d, 0);
    EXPECT_EQ(stroke != nullptr, c.stroke);
    EXPECT_EQ(fill != nullptr && !fill->paths.empty(), c.fill);
    if (c.fill) {
      EXPECT_TRUE(inside(fill->paths, 50, 50));
    }
  }
}

TEST_F(GAreaRender, EdgesBesideAPointToBeRemovedAreDashed) {
  auto a = add_area(square());
  a->set_line_width(4);  // dash 15, gap 10
  a->set_remove_flag(2, true);
  render(*a, *graphics);
  const auto* stroke = layer(*outline(*a), 1);
  ASSERT_NE(stroke, nullptr);
  // Solid edges 3 → 4 → 1.
  EXPECT_TRUE(inside(stroke->paths, 0, 50));
  EXPECT_TRUE(inside(stroke->paths, 50, 100));
  // Edge 1 → 2 (the top): dashes 0-15, 25-40, 50-65, 75-90; the gap ends at 100.
  EXPECT_TRUE(inside(stroke->paths, 7, 0));
  EXPECT_FALSE(inside(stroke->paths, 20, 0));
  EXPECT_TRUE(inside(stroke->paths, 30, 0));
  EXPECT_FALSE(inside(stroke->paths, 95, 0));
  // The pattern runs on into edge 2 → 3 with the next dash.
  EXPECT_TRUE(inside(stroke->paths, 100, 3));
  EXPECT_FALSE(inside(stroke->paths, 100, 20));
  EXPECT_TRUE(inside(stroke->paths, 100, 30));
  // Butt ends: nothing beyond a dash's end along the line.
  EXPECT_FALSE(inside(stroke->paths, 16.5, 0));
}

TEST_F(GAreaRender, ThePatternRunsOnAcrossEdges) {
  // Flag on point 1: edge 1 → 2 (95 long) ends 5 into a gap, which edge 4 → 1 finishes.
  auto b = add_area({GPoint(0, 0), GPoint(95, 0), GPoint(95, 30), GPoint(0, 30)});
  b->set_line_width(4);
  b->set_remove_flag(1, true);
  render(*b, *graphics);
  const auto* s = layer(*outline(*b), 1);
  ASSERT_NE(s, nullptr);
  // Edge 4 → 1 runs up from (0, 30): the gap to 25, a dash to 10, a gap.
  EXPECT_FALSE(inside(s->paths, 0, 27));
  EXPECT_TRUE(inside(s->paths, 0, 20));
  EXPECT_FALSE(inside(s->paths, 0, 5));
  EXPECT_TRUE(inside(s->paths, 5, 0));
}

TEST_F(GAreaRender, AZeroLengthDashedEdgeChangesNothing) {
  auto a = add_area({GPoint(0, 0), GPoint(100, 0), GPoint(100, 0), GPoint(100, 100), GPoint(0, 100)});
  a->set_line_width(4);
  a->set_remove_flag(3, true);
  render(*a, *graphics);
  const auto* stroke = layer(*outline(*a), 1);
  ASSERT_NE(stroke, nullptr);
  // Edge 3 → 4 starts the pattern: a dash from 0 to 15.
  EXPECT_TRUE(inside(stroke->paths, 100, 7));
  EXPECT_FALSE(inside(stroke->paths, 100, 20));
}

TEST_F(GAreaRender, WhatClipperCannotTakeIsSkipped) {
  struct {
    const char* name;
    std::function<void(GArea&)> spoil;
  } cases[] = {
      {"a NaN width", [](GArea& a) { a.set_line_width(kNaN); }},
      {"an infinite magnification", [](GArea& a) { a.set_line_width_magnification(kInf); }},
      {"a width beyond any outlined line", [](GArea& a) { a.set_line_width(1e12); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = add_area(square());
    a->set_line_width(4);
    fill_with(*a, 255);
    render(*a, *graphics);
    const auto first = a->get_rendered_outline();
    ASSERT_NE(first, nullptr);
    CrashLogRecorder log;
    c.spoil(*a);
    EXPECT_NO_THROW(render(*a, *graphics));
    // No new picture from a width that is no number: the previous one stays, reported.
    EXPECT_EQ(a->get_rendered_outline(), first);
    EXPECT_TRUE(log.has_tag("GArea"));
  }
  // Corners that are not finite or beyond Clipper's range: their paths are skipped.
  for (const GPoint bad : {GPoint(kNaN, 5), GPoint(kInf, 5), GPoint(1e300, 5)}) {
    auto a = add_area({GPoint(0, 0), GPoint(100, 0), bad, GPoint(0, 100)});
    a->set_line_width(4);
    fill_with(*a, 255);
    EXPECT_NO_THROW(render(*a, *graphics));
    const auto d = outline(*a);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(layer(*d, 0), nullptr);
    const auto* stroke = layer(*d, 1);
    ASSERT_NE(stroke, nullptr);
    // The edges between finite corners remain.
    EXPECT_TRUE(inside(stroke->paths, 50, 0));
    EXPECT_TRUE(inside(stroke->paths, 0, 50));
  }
}

TEST_F(GAreaRender, TheStrokeIsBuiltInsideCrashContextLines) {
  CrashLogRecorder log;  // context lines are kept only while reports can be sent
  auto a = add_area(square());
  a->set_line_width(4);  // dash 15, gap 10
  a->set_remove_flag(2, true);
  render(*a, *graphics);
  const auto* stroke = layer(*outline(*a), 1);
  ASSERT_NE(stroke, nullptr);
  // Edges 1 → 2 and 2 → 3 dashed, the pattern running on; 3 → 4 → 1 one solid run.
  EXPECT_EQ(stroke->context,
            "GArea\n"
            "dotted 0;0 100;0 len=100\n"
            "  segment 0;0 15;0 (dashPos=0)\n\n"
            "  segment 25;0 40;0 (dashPos=25)\n\n"
            "  segment 50;0 65;0 (dashPos=50)\n\n"
            "  segment 75;0 90;0 (dashPos=75)\n\n"
            "dotted 100;0 100;100 len=100\n"
            "  segment 100;0 100;15 (dashPos=0)\n\n"
            "  segment 100;25 100;40 (dashPos=25)\n\n"
            "  segment 100;50 100;65 (dashPos=50)\n\n"
            "  segment 100;75 100;90 (dashPos=75)\n\n"
            "straight 100;100 0;100\n"
            "straight 0;0\n"
            "add boundary_path");
}

// Graphics that record the handles drawn and the crash-log context of each motion handle.
class HandleGraphics : public LineRecordingGraphics {
 public:
  void drawMotionHandle(double x, double y, double, double, double, double) override {
    motion.push_back({GPoint(x, y), crash_log_context_text()});
  }
  void drawGrabHandle(int32_t, double x, double y, double) override { grabs.push_back(GPoint(x, y)); }
  struct Motion {
    GPoint at;
    std::string context;
  };
  std::vector<Motion> motion;
  std::vector<GPoint> grabs;
};

Interaction_DragPoint* move_interaction(GArea& a) {
  std::vector<InteractionEntry> entries;
  a.collect_interactions(entries);
  for (auto& e : entries)
    if (auto* drag = dynamic_cast<Interaction_DragPoint*>(e.get_interaction()))
      if (drag->get_point_index() == -1) return drag;
  return nullptr;
}

TEST_F(GAreaRender, TheWholeAreaMovesByAMotionHandle) {
  CrashLogRecorder log;
  struct {
    const char* name;
    std::vector<GPoint> border;
    bool centre_defined;
    const char* context;
  } cases[] = {
      {"a square", square(), true, "GArea"},
      {"an undefined centre names the border", {GPoint(0, 0), GPoint(kNaN, 5), GPoint(0, 100)}, false,
       "GArea\nNPoints:3 p[0]=0;0 p[1]=nan;5 p[2]=0;100 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = add_area(c.border);
    a->set_active(true);
    Interaction_DragPoint* move = move_interaction(*a);
    ASSERT_NE(move, nullptr);
    HandleGraphics g;
    move->draw(&g, 0);
    EXPECT_TRUE(g.grabs.empty());
    ASSERT_EQ(g.motion.size(), 1u);
    if (c.centre_defined) EXPECT_EQ(g.motion[0].at, a->get_display_point(-1));
    EXPECT_EQ(std::isnan(g.motion[0].at.x), !c.centre_defined);
    EXPECT_EQ(g.motion[0].context, c.context);
    // Nothing of it stays behind.
    EXPECT_EQ(crash_log_context_text(), "");
  }
}

TEST_F(GAreaRender, DrawOrderAndColours) {
  auto a = add_area(square());
  a->set_line_width(4);
  fill_with(*a, 255);
  a->set_color(ElementColor::from_index(2));
  render(*a, *graphics);
  const auto d = outline(*a);
  a->draw(*graphics, 0);
  EXPECT_EQ(d->drawn_layers, (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(d->layer_colors[1], a->get_color().to_rgba(false, 0, false));
  EXPECT_EQ(d->layer_colors[2], a->get_color().to_rgba(true, 0, false));
  EXPECT_EQ(d->layer_colors[0], a->get_fill_rgba(0, false));
  // A colour change draws again without a new render.
  const int32_t counter = a->get_change_counter();
  a->set_color(ElementColor::from_index(3));
  EXPECT_EQ(a->get_change_counter(), counter);
}

TEST_F(GAreaRender, OnlyTheLabelsRenderWhenTheElementDidNotChange) {
  auto a = add_area(square());
  render(*a, *graphics);
  const auto first = a->get_rendered_outline();
  EXPECT_FALSE(a->has_changed_since_render());
  a->get_edge_label_prototype()->set_font_base_size(40);
  EXPECT_FALSE(a->has_changed_since_render());
  render(*a, *graphics);
  EXPECT_EQ(a->get_rendered_outline(), first);
  a->set_point(1, GPoint(-5, -5));
  EXPECT_TRUE(a->has_changed_since_render());
  // The display point follows the taken render.
  EXPECT_EQ(a->get_display_point(1), GPoint(0, 0));
  render(*a, *graphics);
  EXPECT_EQ(a->get_display_point(1), GPoint(-5, -5));
}

}  // namespace g_area_render_test
