// The circle's geometry in the plane, its segments and outline arcs, its
// values with and without a reference, its labels and its answers to
// indices it does not have.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editcore/elements/circle/CircleFixture.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/prefs/CorePrefs_DrawingTools.h"
#include "editcore/prefs/EditCorePreferences.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/support/FakeBackground.h"

namespace g_circle_test {

using GCircleTest = CircleFixture;

constexpr double kPi = M_PI;

// A background whose picture is bounded, as a photo's is.
class BoundedBackground : public FakeBackground {
 public:
  bool is_bounded() const override { return true; }
};

// Plane points of a circle around (200, 150) through the reference, at these angles (degrees).
std::array<GPoint, 3> plane_circle(const PlaneTransform& t, double r, std::array<double, 3> degrees,
                                   GPoint c = GPoint(200, 150)) {
  // The circle is laid out in the plane and then projected, so the image points generally lie on
  // no image circle of radius r, while measuring through the same transform gives r again.
  std::array<GPoint, 3> p;
  for (size_t i = 0; i < 3; ++i) {
    const double a = degrees[i] * kPi / 180;
    p[i] = t.plane_to_image(GPoint(c.x + r * std::cos(a), c.y + r * std::sin(a)));
  }
  return p;
}

// Needs an index the circle has a label for; for others get_label_dimension returns null and this
// would dereference it.
std::string prefix(const GCircle& c, int index) { return c.get_label_dimension(index)->get_prefix_text(); }

TEST_F(GCircleTest, AWholeCircleSweepsExactly360Degrees) {
  // Points anywhere on the circle: the three segments' angles summed differ
  // from the whole in their last bits for some of them, and so would the
  // angle label after the file is read back.
  for (int k = 0; k < 200; ++k) {
    // The gaps grow with k: the first runs from 1.1 to about 3.69 radians, the second from 2.2 to
    // about 3.59. From k = 150 on their sum exceeds a full turn, so c passes a and the points run
    // round the other way; both orientations are covered.
    const double a = 0.37 * k, b = a + 1.1 + 0.013 * k, c = b + 2.2 + 0.007 * k;
    auto circle = add_circle({GPoint(20 + 33.3 * std::cos(a), -7 + 33.3 * std::sin(a)),
                              GPoint(20 + 33.3 * std::cos(b), -7 + 33.3 * std::sin(b)),
                              GPoint(20 + 33.3 * std::cos(c), -7 + 33.3 * std::sin(c))});
    // Compared without tolerance on purpose: a sum that is one last bit short of 2π must fail
    // here.
    ASSERT_EQ(circle->swept_angle(), 2 * kPi) << k;
  }
}

// Segment s joins point s to point s + 1, and segment 2 joins point 2 back to point 0. The arcs
// run counter-clockwise whichever way the points are given: for the clockwise set the first arc
// goes from point 0 to point 2 along segment 2, and a segment's angle is that of the side without
// the third point.
TEST_F(GCircleTest, CentreRadiusAndArcsInTheIdentityPlane) {
  struct {
    const char* name;
    std::array<GPoint, 3> points;
    std::vector<std::array<int, 3>> arcs;  // from, to, segment
    std::array<double, 3> degrees;         // swept by each segment
  } cases[] = {
      {"counter-clockwise", {GPoint(110, 100), GPoint(100, 110), GPoint(90, 100)}, {{0, 1, 0}, {1, 2, 1}, {2, 0, 2}},
       {90, 90, 180}},
      {"clockwise", {GPoint(110, 100), GPoint(90, 100), GPoint(100, 110)}, {{0, 2, 2}, {2, 1, 1}, {1, 0, 0}},
       {180, 90, 90}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto circle = add_circle(c.points);
    EXPECT_TRUE(circle->is_valid());
    EXPECT_NEAR(circle->get_center().x, 100, 1e-12);
    EXPECT_NEAR(circle->get_center().y, 100, 1e-12);
    // Without a reference the plane is the image, so both centres have to be equal to the last
    // bit.
    EXPECT_EQ(circle->get_plane_center(), circle->get_center());
    EXPECT_NEAR(circle->get_plane_radius(), 10, 1e-12);
    EXPECT_NEAR(circle->swept_angle(), 2 * kPi, 1e-12);
    // Each segment sweeps the angle between its two points.
    for (int s = 0; s < 3; ++s)
      EXPECT_NEAR(circle->segment_angle(s), c.degrees[static_cast<size_t>(s)] * kPi / 180, 1e-12) << s;
    // A full circle has the single boundary 0: one radius line, drawn to point 0.
    EXPECT_EQ(circle->get_segment_boundaries(), std::vector<int>{0});
    // The arcs are brought up to date by this call before their validity and contents are read.
    circle->update_outline_arcs();
    EXPECT_TRUE(circle->is_outline_valid());
    const auto arcs = circle->get_arcs();
    ASSERT_EQ(arcs.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(arcs[i].from_point, c.arcs[i][0]);
      EXPECT_EQ(arcs[i].to_point, c.arcs[i][1]);
      EXPECT_EQ(arcs[i].segment, c.arcs[i][2]);
      ASSERT_EQ(arcs[i].polylines.size(), 1u);
      // Samples every 2° up to the end, so the last step is 2° to 4°.
      const auto& line = arcs[i].polylines[0];
      // At one sample per 2° a segment of 90° has 45 or 46 samples, one of 180° has 90 or 91. The
      // slack of one allows for rounding in the angle.
      const double n = c.degrees[static_cast<size_t>(arcs[i].segment)] / 2;
      EXPECT_GE(static_cast<double>(line.size()), n);
      EXPECT_LE(static_cast<double>(line.size()), n + 1);
      // The first sample is the point itself, bit for bit. The last one is reached through sines
      // and cosines, so it gets a tolerance.
      EXPECT_EQ(line.front(), c.points[static_cast<size_t>(arcs[i].from_point)]);
      EXPECT_NEAR(line.back().x, c.points[static_cast<size_t>(arcs[i].to_point)].x, 1e-9);
      EXPECT_NEAR(line.back().y, c.points[static_cast<size_t>(arcs[i].to_point)].y, 1e-9);
    }
    EXPECT_TRUE(circle->get_bounding_box().present);
  }
}

// is_valid rejects only equal neighbours 0-1 and 1-2. Equal points 0 and 2 and collinear points
// pass it although no circle of finite radius fits, so a valid circle may still lack an outline
// and have undefined lengths. Code that needs the outline has to ask is_outline_valid.
TEST_F(GCircleTest, PointsThatMakeNoCircle) {
  struct {
    const char* name;
    std::array<GPoint, 3> points;
    bool is_valid;
  } cases[] = {
      {"points 0 and 1 equal", {GPoint(5, 5), GPoint(5, 5), GPoint(30, 7)}, false},
      {"points 1 and 2 equal", {GPoint(5, 5), GPoint(30, 7), GPoint(30, 7)}, false},
      {"points 0 and 2 equal", {GPoint(5, 5), GPoint(30, 7), GPoint(5, 5)}, true},
      {"three collinear points", {GPoint(0, 0), GPoint(10, 10), GPoint(20, 20)}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Begins with a good circle, so that the rejected points have a previous centre to leave
    // untouched.
    auto circle = add_round(100, 100, 50);
    const GPoint before_center = circle->get_center();
    circle->set_three_points(c.points);
    EXPECT_EQ(circle->is_valid(), c.is_valid);
    if (!c.is_valid) {
      // The members keep the previous circle; the snapping sees none.
      EXPECT_EQ(circle->get_center(), before_center);
      EXPECT_EQ(circle->get_plane_radius(), 0);
    }
    circle->update_outline_arcs();
    EXPECT_FALSE(circle->is_outline_valid());
    EXPECT_FALSE(circle->get_bounding_box().present);
    // The valid cases are the ones whose radius comes out infinite or not a number, so their
    // labels are where "nan" or "inf" could leak into the text.
    if (c.is_valid) {
      // A radius that is no number is undefined and shows the undefined text.
      for (int i : {GCircle::kRadius, GCircle::kDiameter, GCircle::kArea, GCircle::kCircumference}) {
        EXPECT_TRUE(value(*circle, i).undefined) << i;
        EXPECT_EQ(text(*circle, i).find("nan"), std::string::npos) << i;
        EXPECT_EQ(text(*circle, i).find("inf"), std::string::npos) << i;
      }
    }
  }
}

// Boundaries are the points where an enabled segment meets a disabled one. Segment 1 alone on and
// segment 1 alone off both give points 1 and 2, and differ in which arc comes first. All off has
// no such change and falls back to {0}, the same as all on; the angle label is offered only for
// real sectors.
TEST_F(GCircleTest, SegmentsMakeSectors) {
  struct {
    const char* name;
    std::array<bool, 3> enabled;
    std::vector<int> boundaries;
    int first_arc_segment;  // in the counter-clockwise order
    bool angle_offered;
  } cases[] = {
      {"all on", {true, true, true}, {0}, 0, false},
      {"off on off: the enabled arc first", {false, true, false}, {1, 2}, 1, true},
      {"on off on: no reordering", {true, false, true}, {1, 2}, 0, true},
      {"all off", {false, false, false}, {0}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto circle = add_circle({GPoint(110, 100), GPoint(100, 110), GPoint(90, 100)});
    for (int s = 0; s < 3; ++s)
      if (!c.enabled[static_cast<size_t>(s)]) circle->toggle_segment(s);
    EXPECT_EQ(circle->get_segment_enabled(), c.enabled);
    EXPECT_EQ(circle->get_segment_boundaries(), c.boundaries);
    circle->update_outline_arcs();
    ASSERT_EQ(circle->get_arcs().size(), 3u);
    EXPECT_EQ(circle->get_arcs()[0].segment, c.first_arc_segment);
    double theta = 0;
    // The expected sweep adds the enabled segments only. With points at 0°, 90° and 180°, segment
    // 1 alone gives 90°, and segments 0 and 2 together give 270°.
    for (int s = 0; s < 3; ++s)
      if (c.enabled[static_cast<size_t>(s)]) theta += circle->segment_angle(s);
    EXPECT_NEAR(circle->swept_angle(), theta, 1e-15);
    EXPECT_NEAR(value(*circle, GCircle::kAngle).value, theta * 180 / kPi, 1e-9);
    circle->set_active(true);
    std::vector<InteractionEntry> entries;
    circle->collect_interactions(entries);
    const auto angle_label = circle->get_label_dimension(GCircle::kAngle);
    std::vector<InteractionEntry> angle_entries;
    angle_label->collect_interactions(angle_entries);
    // Guards the front() in the loop below.
    ASSERT_FALSE(angle_entries.empty());
    bool offered = false;
    // The circle's list is searched for the label's own interaction, which tells whether the
    // circle passes the label's entries on.
    for (auto& e : entries) offered = offered || e.get_interaction() == angle_entries.front().get_interaction();
    EXPECT_EQ(offered, c.angle_offered);
  }
}

// Checks each value twice: exactly, against the formula applied to the measured radius, and with a
// tolerance, against the known circle of radius 10. With segment 0 off the sweep is 240°, so the
// area is about 209.4 instead of 314.2 and the arc length about 41.9 instead of 62.8.
TEST_F(GCircleTest, ValuesThroughAReference) {
  auto reference = add_perspective();
  const PlaneTransform& t = reference->get_plane_transform();
  struct {
    const char* name;
    std::array<bool, 3> enabled;
    double angle, area, circumference;
    int circumference_prefix;
  } cases[] = {
      {"a full circle", {true, true, true}, 360, 100 * kPi, 20 * kPi, PrefixText_CircleCircumference},
      {"segment 0 off", {false, true, true}, 240, 100 * kPi * 2 / 3, 20 * kPi * 2 / 3, PrefixText_CircleArcLength},
  };
  const CorePrefs_DrawingTools& prefs = EditCorePreferences::drawing_tools_prefs();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto circle = add_circle(plane_circle(t, 10, {0, 120, 240}), reference->get_id());
    for (int s = 0; s < 3; ++s)
      if (!c.enabled[static_cast<size_t>(s)]) circle->toggle_segment(s);
    circle->update_dimensions();
    // Plane points and radius come from the reference, bit for bit.
    const auto p = circle->get_points_array();
    const auto q = circle->get_plane_points();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(q[i], reference->image_to_plane(p[i].x, p[i].y));
    // The radius is measured from point 0 to the centre in image coordinates, through the
    // reference, and not taken from get_plane_radius. The label has to show this very number.
    const DimensionValue r = reference->measure_length(p[0], circle->get_center());
    EXPECT_EQ(value(*circle, GCircle::kRadius).value, r.value);
    EXPECT_NEAR(r.value, 10, 1e-9);
    EXPECT_EQ(value(*circle, GCircle::kDiameter).value, 2 * r.value);
    EXPECT_NEAR(value(*circle, GCircle::kAngle).value, c.angle, 1e-9);
    EXPECT_NEAR(value(*circle, GCircle::kArea).value, c.area, 1e-9);
    EXPECT_NEAR(value(*circle, GCircle::kCircumference).value, c.circumference, 1e-9);
    const double theta = circle->swept_angle();
    // With θ for the swept angle, θr²/2 and θr serve sectors and full circles alike: at θ = 2π
    // they become πr² and 2πr. As the comparison is exact, regrouping the factors in the circle's
    // code can fail here through rounding alone.
    EXPECT_EQ(value(*circle, GCircle::kArea).value, theta * r.value * r.value / 2);
    EXPECT_EQ(value(*circle, GCircle::kCircumference).value, theta * r.value);
    // The label's prefix changes with its meaning: circumference for a full circle, arc length as
    // soon as a segment is off.
    EXPECT_EQ(prefix(*circle, GCircle::kCircumference), prefs.get_prefix_text(c.circumference_prefix));
    EXPECT_EQ(prefix(*circle, GCircle::kRadius), prefs.get_prefix_text(PrefixText_CircleRadius));
    EXPECT_EQ(prefix(*circle, GCircle::kAngle), "α:");
    // While the reference supplies the values there is no dimension to edit, which this index
    // expresses; without a reference the index is 0.
    EXPECT_EQ(circle->get_editable_dimension_index(), -99999);
    // The anchor check below is for the sector only; the full circle puts this label elsewhere.
    if (c.enabled[0]) continue;
    // The arc length sits on the middle of the enabled arc, from 120° to 360° in the plane.
    const GPoint mid = t.plane_to_image(GPoint(200 + 10 * std::cos(4 * kPi / 3), 150 + 10 * std::sin(4 * kPi / 3)));
    const GPoint anchor = circle->get_label_dimension(GCircle::kCircumference)->get_anchor_position();
    EXPECT_NEAR(anchor.x, mid.x, 1e-9);
    EXPECT_NEAR(anchor.y, mid.y, 1e-9);
  }
}

TEST_F(GCircleTest, AReferenceThatCannotMeasure) {
  auto reference = add_perspective();
  auto circle = add_circle(plane_circle(reference->get_plane_transform(), 10, {0, 120, 240}), reference->get_id());
  // Taken while the reference still measures, to compare with the anchor after it stops.
  const GPoint anchor = circle->get_label_dimension(GCircle::kRadius)->get_anchor_position();
  reference->valid = false;
  reference->transform.set_valid(0, 0);
  // The circle picks up the change through this call, which stands for the notice it gets when its
  // reference changes.
  circle->on_reference_changed(reference->get_id());
  for (int i : {GCircle::kRadius, GCircle::kDiameter, GCircle::kArea, GCircle::kCircumference})
    EXPECT_TRUE(value(*circle, i).undefined) << i;
  // The angle stays defined while every length and the area are lost.
  EXPECT_FALSE(value(*circle, GCircle::kAngle).undefined);
  // The labels keep their anchors; the distance is no number and never activates.
  EXPECT_EQ(circle->get_label_dimension(GCircle::kRadius)->get_anchor_position(), anchor);
  EXPECT_TRUE(std::isnan(circle->distance_to(GPoint(100, 100))));
  // The largest double stands in for the distance that is no number. NaN compares false with
  // everything, so a plain search for the nearest element could mishandle it; the largest double
  // loses to any real candidate.
  EXPECT_EQ(circle->get_activation_distance(2, GPoint(100, 100)).distance, std::numeric_limits<double>::max());
}

// Typing any one of the four values fixes the radius, and the others follow from it. A typed area
// of 2 gives r = √(2/π), about 0.80, for a full circle and about 0.98 with segment 0 off, because
// the sweep is then 240°.
TEST_F(GCircleTest, TypedValuesWithoutAReference) {
  struct {
    const char* name;
    int typed;
    const char* text;
    UnitClass unit;
    bool sector;  // segment 0 off before typing
  } cases[] = {
      {"radius", GCircle::kRadius, "3", UnitClass::Length, false},
      {"diameter", GCircle::kDiameter, "5", UnitClass::Length, false},
      {"area", GCircle::kArea, "2", UnitClass::Area, false},
      {"circumference", GCircle::kCircumference, "40", UnitClass::Length, false},
      {"area of a sector", GCircle::kArea, "2", UnitClass::Area, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto circle = add_round(100, 100, 40);
    if (c.sector) circle->toggle_segment(0);
    const double theta = circle->swept_angle();
    // The expected values start from the number the helper returns, not from the typed text.
    const double v = type_value(*circle, c.typed, c.text, c.unit);
    double r = v;
    if (c.typed == GCircle::kDiameter) r = v / 2;
    // Inverts area = θr²/2. The division needs a sweep above zero, which holds in every row of
    // this table.
    if (c.typed == GCircle::kArea) r = std::sqrt(v / (theta / 2));
    if (c.typed == GCircle::kCircumference) r = v / theta;
    // Runs once right after typing and once after the points have moved, so both passes must give
    // the same four values.
    const auto check = [&] {
      EXPECT_NEAR(value(*circle, GCircle::kRadius).value, r, 1e-9 * r);
      EXPECT_NEAR(value(*circle, GCircle::kDiameter).value, 2 * r, 1e-9 * r);
      EXPECT_NEAR(value(*circle, GCircle::kArea).value, r * r * theta / 2, 1e-9 * r * r);
      EXPECT_NEAR(value(*circle, GCircle::kCircumference).value, theta * r, 1e-9 * r);
    };
    check();
    // The typed dimension does not report itself as master, yet the move below must not replace
    // its value. The two have to be kept apart when this logic is changed.
    EXPECT_FALSE(circle->get_dimension(c.typed)->value_is_master());
    // The typed value stays the master when the geometry changes.
    circle->set_three_points(round_points(300, 200, 70));
    check();
    EXPECT_EQ(circle->get_editable_dimension_index(), 0);
  }
}

TEST_F(GCircleTest, TypedValuesThatDeriveNothing) {
  // The angle changes no other value.
  auto circle = add_round(100, 100, 40);
  // A typed radius comes first, so that the area is defined and a change caused by the angle would
  // show.
  type_value(*circle, GCircle::kRadius, "2", UnitClass::Length);
  const double area = value(*circle, GCircle::kArea).value;
  type_value(*circle, GCircle::kAngle, "90", UnitClass::Angle);
  EXPECT_EQ(value(*circle, GCircle::kArea).value, area);
  // With every segment off a typed area or circumference gives no radius.
  for (int typed : {GCircle::kArea, GCircle::kCircumference}) {
    SCOPED_TRACE(typed);
    auto off = add_round(100, 100, 40);
    for (int s = 0; s < 3; ++s) off->toggle_segment(s);
    // A sweep of 0 is the precondition of the case: dividing the typed value by it would give an
    // infinite radius, so the radius has to be undefined instead.
    ASSERT_EQ(off->swept_angle(), 0);
    type_value(*off, typed, "3", typed == GCircle::kArea ? UnitClass::Area : UnitClass::Length);
    EXPECT_TRUE(value(*off, GCircle::kRadius).undefined);
    EXPECT_TRUE(value(*off, GCircle::kDiameter).undefined);
    // Moving the points runs the derivation again, and it still must not produce a radius.
    off->set_three_points(round_points(300, 200, 70));
    EXPECT_TRUE(value(*off, GCircle::kRadius).undefined);
  }
}

// After a toggle the area and the arc length are recomputed from the radius and the new sweep, but
// only if the radius has a value. With segment 1 off the sweep drops from 360° to 240°, and for r
// = 10 the area from about 314.2 to 209.4.
TEST_F(GCircleTest, ATogglePassesTheRadiusOnOrOnlyTheAngle) {
  auto reference = add_perspective();
  auto measured = add_circle(plane_circle(reference->get_plane_transform(), 10, {0, 120, 240}), reference->get_id());
  measured->toggle_segment(1);
  const double theta = measured->segment_angle(0) + measured->segment_angle(2);
  const double r = value(*measured, GCircle::kRadius).value;
  EXPECT_NEAR(value(*measured, GCircle::kAngle).value, theta * 180 / kPi, 1e-9);
  EXPECT_NEAR(value(*measured, GCircle::kArea).value, r * r * theta / 2, 1e-9);
  EXPECT_NEAR(value(*measured, GCircle::kCircumference).value, r * theta, 1e-9);
  // Without a value for the radius only the angle follows.
  auto untyped = add_round(100, 100, 40);
  untyped->toggle_segment(1);
  EXPECT_TRUE(value(*untyped, GCircle::kArea).undefined);
  EXPECT_NEAR(value(*untyped, GCircle::kAngle).value, 240, 1e-9);
}

// A bad index must neither crash nor change anything. Getters answer with null, a zero point, a
// zero angle, false or 9999; setters do nothing, which is checked once after the loop against the
// points, the segments and the recorded value entries.
TEST_F(GCircleTest, IndicesItDoesNotHave) {
  auto circle = add_round(100, 100, 40);
  const auto points = circle->get_points_array();
  // These values are out of range for labels, segments and points alike. 3 is left out because
  // get_point accepts it for the centre, as checked below.
  for (int bad : {-99999, -1, 5, 99999}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(circle->get_label(bad), nullptr);
    EXPECT_EQ(circle->get_label_dimension(bad), nullptr);
    EXPECT_EQ(circle->get_dimension(bad), nullptr);
    circle->set_dimension(bad, std::make_shared<Dimension>(UnitClass::Length, DimensionFormat()));
    circle->request_value_entry(bad);
    circle->toggle_segment(bad);
    circle->set_point(bad, GPoint(1, 2));
    circle->set_point_drag_state(bad, true);
    EXPECT_FALSE(circle->get_point_drag_state(bad));
    EXPECT_EQ(circle->get_point(bad), GPoint(0, 0));
    EXPECT_EQ(circle->segment_angle(bad), 0);
    EXPECT_FALSE(circle->is_angle_in_segment(bad, 0));
    // 9999 means "far away" here, so a caller that looks for the nearest segment will not pick a
    // bad index over a near one.
    EXPECT_EQ(circle->distance_to_segment(GPoint(100, 140), bad), 9999.0);
    circle->on_dimension_entered(bad);
  }
  EXPECT_TRUE(ui.value_entries.empty());
  EXPECT_EQ(circle->get_points_array(), points);
  EXPECT_EQ(circle->get_segment_enabled(), (std::array<bool, 3>{{true, true, true}}));
  EXPECT_EQ(circle->get_point(3), circle->get_center());
  circle->request_value_entry(GCircle::kArea);
  ASSERT_EQ(ui.value_entries.size(), 1u);
  // The request carries the unit class of the dimension, so the entry for an area is asked for in
  // area units.
  EXPECT_EQ(ui.value_entries[0].options, static_cast<uint32_t>(UnitClass::Area));
}

// replace_label finds the slot by the label's type, so the new area label takes the place of the
// old one. Run outside and inside a document, because the label has to share the circle's
// document, or have none when the circle has none.
TEST_F(GCircleTest, AReplacedLabelLivesInsideTheCircle) {
  for (bool in_document : {false, true}) {
    SCOPED_TRACE(in_document);
    auto circle = std::make_shared<GCircle>();
    if (in_document) core->add_element(circle);
    circle->set_three_points(round_points(100, 100, 40));
    const size_t elements = core->get_elements().size();
    auto label = std::make_shared<Label_Dimension>(label_types().area);
    circle->replace_label(label);
    EXPECT_EQ(circle->get_label_dimension(GCircle::kArea), label);
    EXPECT_EQ(label->get_edit_core(), in_document ? core.get() : nullptr);
    // The label belongs to the circle and is not an element of the document, so the count must not
    // grow.
    EXPECT_EQ(core->get_elements().size(), elements);
    // Bound like the others: its values follow the circle.
    circle->set_three_points(round_points(100, 100, 20));
    // A single area label shows that the old one was replaced and not kept beside the new one.
    EXPECT_EQ(circle->get_labels(label_types().area, true).size(), 1u);
    // A label of a type the circle has no slot for changes nothing.
    circle->replace_label(std::make_shared<Label_Dimension>(label_types().edge));
    EXPECT_EQ(circle->get_label_dimension(GCircle::kArea), label);
  }
}

// The distance is the smallest one to the outline or a radius line. With segment 1 off, lines run
// from the centre to points 1 and 2, which fits the 0 at the centre. Disabled arcs count as well:
// the first probe is 50 from the centre, hence 10 from the circle.
TEST_F(GCircleTest, Distances) {
  auto circle = add_round(100, 100, 40);
  circle->toggle_segment(1);
  const auto p = circle->get_points_array();
  struct {
    const char* name;
    GPoint point;
    double distance;
  } cases[] = {
      {"outside, on a disabled arc", GPoint(100 - 50 * std::cos(kPi / 6) * 1, 100 - 50 * std::sin(kPi / 6)), 10},
      {"the centre", GPoint(100, 100), 0},
      {"on a radius line", midpoint(GPoint(100, 100), p[1]), 0},
      {"on the circle", GPoint(140, 100), 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(circle->distance_to(c.point), c.distance, 1e-9) << c.name;
  // A double tap near the centre lies about a radius from every arc.
  for (int s = 0; s < 3; ++s) EXPECT_GT(circle->distance_to_segment(GPoint(101, 99), s), 35) << s;
}

// The common value is the median of the visible labels: 1, 2 and 4 give 2, where the mean would be
// 2.33, and for two labels it is the mean of both. With none visible it is 1 and counts as
// uniform.
TEST_F(GCircleTest, CommonFontMagnification) {
  struct {
    const char* name;
    std::vector<std::pair<int, double>> visible;  // label, magnification
    bool uniform;
    double value;
  } cases[] = {
      {"1, 2 and 4", {{GCircle::kRadius, 1}, {GCircle::kArea, 2}, {GCircle::kAngle, 4}}, false, 2},
      {"1 and 3", {{GCircle::kRadius, 1}, {GCircle::kCircumference, 3}}, false, 2},
      {"two alike", {{GCircle::kRadius, 1.5}, {GCircle::kArea, 1.5}}, true, 1.5},
      {"none visible", {}, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto circle = add_round(100, 100, 40);
    // Every label is hidden first, so that only those listed in the case take part; hidden labels
    // keep their magnification but must not influence the result.
    for (int i = 0; i < GCircle::kLabelCount; ++i) circle->get_label_dimension(i)->set_hidden(true);
    for (const auto& [i, m] : c.visible) {
      circle->get_label_dimension(i)->set_hidden(false);
      circle->get_label_dimension(i)->set_font_magnification(m);
    }
    const MultiValue v = circle->get_font_magnification_multi();
    EXPECT_EQ(v.uniform, c.uniform);
    EXPECT_EQ(v.value, c.value);
  }
}

TEST_F(GCircleTest, CopiedSettings) {
  auto source = add_round(100, 100, 40);
  source->set_show_diameter(true);
  source->set_show_radius(false);
  source->set_show_area(false);
  source->set_show_angle(false);
  source->toggle_segment(2);
  auto target = add_round(300, 300, 20);
  // This flag carries over which values are shown. The circumference stays visible because the
  // source shows it.
  target->copy_settings_from(source, 0x80, {});
  EXPECT_TRUE(target->get_show_diameter());
  EXPECT_FALSE(target->get_show_radius());
  EXPECT_TRUE(target->get_label_dimension(GCircle::kArea)->is_hidden());
  EXPECT_TRUE(target->get_label_dimension(GCircle::kAngle)->is_hidden());
  EXPECT_FALSE(target->get_label_dimension(GCircle::kCircumference)->is_hidden());
  // Without the geometry bit the points and segments stay.
  EXPECT_EQ(target->get_segment_enabled(), (std::array<bool, 3>{{true, true, true}}));
  // The geometry bit brings the points and the segments together. The boundaries are derived from
  // the segments, so they have to match the source afterwards as well.
  target->copy_settings_from(source, 1, {});
  EXPECT_EQ(target->get_points_array(), source->get_points_array());
  EXPECT_EQ(target->get_segment_boundaries(), source->get_segment_boundaries());
  // From another kind: the element base's colour.
  auto measure = std::make_shared<GMeasure>();
  measure->set_color(ElementColor::from_index(5));
  target->copy_settings_from(measure, 0x6fe, {});
  EXPECT_EQ(target->get_color(), ElementColor::from_index(5));
}

TEST_F(GCircleTest, OutlinesNearTheHorizonAndFarOutsideThePicture) {
  auto reference = add_perspective();
  const PlaneTransform& t = reference->get_plane_transform();
  const PlaneTransform::ImageLine horizon = t.horizon_line();
  // With a zero direction the three points built below would coincide, and the test would pass for
  // the wrong reason.
  ASSERT_NE(horizon.direction, GVector(0, 0));
  const GVector n(-horizon.direction.y, horizon.direction.x);
  // Points on both sides of the horizon.
  auto across = add_circle({horizon.point + n * 50, horizon.point + n * 50 + horizon.direction * 80,
                            horizon.point - n * 50},
                           reference->get_id());
  across->update_outline_arcs();
  EXPECT_FALSE(across->is_outline_valid());
  EXPECT_TRUE(across->get_arcs().empty());
  EXPECT_FALSE(across->get_bounding_box().present);
  // An arc shorter than 2° has no polyline.
  auto tiny = add_circle({GPoint(100, 0), GPoint(100 * std::cos(0.03), 100 * std::sin(0.03)), GPoint(-100, 0)});
  tiny->update_outline_arcs();
  ASSERT_TRUE(tiny->is_outline_valid());
  EXPECT_TRUE(tiny->get_arcs()[0].polylines.empty());
  // Far outside a bounded picture the outline splits where it leaves the kept zone.
  auto background = std::make_shared<BoundedBackground>();
  background->content_area = BoundingBox(0, 0, 400, 300);
  // The background has to be in place before the arcs are computed, since the zone that is kept
  // depends on the picture's area.
  core->set_background(background);
  // Centred on the picture but with a radius of 1600, the circle reaches x = 1800, well outside
  // the 400 by 300 area.
  auto big = add_round(200, 150, 1600);
  big->update_outline_arcs();
  size_t pieces = 0;
  for (const auto& arc : big->get_arcs()) {
    pieces += arc.polylines.size();
    for (const auto& polyline : arc.polylines)
      for (const auto& q : polyline) EXPECT_FALSE(GCircle::is_outside_view_area(q, true, background->content_area));
  }
  // A circle has three arcs, so more than three polylines means that at least one arc was split.
  EXPECT_GT(pieces, 3u);
}

TEST_F(GCircleTest, LabelsAroundAnObliqueCircle) {
  auto reference = add_perspective();
  auto circle = add_circle(plane_circle(reference->get_plane_transform(), 40, {0, 120, 240}), reference->get_id());
  const auto circumference = circle->get_label_dimension(GCircle::kCircumference);
  // The top of the projected circle lies above its centre.
  EXPECT_LT(circumference->get_anchor_position().y, circle->get_center().y);
  EXPECT_EQ(circumference->get_v_alignment(), 3);
  GPoint top, bottom;
  // Null is accepted for the outputs the caller does not want. Top is the smallest y, as y grows
  // downwards.
  circle->find_vertical_extremes(nullptr, &top, nullptr, &bottom);
  const PlaneTransform& t = reference->get_plane_transform();
  // Projects a point per degree of the plane circle and requires the two extremes to enclose them
  // all. Projecting only the top and bottom of the plane circle would not do, because the
  // perspective shifts which points are highest and lowest.
  for (int k = 0; k < 360; ++k) {
    const double a = k * kPi / 180;
    const GPoint q = t.plane_to_image(GPoint(200 + 40 * std::cos(a), 150 + 40 * std::sin(a)));
    EXPECT_LE(top.y, q.y + 1e-9);
    EXPECT_GE(bottom.y, q.y - 1e-9);
  }
}

TEST_F(GCircleTest, TheFirstUndefinedLabelBecomesActive) {
  auto circle = add_round(100, 100, 40);
  circle->set_active(true);
  // Without a reference and a typed value every length is undefined: the radius first.
  EXPECT_TRUE(circle->get_label_dimension(GCircle::kRadius)->is_active());
  EXPECT_FALSE(circle->get_label_dimension(GCircle::kArea)->is_active());
  EXPECT_EQ(circle->get_active_label(), std::optional<int>(GCircle::kRadius));
  // An explicit choice replaces the automatic one and is also reported to the user interface, with
  // the label's index as the second member.
  circle->activate_label(GCircle::kCircumference);
  ASSERT_FALSE(ui.activated_labels.empty());
  EXPECT_EQ(ui.activated_labels.back().second, GCircle::kCircumference);
  EXPECT_EQ(circle->get_active_label(), std::optional<int>(GCircle::kCircumference));
}

// A third circle far away collects the targets, so that both circles under test are elements other
// than the one being snapped. With a tolerance of 0.5, (140.05, 100) is 0.05 from the valid
// outline.
TEST_F(GCircleTest, AnInvalidCircleOffersNoSnapTarget) {
  auto valid = add_round(100, 100, 40);
  auto invalid = add_circle({GPoint(300, 300), GPoint(300, 300), GPoint(340, 300)});
  auto probe = add_round(600, 600, 10);
  SnapElementList list;
  probe->add_snap_elements(list, 0);
  // The valid circle's outline is a target, the invalid one's centre and outline are none.
  EXPECT_TRUE(list.snap(*graphics, GPoint(140.05, 100), 0.5).snapped);
  // Midway between the invalid circle's points, where a centre could be expected. The probe at (0,
  // 0) after it would catch a centre left at the origin.
  EXPECT_FALSE(list.snap(*graphics, GPoint(320, 300), 0.5).snapped);
  EXPECT_FALSE(list.snap(*graphics, GPoint(0, 0), 0.5).snapped);
}

}  // namespace g_circle_test
