/*
 * Places a measurement point at (100, 200) in an edit core with fake fonts and graphics, then
 * checks where its value label sits, which polygons its marker gets and what is drawn. The label
 * cases read the anchor straight after the setters and need no render. The marker and draw cases
 * first take a snapshot, render it and hand the results back to the point, because the marker data
 * and the drawing come from those results. Expected positions are offsets from the point with y
 * growing downwards, so a label above it has a negative y.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/core/SinglePrecision.h"
#include "editcore/support/GElementsTestSupport.h"
#include "support/TestTranslations.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/measurementpoint/GMeasurementPoint.h"
#include "editcore/elements/measurementpoint/GSinglePointRenderData.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/FakeGraphics.h"
#include "editcore/units/Dimension.h"

namespace {

using MP = GMeasurementPoint;

// Keeps each line segment call with its colour, so that a test can search for one line among all
// that were drawn.
class LineGraphics : public FakeGraphics {
 public:
  void drawLineSegments(const std::vector<GPoint>& points, uint32_t argb) override {
    segments.push_back({points, argb});
  }
  struct Segments {
    std::vector<GPoint> points;
    uint32_t argb;
  };
  std::vector<Segments> segments;
};

// One point in its own core. The core and the graphics share one font manager, so texts drawn
// through the graphics turn up in fonts->renders. The UI control is declared before the core and
// is therefore destroyed after it.
struct Placed {
  RecordingUIControl ui;
  std::shared_ptr<EditCore> core = std::make_shared<EditCore>();
  std::shared_ptr<FakeFontManager> fonts = std::make_shared<FakeFontManager>();
  std::shared_ptr<MP> point = std::make_shared<MP>();
  LineGraphics graphics;

  // The UI control and the fonts are set before the point joins the core, so the point finds both
  // in place from the start.
  Placed() {
    core->set_ui_control(&ui);
    core->set_font_manager(fonts);
    graphics.fonts = fonts;
    point->set_point(0, GPoint(100, 200));
    core->add_element(point);
  }
  // The core holds a plain pointer to ui. Clearing it here means that a core still shared
  // elsewhere would not keep a pointer to a destroyed control.
  ~Placed() { core->set_ui_control(nullptr); }

  // Changes a copy of the current dimension and sets that copy, so the point's other dimension
  // settings stay and the setter receives a new object. A fresh point's value is undefined, so the
  // flag has to be cleared along with setting the number.
  void set_value(double v) {
    auto d = std::make_shared<Dimension>(*point->get_dimension(0));
    DimensionValue value;
    value.unit_class = UnitClass::Length;
    value.value = v;
    value.undefined = false;
    d->set_value(value);
    point->set_dimension(0, d);
  }
  // Subtracts the fixture's position (100, 200), so this only gives true offsets while a test
  // leaves the point where it was placed.
  GPoint anchor() const {
    const GPoint& a = point->get_value_label()->get_anchor_position();
    return GPoint(a.x - 100, a.y - 200);
  }
  uint8_t h() const { return point->get_value_label()->get_h_alignment(); }
  uint8_t v() const { return point->get_value_label()->get_v_alignment(); }

  // Renders on this thread and takes the results; the snapshot.
  std::shared_ptr<GElementRenderData> render() {
    // The order matters: the render fills the snapshot, and only take_render_results makes its
    // marker data available from the point.
    std::shared_ptr<GElementRenderData> data = point->create_render_data();
    point->renderGraphics(graphics, data, false);
    point->take_render_results(data);
    return data;
  }
  // The extent of the marker's polygons relative to the point.
  BoundingBox marker_box() {
    // Renders by itself, so callers only set the style first. The fake stores whole numbers at
    // 4096 to the unit: an X of 471040 is 115, which is 15 to the right of the point.
    render();
    BoundingBox box;
    auto drawn = std::dynamic_pointer_cast<FakeClipperDrawData>(point->get_marker_draw_data());
    // A shape without polygons gives the box in its initial state, with no point added.
    if (!drawn || drawn->polygons.empty()) return box;
    for (const auto& path : drawn->polygons[0].paths)
      for (const auto& p : path) box.add_point(GPoint(p.X / 4096.0 - 100, p.Y / 4096.0 - 200));
    return box;
  }
};

// The layout rounds its intermediate results to single precision. The exact comparisons below only
// hold if the expected values are rounded at the same steps.
double single(double v) { return round_to_single(v); }

// The cross has arms of 15 and the font size is 24. In the table the horizontal alignment is 0 for
// labels to the right, 1 for centred and 2 for labels to the left; the vertical one is 3 above, 1
// beside and 4 below.
TEST(MeasurementPointLayout, AnchorsOverThePlacementsOfTheDefaultCross) {
  const double F = 24;
  // How far a diagonal arm of 15 reaches along one axis, about 10.61. The root of two is taken in
  // single precision to match the layout.
  const double v = 15 * double(1.4142135f) * 0.5;
  // Sideways the gap is 0.3 of the font size, but the label never comes nearer than 15. Here 7.2 +
  // 10.61 = 17.81 is larger, so the lower limit does not apply.
  const double e = single(std::max(15.0, single(double(0.3f) * F) + v));
  // A corner placement uses half the gap of 0.2 of the font size on both axes: 2.4 + 10.61 =
  // 13.01. Straight above or below, the whole gap counts: 4.8 + 10.61 = 15.41.
  const double g = single(single(double(0.2f) * F) * 0.5 + v);
  const double h = single(v + single(double(0.2f) * F));
  struct {
    MP::LabelPlacement placement;
    double dx, dy;
    uint8_t ha, va;
  } cases[] = {{MP::Placement_Top, 0, -h, 1, 3},     {MP::Placement_TopRight, g, -g, 0, 3},
               {MP::Placement_Right, e, 0, 0, 1},    {MP::Placement_BottomRight, g, g, 0, 4},
               {MP::Placement_Bottom, 0, h, 1, 4},   {MP::Placement_BottomLeft, -g, g, 2, 4},
               {MP::Placement_Left, -e, 0, 2, 1},    {MP::Placement_TopLeft, -g, -g, 2, 3}};
  for (const auto& c : cases) {
    Placed p;
    p.point->set_label_placement(c.placement);
    EXPECT_DOUBLE_EQ(p.anchor().x, c.dx) << c.placement;
    EXPECT_DOUBLE_EQ(p.anchor().y, c.dy) << c.placement;
    EXPECT_EQ(p.h(), c.ha) << c.placement;
    EXPECT_EQ(p.v(), c.va) << c.placement;
  }
}

// The magnification scales the symbol but not the gap, which follows the font. The dot on top
// gives 5 * 2 + 0.2 * 10 = 12, and the encircled cross 30 + 2 = 32. The elevation shape adds no
// gap below, 20 * 1.5 = 30, and none sideways.
TEST(MeasurementPointLayout, OffsetsFollowShapeAndMagnification) {
  struct {
    const char* name;
    MP::Shape shape;
    double m;
    double font;
    MP::LabelPlacement placement;
    GPoint anchor;
  } cases[] = {
      {"dot on top", MP::Shape_Dot, 2, 10, MP::Placement_Top, GPoint(0, -12)},
      {"no symbol right", MP::Shape_NoSymbol, 1, 10, MP::Placement_Right, GPoint(single(double(0.3f) * 10), 0)},
      {"cross0 right", MP::Shape_Cross0, 1, 10, MP::Placement_Right, GPoint(3 + 15, 0)},
      {"encircled bottom", MP::Shape_EncircledCross0, 1, 10, MP::Placement_Bottom, GPoint(0, 32)},
      {"elevation bottom", MP::Shape_ElevationUp, 1.5, 10, MP::Placement_Bottom, GPoint(0, 30)},
      {"elevation right", MP::Shape_ElevationDown, 1, 10, MP::Placement_Right, GPoint(0, 0)},
  };
  for (const auto& c : cases) {
    Placed p;
    p.point->set_font_base_size(c.font);
    p.point->set_shape(c.shape);
    p.point->set_shape_magnification(c.m);
    p.point->set_label_placement(c.placement);
    EXPECT_NEAR(p.anchor().x, c.anchor.x, 1e-5) << c.name;
    EXPECT_NEAR(p.anchor().y, c.anchor.y, 1e-5) << c.name;
  }
}

// The label sits above the end of the leaning line: with magnification 2 that is 15 * 2 = 30
// sideways and 45 * 2 = 90 up. A negative value leans TiltLeft to the right and TiltRight to the
// left. An undefined value and zero both leave the label centred.
TEST(MeasurementPointLayout, TiltShapesCentreTheLabelAboveTheLeaningLine) {
  struct {
    MP::Shape shape;
    bool with_value;
    double value;
    double dx;  // in units of 15·m
  } cases[] = {{MP::Shape_TiltLeft, true, -5, 1},   {MP::Shape_TiltLeft, true, 5, -1},
               {MP::Shape_TiltLeft, false, 0, 0},   {MP::Shape_TiltLeft, true, 0, 0},
               {MP::Shape_TiltRight, true, 5, 1},   {MP::Shape_TiltRight, true, -5, -1},
               {MP::Shape_VTiltLeft, true, -2, 1},  {MP::Shape_VTiltRight, true, -2, -1}};
  for (const auto& c : cases) {
    Placed p;
    p.point->set_shape_magnification(2);
    p.point->set_label_placement(MP::Placement_BottomLeft);  // ignored by the tilt shapes
    p.point->set_shape(c.shape);
    if (c.with_value) p.set_value(c.value);
    EXPECT_DOUBLE_EQ(p.anchor().x, c.dx * 30) << c.shape << " " << c.value;
    EXPECT_DOUBLE_EQ(p.anchor().y, -90) << c.shape << " " << c.value;
    EXPECT_EQ(p.h(), 1);
    EXPECT_EQ(p.v(), 3);
  }
}

// The tolerance of 0.8 is less than half a stroke, so a missing half would show. The V's arms run
// to 15 sideways and 45 up; half the width across such an arm adds about 1.42 and 0.47, which
// gives 16.4 and 45.5.
TEST(MeasurementPointMarker, ExtentsOfTheShapes) {
  // Line width 3: strokes reach 1.5 to either side, butt ends add nothing.
  struct {
    MP::Shape shape;
    double left, top, right, bottom;
  } cases[] = {
      {MP::Shape_EncircledCross0, -30, -30, 30, 30},
      {MP::Shape_Cross0, -15, -15, 15, 15},
      {MP::Shape_Dot, -5, -5, 5, 5},
      {MP::Shape_ElevationUp, -20, -1.5, 20, 20},
      {MP::Shape_ElevationDown, -20, -20, 20, 1.5},
      // The V's butt ends stand across its arms.
      {MP::Shape_VTiltLeft, -16.4, -45.5, 16.4, 1.5},
  };
  for (const auto& c : cases) {
    Placed p;
    p.point->set_shape(c.shape);
    const BoundingBox b = p.marker_box();
    EXPECT_NEAR(b.x, c.left, 0.8) << c.shape;
    EXPECT_NEAR(b.y, c.top, 0.8) << c.shape;
    EXPECT_NEAR(b.x + b.width, c.right, 0.8) << c.shape;
    EXPECT_NEAR(b.y + b.height, c.bottom, 0.8) << c.shape;
  }
}

TEST(MeasurementPointMarker, DiagonalCrossReachesAlongBothAxes) {
  Placed p;
  const BoundingBox b = p.marker_box();
  // The corner of a butt end lies half a stroke across the arm, which adds 1.5 / sqrt(2) on each
  // axis: 10.61 + 1.06 = 11.67.
  const double v = 15 * std::sqrt(2.0) / 2;
  EXPECT_NEAR(b.x + b.width, v + 1.5 / std::sqrt(2.0), 0.3);
  EXPECT_NEAR(b.x, -(v + 1.5 / std::sqrt(2.0)), 0.3);
}

// Half a turn about the point maps each offset to its negative. The paths are compared vertex by
// vertex, so both shapes must also list their corners in the same order. The tolerance is one
// stored unit, 1/4096.
TEST(MeasurementPointMarker, ElevationDownIsElevationUpTurnedAboutThePoint) {
  Placed up;
  up.point->set_shape(MP::Shape_ElevationUp);
  up.render();
  Placed down;
  down.point->set_shape(MP::Shape_ElevationDown);
  down.render();
  auto a = std::dynamic_pointer_cast<FakeClipperDrawData>(up.point->get_marker_draw_data());
  auto b = std::dynamic_pointer_cast<FakeClipperDrawData>(down.point->get_marker_draw_data());
  ASSERT_TRUE(a && b);
  const auto& pa = a->polygons[0].paths.at(0);
  const auto& pb = b->polygons[0].paths.at(0);
  ASSERT_EQ(pa.size(), pb.size());
  for (size_t i = 0; i < pa.size(); ++i) {
    EXPECT_NEAR(pa[i].X - 100 * 4096, 100 * 4096 - pb[i].X, 1) << i;
    EXPECT_NEAR(pa[i].Y - 200 * 4096, 200 * 4096 - pb[i].Y, 1) << i;
  }
}

// The upright dashes stay within 2 of the point on either side, while a tilt stroke reaches past
// 14 on one side only. The two limits thus tell the direction and also show that nothing was added
// on the other side. Undefined and zero values have no tilt stroke.
TEST(MeasurementPointMarker, TiltStrokeLeansWithTheSignOfTheValue) {
  struct {
    MP::Shape shape;
    bool with_value;
    double value;
    int lean;  // 1 right, -1 left, 0 no tilt stroke
  } cases[] = {{MP::Shape_TiltLeft, true, -5, 1}, {MP::Shape_TiltLeft, true, 5, -1},
               {MP::Shape_TiltLeft, false, 0, 0}, {MP::Shape_TiltRight, true, 5, 1},
               {MP::Shape_TiltRight, true, -5, -1}, {MP::Shape_TiltRight, true, 0, 0}};
  for (const auto& c : cases) {
    Placed p;
    p.point->set_shape(c.shape);
    if (c.with_value) p.set_value(c.value);
    const BoundingBox b = p.marker_box();
    const double right = b.x + b.width;
    const double left = b.x;
    if (c.lean > 0) {
      EXPECT_GT(right, 14) << c.shape << " " << c.value;
      EXPECT_GT(left, -2) << c.shape << " " << c.value;
    } else if (c.lean < 0) {
      EXPECT_LT(left, -14) << c.shape << " " << c.value;
      EXPECT_LT(right, 2) << c.shape << " " << c.value;
    } else {
      EXPECT_LT(right, 2) << c.shape;
      EXPECT_GT(left, -2) << c.shape;
    }
    EXPECT_NEAR(b.y, -45, 0.8) << c.shape;  // the dashes' top
  }
}

// The render must get through these shapes too and leave the point with no marker data at all,
// rather than with an empty set of polygons.
TEST(MeasurementPointMarker, NoSymbolAndUnknownShapesRenderNoPolygon) {
  for (int shape : {10, 11, 200}) {
    Placed p;
    p.point->set_shape(static_cast<MP::Shape>(shape));
    p.render();
    EXPECT_FALSE(p.point->get_marker_draw_data()) << shape;
  }
}

TEST(MeasurementPointMarker, PolygonsCarryTheNameTheJoinAndTheOutline) {
  Placed p;
  p.render();
  auto drawn = std::dynamic_pointer_cast<FakeClipperDrawData>(p.point->get_marker_draw_data());
  ASSERT_TRUE(drawn);
  ASSERT_EQ(drawn->polygons.size(), 1u);
  EXPECT_EQ(drawn->polygons[0].label, "GMeasurementPoint");
  // The draw looks up its colours by these layer numbers, so they must agree with the ones the
  // colour test expects.
  EXPECT_EQ(drawn->polygons[0].fill_layer, 1);
  EXPECT_EQ(drawn->polygons[0].border_layer, 2);
  EXPECT_EQ(drawn->polygons[0].join_type, 1);
  EXPECT_EQ(drawn->polygons[0].width, p.point->get_outline_width());
  EXPECT_EQ(p.point->get_display_point(0), GPoint(100, 200));
}

// NoSymbol renders no polygon, so draw data after the edit can only come from the shape stored in
// the snapshot. The results are read from the snapshot itself and are never handed to the point.
TEST(MeasurementPointMarker, SnapshotKeepsTheStyleOfItsMoment) {
  Placed p;
  std::shared_ptr<GElementRenderData> data = p.point->create_render_data();
  // Edits after the snapshot do not reach its rendering.
  p.point->set_shape(MP::Shape_NoSymbol);
  p.point->set_point(0, GPoint(0, 0));
  p.point->renderGraphics(p.graphics, data, false);
  auto* snapshot = dynamic_cast<GSinglePointRenderData*>(data.get());
  ASSERT_TRUE(snapshot);
  EXPECT_TRUE(snapshot->draw_data);
  EXPECT_EQ(snapshot->shape, MP::Shape_Cross45);
}

// The letters come from the translation pool, so the core texts must be registered before anything
// is drawn.
TEST(MeasurementPointDraw, TiltLettersAndTheZeroOfTheVShapes) {
  ScopedTranslationPool texts;
  register_core_texts(texts.pool());
  struct {
    MP::Shape shape;
    std::vector<std::string> texts;
  } cases[] = {{MP::Shape_TiltLeft, {"L"}},       {MP::Shape_TiltRight, {"R"}},
               {MP::Shape_VTiltLeft, {"0", "L"}}, {MP::Shape_VTiltRight, {"0", "R"}},
               {MP::Shape_Dot, {}}};
  for (const auto& c : cases) {
    Placed p;
    p.point->set_font_base_size(10);
    p.point->set_shape_magnification(2);
    p.point->set_shape(c.shape);
    // The value label would add its own text to the recorded ones, so it is hidden. The list is
    // also cleared after the render, which leaves just what draw itself writes.
    p.point->get_value_label()->set_hidden(true);
    p.render();
    p.fonts->renders.clear();
    p.point->draw(p.graphics, 8);
    std::vector<std::string> texts;
    for (const auto& r : p.fonts->renders) texts.push_back(r.text);
    ASSERT_EQ(texts, c.texts) << c.shape;
    for (const auto& r : p.fonts->renders) {
      // Recorded x is the left edge. The letter grows with the magnification, 10 * 2 = 20, and
      // keeps 15 * 2 = 30 away from the point, so L has to start its whole width further left. The
      // zero keeps the font size of 10 and is centred on the point.
      const double w = r.text.size() * r.style.size * FakeFontManager::kAdvance;
      if (r.text == "0") {
        EXPECT_DOUBLE_EQ(r.x, 100 - w / 2);
        EXPECT_DOUBLE_EQ(r.y, 200 + 10);
        EXPECT_DOUBLE_EQ(r.style.size, 10);
      } else if (r.text == "R") {
        EXPECT_DOUBLE_EQ(r.x, 100 + 30);
        EXPECT_DOUBLE_EQ(r.y, 200);
        EXPECT_DOUBLE_EQ(r.style.size, 20);
      } else {
        EXPECT_DOUBLE_EQ(r.x, 100 - w - 30);
        EXPECT_DOUBLE_EQ(r.style.size, 20);
      }
    }
  }
}

// Both conditions are needed: the point must be active and the pass must be the one with flag 2.
// Each of the other rows lacks one of them.
TEST(MeasurementPointDraw, MagnifierPassOfAnActivePointShowsAWhiteCross) {
  struct {
    bool active;
    uint64_t flags;
    bool cross;
  } cases[] = {{true, 2, true}, {false, 2, false}, {true, 8, false}};
  for (const auto& c : cases) {
    Placed p;
    p.render();
    if (c.active) p.core->activateGElement(p.point->get_id());
    // Dropped just before drawing, so that only lines from this pass are searched.
    p.graphics.segments.clear();
    p.point->draw(p.graphics, c.flags);
    bool found = false;
    for (const auto& s : p.graphics.segments) {
      // One opaque white line with two ends, 200 long and exactly level or upright, counts as the
      // cross. Other recorded lines are passed over.
      if (s.argb != 0xFFFFFFFFu || s.points.size() != 2) continue;
      const double dx = s.points[1].x - s.points[0].x;
      const double dy = s.points[1].y - s.points[0].y;
      if ((dx == 200 && dy == 0) || (dx == 0 && dy == 200)) found = true;
    }
    EXPECT_EQ(found, c.cross) << c.active << " " << c.flags;
  }
}

// The fill must be drawn before the outline. The expected colours use the same flags, 8, as the
// draw call, and the first argument picks the outline's colour. The data is fetched once, after
// the render, because drawing records its layers in that same object.
TEST(MeasurementPointDraw, MarkerLayersTakeTheColourAndItsOutline) {
  Placed p;
  p.render();
  auto drawn = std::dynamic_pointer_cast<FakeClipperDrawData>(p.point->get_marker_draw_data());
  ASSERT_TRUE(drawn);
  p.point->draw(p.graphics, 8);
  EXPECT_EQ(drawn->drawn_layers, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(drawn->layer_colors.at(1), p.point->get_color().to_rgba(false, 8, false));
  EXPECT_EQ(drawn->layer_colors.at(2), p.point->get_color().to_rgba(true, 8, false));
}

}  // namespace
