// The ellipse's model: its control points, the axis-end drags in the near
// and far cases, transforms, the drag-state answers, its setters and its
// JSON, including bad input.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "editcore/element/ElementClassTable.h"
#include "editcore/elements/ElementFixture.h"
#include "editcore/elements/ellipse/EllipseGeometry.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/style/LinePattern.h"

namespace gellipse_test {

using GEllipseModel = ElementFixture;

// The version handed to readJson throughout these tests, so two reads differ by their data, their
// flags and whether coordinates are read exactly.
constexpr CoreVersion kCurrent = 11;

// An ellipse in the document with centre c, direction d and half axes a, b.
std::shared_ptr<GEllipse> make(EditCore* core, const GPoint& c, const GVector& d, double a, double b) {
  // With a core the ellipse belongs to the document, and the looping tests take it out again with
  // remove_element after each case. With a null core it stands alone: there is then no document to
  // record steps in and no graphics to measure drags with.
  return ellipse_from_geometry(core, c, d, a, b);
}

// The tolerance holds for x and y separately, not for the distance between the points. A NaN
// coordinate fails, because a comparison with NaN is false.
void expect_point(const GPoint& p, const GPoint& q, double tol = 1e-9) {
  EXPECT_NEAR(p.x, q.x, tol);
  EXPECT_NEAR(p.y, q.y, tol);
}

// One period is a dash followed by a gap, both flat. The lengths count in line widths, not in
// image units: dashes(2, 1) at width 10 has a period of 30.
LinePattern dashes(double dash, double gap) {
  LinePattern p;
  p.pattern = {{dash, LinePatternSegmentType::flat}, {gap, LinePatternSegmentType::flat}};
  return p;
}

// As the document and the undo history read: coordinates exactly as stored.
template <typename E>
std::shared_ptr<E> read_exact(const nlohmann::json& j, uint32_t flags, std::vector<std::string>* problems) {
  // The element starts from its defaults, so a key that is absent or rejected shows up as a
  // default value in the result.
  auto e = std::make_shared<E>();
  JsonParser parser(j, "ellipse");
  // This has to come before readJson. Otherwise the coordinates pass through single precision,
  // where a value such as 0.6 changes, and the exact comparisons of the callers would fail.
  parser.set_exact_coordinates(true);
  // The check applies to bad input as well: a faulty value is reported through the parser's
  // problems, while the read itself still succeeds.
  EXPECT_TRUE(e->readJson(parser, kCurrent, flags));
  if (problems) *problems = json_problems(parser);
  return e;
}

// With the centre at the origin and both half axes zero, the five control points coincide: the
// centre and two ends for each axis.
TEST_F(GEllipseModel, ANewEllipseIsAPointAtTheOrigin) {
  GEllipse e;
  EXPECT_EQ(e.get_num_points(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(e.get_point(i), GPoint(0, 0));
  const OptionalBoundingBox box = e.get_bounding_box();
  // Presence and size are separate answers: an ellipse shrunk to a point still has a box, of zero
  // width and height.
  ASSERT_TRUE(box.present);
  EXPECT_EQ(box.box.width, 0);
  EXPECT_EQ(box.box.height, 0);
  EXPECT_EQ(e.get_category(), 0);
  EXPECT_EQ(e.get_lockable_flags(), 1);
  EXPECT_FALSE(e.can_attach_to_reference());
  EXPECT_EQ(e.get_class_name(), "ellipse");
  // The name the element reports must also be the one the class table creates it from, as the
  // class is stored under that name in JSON.
  EXPECT_NE(std::dynamic_pointer_cast<GEllipse>(ElementClassTable::create("ellipse")), nullptr);
}

TEST_F(GEllipseModel, AxesThroughAPoint) {
  // Both half axes become the distance from the centre to the point, and the direction is that
  // vector normalised: (13, 24) − (10, 20) = (3, 4), so length 5 and direction (0.6, 0.8). A point
  // on the centre gives no direction, and (1, 0) stands in with zero lengths.
  struct {
    const char* name;
    GPoint through;
    GVector direction;
    double length;
  } cases[] = {{"at the centre", GPoint(10, 20), GVector(1, 0), 0}, {"3-4-5", GPoint(13, 24), GVector(0.6, 0.8), 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GEllipse e;
    // The centre goes first because direction and length are measured from it.
    e.set_point(0, GPoint(10, 20));
    e.set_axes_through_point(c.through);
    expect_point(GPoint(e.get_direction()), GPoint(c.direction));
    EXPECT_DOUBLE_EQ(e.get_length1(), c.length);
    EXPECT_DOUBLE_EQ(e.get_length2(), c.length);
    expect_point(e.get_point(1), c.through);
  }
}

// TouchGraphics shows 0.1 display mm per image unit: 8 mm are 80 units.
TEST_F(GEllipseModel, AxisEndDrags) {
  // The opposite end stays fixed, and the new centre lies halfway between it and the dragged end.
  // A drop less than 80 units from the opposite end is near: the direction is kept and the drop is
  // projected onto the axis. (50, 30) is about 58 from (0, 0), projects to 50, and gives half axis
  // 25 and centre (25, 0). From 80 units on, the axis turns to the drop: (60, 80) is 100 away,
  // giving direction (0.6, 0.8) and half axis 50.
  struct {
    const char* name;
    int index;
    GPoint to;
    GPoint center;
    // This is the first axis' direction even when the second axis is dragged. The second runs
    // along (d.y, −d.x), so dragging point 3 to (150, 20) with point 4 fixed at (50, 20) lays it
    // along (1, 0) and turns the first axis to (0, 1).
    GVector direction;
    // A drag changes the half axis it pulls on and leaves the other as it was. The near case keeps
    // the sign of the projection: a drop at −30 gives half axis −15.
    double a, b;
  } cases[] = {
      // Point 2 sits at (0, 0): point 1 100 units beyond it is the far case.
      {"far: re-centred and turned", 1, GPoint(60, 80), GPoint(30, 40), GVector(0.6, 0.8), 50, 20},
      {"near: only the length", 1, GPoint(50, 30), GPoint(25, 0), GVector(1, 0), 25, 20},
      {"onto the opposite end: nothing", 1, GPoint(0, 0), GPoint(50, 0), GVector(1, 0), 50, 20},
      {"past the opposite end: negative", 1, GPoint(-30, 0), GPoint(-15, 0), GVector(1, 0), -15, 20},
      {"point 2 near", 2, GPoint(40, 0), GPoint(70, 0), GVector(1, 0), 30, 20},
      {"point 2 far", 2, GPoint(100, -200), GPoint(100, -100), GVector(0, 1), 100, 20},
      // Point 4 sits at (50, 20), point 3 at (50, -20).
      {"point 3 near", 3, GPoint(50, -40), GPoint(50, -10), GVector(1, 0), 50, 30},
      {"point 3 far", 3, GPoint(150, 20), GPoint(100, 20), GVector(0, 1), 50, 50},
      {"point 4 far", 4, GPoint(50, 200), GPoint(50, 90), GVector(1, 0), 50, 110},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new ellipse for each case, with ends at (100, 0), (0, 0), (50, −20) and (50, 20), so no
    // drag builds on the one before.
    auto e = make(core.get(), GPoint(50, 0), GVector(1, 0), 50, 20);
    e->set_point(c.index, c.to);
    expect_point(e->get_center(), c.center);
    expect_point(GPoint(e->get_direction()), GPoint(c.direction));
    EXPECT_NEAR(e->get_length1(), c.a, 1e-9);
    EXPECT_NEAR(e->get_length2(), c.b, 1e-9);
    core->remove_element(e);
  }
}

// The comparison is strict: exactly 8 mm from the opposite end is the far case.
TEST_F(GEllipseModel, ExactlyEightMillimetresIsFar) {
  // The threshold is taken from the same graphics conversion and not written as 80, so the test
  // follows the display scale of the fixture.
  const double s = graphics->convertLength_DisplayMMToNorm(8);
  auto e = make(core.get(), GPoint(50, 0), GVector(0, 1), 50, 20);
  // Point 2 sits at (50, -50).
  e->set_point(1, GPoint(50 + s, -50));
  // The drop lies at a right angle to the old axis, so the direction alone tells the cases apart:
  // far turns it to (1, 0), near leaves it at (0, 1).
  expect_point(GPoint(e->get_direction()), GPoint(1, 0));
  expect_point(e->get_center(), GPoint(50 + s / 2, -50));
  auto f = make(core.get(), GPoint(50, 0), GVector(0, 1), 50, 20);
  // Shortening the distance by one part in 10¹² takes about 8e-11 off 80 units. That is still well
  // above the rounding of a double near 130, so the drop really falls below the threshold.
  f->set_point(1, GPoint(50 + s * (1 - 1e-12), -50));
  expect_point(GPoint(f->get_direction()), GPoint(0, 1));
}

// Without an editing core (render tasks, the drawing export) every drag is far.
TEST_F(GEllipseModel, WithoutGraphicsEveryDragIsFar) {
  // No core at all is the first way to have no display scale. The fixed end is (0, 0), so a drop
  // at (10, 0) gives centre (5, 0) and half axis 5.
  auto e = make(nullptr, GPoint(50, 0), GVector(1, 0), 50, 20);
  e->set_point(1, GPoint(10, 0));
  expect_point(e->get_center(), GPoint(5, 0));
  EXPECT_DOUBLE_EQ(e->get_length1(), 5);
  // The second way: a core is there but has no graphics. It must be cleared before the drag, which
  // is when the scale would be needed.
  core->set_graphics(nullptr);
  auto f = make(core.get(), GPoint(50, 0), GVector(1, 0), 50, 20);
  f->set_point(1, GPoint(10, 0));
  EXPECT_DOUBLE_EQ(f->get_length1(), 5);
}

// The sign merely swaps which end is point 1 and which is point 2. With −30, point 1 lies at x =
// −25 and point 2 at x = 35, on the same curve as with +30.
TEST_F(GEllipseModel, ANegativeLengthDrawsTheSameCurve) {
  auto e = make(nullptr, GPoint(5, 6), GVector(1, 0), -30, 10);
  auto f = make(nullptr, GPoint(5, 6), GVector(1, 0), 30, 10);
  const BoundingBox a = e->get_bounding_box().box, b = f->get_bounding_box().box;
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.width, b.width, 1e-9);
  EXPECT_NEAR(a.height, b.height, 1e-9);
  // (35, 6) is the centre moved by +30 along the axis, so it must lie on the curve although the
  // stored length is −30.
  EXPECT_NEAR(e->distance_to(GPoint(35, 6)), 0, 1e-9);
}

TEST_F(GEllipseModel, TransformsMoveEveryPointAsTheMapDoes) {
  struct {
    const char* name;
    AffineTransform t;
  } cases[] = {{"quarter turn", AffineTransform::rotation(M_PI / 2)},
               {"flip", AffineTransform::flip_vertical()},
               {"move", AffineTransform::translation(7, -3)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = make(core.get(), GPoint(20, 10), GVector(0.6, 0.8), 30, 10);
    // Rendering first gives the display points their values. Before a render they answer (0, 0),
    // and there would be nothing for the transform to carry along.
    render(*e, *graphics);
    std::array<GPoint, 5> before;
    for (int i = 0; i < 5; ++i) before[static_cast<size_t>(i)] = e->get_point(i);
    const int32_t counter = e->get_change_counter();
    e->apply_transform(c.t);
    // An unchanged counter means the output already built is still taken as current, so the
    // transform has to bring the display points along itself.
    EXPECT_EQ(e->get_change_counter(), counter);  // nothing renders again
    // Absolute values, because a flip may reverse an axis end for end, which shows as a negative
    // length.
    EXPECT_NEAR(std::fabs(e->get_length1()), 30, 1e-9);
    EXPECT_NEAR(std::fabs(e->get_length2()), 10, 1e-9);
    EXPECT_NEAR(vector_length(e->get_direction()), 1, 1e-12);
    for (int i = 0; i < 5; ++i) {
      const GPoint mapped = c.t.apply(before[static_cast<size_t>(i)]);
      // The two ends of an axis may swap under a flip.
      const GPoint p = e->get_point(i);
      // The pairs are 1 with 2 and 3 with 4: an odd index looks one up, an even one looks one
      // down. The centre is paired with itself and so gets no leeway.
      const int pair = i == 0 ? 0 : (i % 2 ? i + 1 : i - 1);
      const bool same = point_distance(p, mapped) < 1e-9 || point_distance(e->get_point(pair), mapped) < 1e-9;
      EXPECT_TRUE(same) << i;
      // No swap is allowed here: display point i must be the image of the old point i, even where
      // the model's own ends changed places.
      expect_point(e->get_display_point(i), mapped);
    }
    core->remove_element(e);
  }
}

TEST_F(GEllipseModel, DragStatesTellWhatMovesAlong) {
  struct {
    const char* name;
    int dragged;  // -1: the move interaction
    // Moving an axis end shifts the centre by half the drag, and the centre takes the other axis'
    // ends with it. So dragging point 1 answers true for 0, 3 and 4, and false for both ends of
    // its own axis.
    std::array<bool, 5> moving;
  } cases[] = {{"centre", 0, {true, true, true, true, true}},
               {"first axis", 1, {true, false, false, true, true}},
               {"second axis", 4, {true, true, true, false, false}},
               {"whole ellipse", -1, {true, true, true, true, true}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GEllipse e;
    // The index −1 stands for moving the whole element, which is set by a flag of its own and not
    // by a point's drag state.
    if (c.dragged < 0) e.set_being_transformed(true);
    else e.set_point_drag_state(c.dragged, true);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(e.get_point_drag_state(i), c.moving[static_cast<size_t>(i)]) << i;
    // Index 5 is one past the last control point and answers false, even while the whole ellipse
    // is being moved.
    EXPECT_FALSE(e.get_point_drag_state(5));
    if (c.dragged < 0) e.set_being_transformed(false);
    else e.set_point_drag_state(c.dragged, false);
    // Ending the drag must clear what it set for the other points too, not just for the dragged
    // one.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(e.get_point_drag_state(i));
  }
}

TEST_F(GEllipseModel, TheMagnifierOpensAwayFromTheOppositeEnd) {
  auto e = make(core.get(), GPoint(0, 0), GVector(1, 0), 50, 0.4);
  render(*e, *graphics);
  // The centre has no opposite end, so it prefers no side.
  EXPECT_EQ(e->get_magnifier_direction(0), MagnifierDirection(0, 0));
  EXPECT_EQ(e->get_magnifier_direction(1), MagnifierDirection(1, 0));
  EXPECT_EQ(e->get_magnifier_direction(2), MagnifierDirection(-1, 0));
  // The second axis is 0.8 units long end to end: truncated, no side.
  EXPECT_EQ(e->get_magnifier_direction(3), MagnifierDirection(0, 0));
}

// Each setter opens its step before it takes the mutex and counts a step
// only for a change; a NaN width differs from itself.
TEST_F(GEllipseModel, SettersRecordOnlyChanges) {
  struct {
    const char* name;
    std::function<void(GEllipse&)> set;
    // The unchanged cases set what a new ellipse already has: colour index 0, width 0, a solid
    // pattern and a visible border.
    bool changes;
  } cases[] = {
      {"colour", [](GEllipse& e) { e.set_color(ElementColor::from_index(3)); }, true},
      {"same colour", [](GEllipse& e) { e.set_color(ElementColor::from_index(0)); }, false},
      {"line width", [](GEllipse& e) { e.set_line_width(4); }, true},
      {"same line width", [](GEllipse& e) { e.set_line_width(0); }, false},
      {"magnification", [](GEllipse& e) { e.set_line_width_magnification(2); }, true},
      {"pattern", [](GEllipse& e) { e.set_line_pattern(dashes(2, 1)); }, true},
      {"same pattern", [](GEllipse& e) { e.set_line_pattern(LinePattern()); }, false},
      {"show border", [](GEllipse& e) { e.set_show_border(false); }, true},
      {"same show border", [](GEllipse& e) { e.set_show_border(true); }, false},
      {"fill background", [](GEllipse& e) { e.set_fill_background(true); }, true},
      {"fill colour", [](GEllipse& e) { e.set_fill_color(FillColorMode::custom, ElementColor::from_index(5)); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = make(core.get(), GPoint(0, 0), GVector(1, 0), 50, 20);
    // Counted after make, so that a step from adding the ellipse to the document is not charged to
    // the setter.
    const int before = steps();
    c.set(*e);
    EXPECT_EQ(steps(), before + (c.changes ? 1 : 0));
    core->remove_element(e);
  }
  // This ellipse has no core, so no steps are counted: the two calls must simply return and leave
  // the NaN in place.
  GEllipse e;
  e.set_line_width(NAN);
  e.set_line_width(NAN);
  EXPECT_TRUE(std::isnan(e.get_line_width()));
}

TEST_F(GEllipseModel, TheLineColourPassesToAMasterFillAndTheOutlineFollowsTheWidth) {
  GEllipse e;
  e.set_color(ElementColor::from_index(4));
  // A new ellipse's fill follows the line colour, so setting the one changes the other without a
  // call to set_fill_color.
  EXPECT_EQ(e.get_fill_color(), ElementColor::from_index(4));
  e.set_line_width(2);
  e.set_line_width_magnification(1.5);
  // The outline width is 0.3 × line width × magnification: 0.3 × 2 × 1.5 = 0.9.
  EXPECT_DOUBLE_EQ(e.get_outline_width(), 0.9);
  // A width set by hand does not last, as the value is derived from the line width again.
  e.set_outline_width(5);
  EXPECT_DOUBLE_EQ(e.get_outline_width(), 0.9);
}

TEST_F(GEllipseModel, CopyingSettingsByFlags) {
  // The source differs from a new ellipse in each property compared below, so a match can only
  // come from copying.
  auto source = make(nullptr, GPoint(3, 4), GVector(0, 1), 9, 2);
  source->set_line_pattern(dashes(2, 1));
  source->set_fill_transparency(30);
  source->set_line_width(6);
  struct {
    const char* name;
    // Bit 1 selects the geometry and the remaining bits of 0x6ff the style.
    uint32_t flags;
    bool geometry, style;
  } cases[] = {{"style", 0x6fe, false, true}, {"geometry", 1, true, false}, {"both", 0x6ff, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GEllipse e;
    e.copy_settings_from(source, c.flags, {});
    // Comparing the match with the expected flag tests both directions: selected properties
    // arrive, and the others keep their defaults.
    EXPECT_EQ(e.get_center() == GPoint(3, 4), c.geometry);
    EXPECT_EQ(e.get_length1() == 9, c.geometry);
    EXPECT_EQ(e.get_line_pattern() == dashes(2, 1), c.style);
    EXPECT_EQ(e.get_fill_transparency() == 30, c.style);
    EXPECT_EQ(e.get_line_width() == 6, c.style);
  }
}

// ---------------------------------------------------------------- JSON

std::shared_ptr<GEllipse> styled() {
  // The values lie away from the defaults, so a property lost in writing or reading shows up in
  // the round trip.
  auto e = make(nullptr, GPoint(12.5, -3), GVector(0.6, -0.8), 40, 7.25);
  e->set_color(ElementColor::from_index(2));
  e->set_line_width(3);
  e->set_line_width_magnification(1.5);
  e->set_line_pattern(dashes(3, 1.5));
  e->set_fill_color(FillColorMode::custom, ElementColor::from_index(6));
  e->set_fill_transparency(40);
  e->set_show_border(false);
  e->set_fill_background(true);
  return e;
}

TEST_F(GEllipseModel, RoundTripsGiveTheSameElement) {
  struct {
    const char* name;
    // Flag 1 selects the geometry and 2 the style. Writing again with the same flags leaves out
    // the part that was not read, so its defaults cannot disturb the comparison.
    uint32_t flags;
  } cases[] = {{"geometry", 1 | GElement::kJsonIdentity}, {"style", 2 | GElement::kJsonIdentity}, {"both", kAllJson}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : {std::make_shared<GEllipse>(), styled()}) {
      const nlohmann::json first = write_json(*e, c.flags);
      const auto back = read_exact<GEllipse>(first, c.flags, nullptr);
      EXPECT_EQ(write_json(*back, c.flags), first);
    }
  }
}

// A file stores coordinates in single precision: a direction read from one
// settles after one round trip, and the curve stays the one the file gives.
TEST_F(GEllipseModel, FileReadsSettleAfterOneRoundTrip) {
  // Unit vectors, longer ones and negative components. For (3, 4) the axis end is (10.5 + 120,
  // −3.25 + 160) = (130.5, 156.75), which the normalised direction reaches only if the half axis
  // grows from 40 to 200.
  const GVector directions[] = {GVector(0.6, 0.8), GVector(3, 4), GVector(1, 1), GVector(-0.28, 0.96),
                                GVector(0.1, -7.3)};
  for (const GVector& d : directions) {
    SCOPED_TRACE(testing::Message() << d.x << ";" << d.y);
    const nlohmann::json j{{"class", "ellipse"},
                           {"center", {{"x", 10.5}, {"y", -3.25}}},
                           {"axis1", {{"x", d.x}, {"y", d.y}}},
                           {"axis1-length", 40.0},
                           {"axis2-length", 7.5}};
    GEllipse e;
    // Exact coordinates stay off here, unlike in read_exact, because the single-precision path is
    // what is being tested.
    JsonParser parser(j, "ellipse");
    e.readJson(parser, kCurrent, kAllJson);
    // The file's axis end: the centre plus the stored vector times the length.
    expect_point(e.get_point(1), GPoint(10.5 + 40 * d.x, -3.25 + 40 * d.y), 1e-4);
    // The tolerance is wider than for transforms, since a direction rounded to single precision
    // can miss unit length slightly.
    EXPECT_NEAR(vector_length(e.get_direction()), 1, 1e-6);
    // The comparison starts from this output and not from the input, because the first read may
    // normalise the direction and rescale the lengths.
    const nlohmann::json first = write_json(e);
    GEllipse again;
    JsonParser reparse(first, "ellipse");
    again.readJson(reparse, kCurrent, kAllJson);
    EXPECT_EQ(write_json(again), first);
  }
}

TEST_F(GEllipseModel, WhatIsWritten) {
  // Magnification and pattern are left out at their defaults, and the outline width is left out
  // because it is derived. The two switches are written even at their defaults.
  const nlohmann::json plain = write_json(GEllipse());
  EXPECT_EQ(plain["class"], "ellipse");
  EXPECT_FALSE(plain["style"].contains("line-width-magnification"));
  EXPECT_FALSE(plain["style"].contains("line-pattern"));
  EXPECT_FALSE(plain["style"].contains("outline-width"));
  EXPECT_EQ(plain["show-border"], true);
  EXPECT_EQ(plain["fill-background"], false);
  const nlohmann::json j = write_json(*styled());
  EXPECT_EQ(j["axis1-length"], 40.0);
  EXPECT_EQ(j["style"]["line-width-magnification"], 1.5);
  EXPECT_TRUE(j["style"].contains("line-pattern"));
  // Each flag must keep the other part out: geometry alone writes no style, and style alone writes
  // no centre.
  EXPECT_FALSE(write_json(*styled(), 1).contains("style"));
  EXPECT_FALSE(write_json(*styled(), 2).contains("center"));
}

nlohmann::json base_object() {
  // A complete object that reads without a problem, so whatever a case reports comes from its own
  // edit. With line width 2 and no magnification the derived outline width is 0.6.
  return nlohmann::json{{"class", "ellipse"},
                        {"center", {{"x", 10.0}, {"y", 20.0}}},
                        {"axis1", {{"x", 1.0}, {"y", 0.0}}},
                        {"axis1-length", 30},
                        {"axis2-length", 15},
                        {"show-border", true},
                        {"fill-background", false},
                        {"style", {{"line-width", 2}, {"line-pattern", dashes(2, 1).writeJson()}}}};
}

TEST_F(GEllipseModel, BadInput) {
  struct {
    const char* name;
    std::function<void(nlohmann::json&)> edit;
    // True where a value is missing or unusable and a default replaces it with a report. False
    // where the input is accepted or quietly adjusted: a centre x of 2e10 becomes 0 while its y of
    // 5 is kept, and lengths of −30 or 1e300 are taken as they are.
    bool problem;
    std::function<void(const GEllipse&)> check;
  } cases[] = {
      {"centre missing", [](nlohmann::json& j) { j.erase("center"); }, true,
       [](const GEllipse& e) { EXPECT_EQ(e.get_center(), GPoint(0, 0)); }},
      {"axis missing", [](nlohmann::json& j) { j.erase("axis1"); }, true,
       [](const GEllipse& e) { EXPECT_EQ(GPoint(e.get_direction()), GPoint(1, 0)); }},
      {"length missing", [](nlohmann::json& j) { j.erase("axis2-length"); }, true,
       [](const GEllipse& e) { EXPECT_EQ(e.get_length2(), 0); }},
      {"centre beyond the limit", [](nlohmann::json& j) { j["center"]["x"] = 2e10; j["center"]["y"] = 5.0; }, false,
       [](const GEllipse& e) { EXPECT_EQ(e.get_center(), GPoint(0, 5)); }},
      {"negative length", [](nlohmann::json& j) { j["axis1-length"] = -30; }, false,
       [](const GEllipse& e) { EXPECT_EQ(e.get_length1(), -30); }},
      {"huge length", [](nlohmann::json& j) { j["axis1-length"] = 1e300; }, false,
       [](const GEllipse& e) { EXPECT_EQ(e.get_length1(), 1e300); }},
      // The curve stays as stored: the axis' length goes into both half axes.
      {"axis not of unit length", [](nlohmann::json& j) { j["axis1"] = {{"x", 0.0}, {"y", 2.0}}; }, false,
       [](const GEllipse& e) {
         // The stored vector (0, 2) has length 2, so the half axes 30 and 15 double to 60 and 30.
         // Point 1 is then (10, 20 + 60) = (10, 80), the same end the stored vector and length
         // describe.
         EXPECT_EQ(GPoint(e.get_direction()), GPoint(0, 1));
         EXPECT_EQ(e.get_length1(), 60);
         EXPECT_EQ(e.get_length2(), 30);
         EXPECT_EQ(e.get_point(1), GPoint(10, 80));
       }},
      {"zero axis", [](nlohmann::json& j) { j["axis1"] = {{"x", 0.0}, {"y", 0.0}}; }, true,
       [](const GEllipse& e) { EXPECT_EQ(GPoint(e.get_direction()), GPoint(1, 0)); }},
      {"pattern that is no pattern", [](nlohmann::json& j) { j["style"]["line-pattern"] = 5; }, true,
       [](const GEllipse& e) { EXPECT_TRUE(e.get_line_pattern().is_solid()); }},
      {"pattern absent: solid", [](nlohmann::json& j) { j["style"].erase("line-pattern"); }, false,
       [](const GEllipse& e) { EXPECT_TRUE(e.get_line_pattern().is_solid()); }},
      {"show-border of another type", [](nlohmann::json& j) { j["show-border"] = "no"; }, true,
       [](const GEllipse& e) { EXPECT_TRUE(e.get_show_border()); }},
      {"fill-background of another type", [](nlohmann::json& j) { j["fill-background"] = 3; }, true,
       [](const GEllipse& e) { EXPECT_FALSE(e.get_fill_background()); }},
      {"a stored outline width is derived again", [](nlohmann::json& j) { j["style"]["outline-width"] = 9; }, false,
       [](const GEllipse& e) { EXPECT_DOUBLE_EQ(e.get_outline_width(), 0.6); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json j = base_object();
    c.edit(j);
    std::vector<std::string> problems;
    const auto e = read_exact<GEllipse>(j, kAllJson, &problems);
    // This tests whether there was a problem at all, not how many or their wording, so a case may
    // cause more than one.
    EXPECT_EQ(!problems.empty(), c.problem);
    c.check(*e);
  }
}

}  // namespace gellipse_test
