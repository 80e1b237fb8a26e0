/*
 * Checks how a list of snap candidates pulls a pointer, or a whole segment, onto nearby geometry.
 * A typical case fills a SnapElementList, queries it through a TouchGraphics that fixes the
 * display scale, and compares the returned point and the snapped flag. The list remembers its last
 * target between calls, so table cases build a fresh list to start without a held snap. Candidates
 * are added directly, derived as intersections, or built from a plane transform, in which case
 * results are mapped back to the plane, where the expected values are simple. The closing tests
 * place references and a background in an EditCore and check which axis lines the orientation
 * modes offer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "editcore/editor/EditCore.h"
#include "editcore/geometry/PlaneTransform.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/input/TouchTrack.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/snapping/SnapElement_circle.h"
#include "editcore/snapping/SnapElement_infiniteLine.h"
#include "editcore/snapping/SnapElement_lineSegment.h"
#include "editcore/snapping/SnapElement_point.h"
#include "editcore/support/FakeBackground.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TestPreferences.h"
#include "editcore/support/TestReference.h"
#include "editcore/support/TouchGraphics.h"
#include "support/NonFinite.h"

namespace snap_element_list_test {

// A tilted plane: the quadrilateral (0,0) (100,10) (90,80) (-5,100) seen as
// the rectangle 0..200 x 0..150 of a photographed board.
PlaneTransform tilted() {
  PlaneTransform t;
  // The four image corners come first, then the four plane corners in the same order, so image
  // (100,10) maps to plane (200,0). Pairing them differently would give another plane.
  compute_homography(t, GPoint(0, 0), GPoint(100, 10), GPoint(90, 80), GPoint(-5, 100), GPoint(0, 0),
                     GPoint(200, 0), GPoint(200, 150), GPoint(0, 150));
  return t;
}

std::shared_ptr<SnapElement_point> point(double x, double y) {
  return std::make_shared<SnapElement_point>(GPoint(x, y));
}
std::shared_ptr<SnapElement_lineSegment> segment(double ax, double ay, double bx, double by) {
  return std::make_shared<SnapElement_lineSegment>(GPoint(ax, ay), GPoint(bx, by));
}
std::shared_ptr<SnapElement_infiniteLine> line(double ax, double ay, double bx, double by) {
  return std::make_shared<SnapElement_infiniteLine>(GPoint(ax, ay), GPoint(bx, by));
}

// Gives every test its own preferences, a display scale of 1 and an empty list. With that scale,
// distances in image units can be read directly as the millimetres passed as search radius.
class Snapping : public ::testing::Test {
 protected:
  // Returns a reference, so a test that assigns through it changes the settings the following
  // searches use.
  CorePrefs_Snapping& snapping() { return prefs.prefs().snapping; }

  ScopedTestPreferences prefs;
  TouchGraphics graphics{1.0};  // one image unit is one display millimetre
  SnapElementList list;
};

// The line is only 0.2 away and the point 1.5, both inside the radius of 2. The point still wins,
// because the kind of candidate is compared before the distance.
TEST_F(Snapping, PriorityComesBeforeDistance) {
  list.add(line(0, 0.2, 1, 0.2));
  list.add(point(1.5, 0));
  const SnapResult r = list.snap(graphics, GPoint(0, 0), 2);
  EXPECT_TRUE(r.snapped);
  EXPECT_EQ(r.point, GPoint(1.5, 0));
}

// All three points are exactly 1 away, so neither kind nor distance decides and insertion order is
// left as the tie-break. Callers can rely on a stable answer.
TEST_F(Snapping, AtEqualDistanceTheFirstAddedWins) {
  list.add(point(1, 0));
  list.add(point(-1, 0));
  list.add(point(0, 1));
  EXPECT_EQ(list.snap(graphics, GPoint(0, 0), 2).point, GPoint(1, 0));
}

// The point is 3 away with a radius of 2. On a miss the result carries the input position
// unchanged, so a caller may use r.point without testing r.snapped first.
TEST_F(Snapping, NothingWithinReachLeavesThePosition) {
  list.add(point(3, 0));
  const SnapResult r = list.snap(graphics, GPoint(0, 0), 2);
  EXPECT_FALSE(r.snapped);
  EXPECT_EQ(r.point, GPoint(0, 0));
  EXPECT_FALSE(list.was_snapped());
}

TEST_F(Snapping, ASnappedTargetSticksUntilAHigherKindComesInReach) {
  list.add(line(0, 1, 1, 1));     // y = 1
  list.add(line(0, -1.5, 1, -1.5));  // y = -1.5
  list.add(point(10, 0));
  // The pointer is 0.5 from y = 1 and 2 from y = -1.5, so the first line becomes the remembered
  // target. At (0, -0.5) the distances are 1.5 and 1, yet the first is kept. At (9, -0.5) the
  // point is about 1.12 away and outranks the held line.
  EXPECT_EQ(list.snap_with_hold(graphics, GPoint(0, 0.5), 2, 2), GPoint(0, 1));
  // Nearer to the second line now, but the hold search still finds the first.
  EXPECT_EQ(list.snap_with_hold(graphics, GPoint(0, -0.5), 2, 2), GPoint(0, 1));
  // A point within the hold radius takes over.
  EXPECT_EQ(list.snap_with_hold(graphics, GPoint(9, -0.5), 2, 2), GPoint(10, 0));
  // Too far for the hold: the failed hold search forgets the target, the plain search finds the nearer line.
  SnapElementList other;
  other.add(line(0, 1, 1, 1));
  other.add(line(0, -1.5, 1, -1.5));
  EXPECT_EQ(other.snap_with_hold(graphics, GPoint(0, 0.5), 2, 2), GPoint(0, 1));
  // The held line y = 1 is 2.2 away, beyond both radii, while y = -1.5 is 0.3 away and is picked
  // up within the same call.
  EXPECT_EQ(other.snap_with_hold(graphics, GPoint(0, -1.2), 2, 0.5), GPoint(0, -1.5));
}

TEST_F(Snapping, ClearForgetsTheCandidatesAndTheSnap) {
  list.add(point(1, 0));
  // Asserted, not merely expected: without a real snap beforehand, the was_snapped check after
  // clear would prove nothing.
  ASSERT_TRUE(list.snap(graphics, GPoint(0, 0), 2).snapped);
  list.clear();
  EXPECT_TRUE(list.get_elements().empty());
  EXPECT_FALSE(list.was_snapped());
}

// The effective reach is radius times multiplier: 2 * 2 = 4 accepts 3.9 and refuses 4.1. Zero,
// negative and NaN multipliers switch snapping off, even for a point 0.1 away, while infinity
// still lets that point snap.
TEST_F(Snapping, TheRadiusMultiplierScalesEverySearch) {
  const struct {
    float multiplier;
    double distance;  // display millimetres
    double radius;
    bool snaps;
  } cases[] = {
      {2.0f, 7, 5, true},   {2.0f, 3.9, 2, true},  {2.0f, 4.1, 2, false}, {1.0f, 3, 2, false},
      {0.0f, 0.1, 5, false}, {-1.0f, 0.1, 5, false}, {std::numeric_limits<float>::quiet_NaN(), 0.1, 5, false},
      {std::numeric_limits<float>::infinity(), 0.1, 5, true},
  };
  for (const auto& c : cases) {
    snapping().snapping_radius_multiplier = c.multiplier;
    // A new list per row keeps a target snapped in one row from being held in the next.
    SnapElementList l;
    l.add(point(c.distance, 0));
    EXPECT_EQ(l.snap(graphics, GPoint(0, 0), c.radius).snapped, c.snaps) << c.multiplier << " " << c.distance;
  }
}

TEST_F(Snapping, DistancesAreDisplayMillimetres) {
  graphics.set_mm_per_unit(0.1);  // ten image units per millimetre
  list.add(point(15, 0));
  EXPECT_TRUE(list.snap(graphics, GPoint(0, 0), 2).snapped);
  SnapElementList far;
  far.add(point(25, 0));
  EXPECT_FALSE(far.snap(graphics, GPoint(0, 0), 2).snapped);
}

// The listed values follow speed / 3 limited to 0..2: speed 3 gives 1, and 6 already reaches the
// cap. Negative and NaN speeds give 0, so they cannot open a search, and infinity gives the cap.
TEST_F(Snapping, RadiusForTouchFollowsTheSpeed) {
  const struct {
    double speed, radius;
  } cases[] = {{0, 0}, {3, 1}, {6, 2}, {60, 2}, {-3, 0}, {kNaN, 0}, {kInf, 2}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(snap_radius_for_touch(c.speed), c.radius) << c.speed;
}

TEST_F(Snapping, AStillFingerSnapsOnlyThroughTheHold) {
  list.add(point(1, 0));
  TouchTrack still;
  still.add_sample(0.0, 0, 0);
  still.add_sample(0.5, 0, 0);
  // The two samples share one position, so the speed and with it the search radius are 0. The
  // point 1 mm away is therefore ignored while nothing is held.
  EXPECT_EQ(list.snap_touch(graphics, still, GPoint(0, 0)), GPoint(0, 0));
  // After a touch-down snap, the still finger keeps the target within the hold radius.
  ASSERT_TRUE(list.snap(graphics, GPoint(0, 0), snapping().touch_snap_radius_mm).snapped);
  // The earlier snap left the point as the remembered target. It is now 0.5 mm away, so the hold
  // search returns it although the speed-based radius is still 0.
  EXPECT_EQ(list.snap_touch(graphics, still, GPoint(0.5, 0)), GPoint(1, 0));
  // A moving finger (8 mm/s) reaches the full 2 mm.
  SnapElementList moving_list;
  moving_list.add(point(1.5, 0));
  TouchTrack moving;
  moving.add_sample(0.0, 0, 0);
  // Two units in 0.25 s are 8 mm/s at this scale. 8 / 3 exceeds the cap, so the reach is 2 mm and
  // the point at 1.5 mm is found.
  moving.add_sample(0.25, 2, 0);
  EXPECT_EQ(moving_list.snap_touch(graphics, moving, GPoint(0, 0)), GPoint(1.5, 0));
}

// Runs one candidate of each shape at a time. A segment clamps the foot to its ends, so (11,1)
// goes to (10,0), while a line does not, so (20,21) goes to (20.5,20.5), beyond both defining
// points. A zero-length segment acts as a point, but a line through coincident points has no
// direction and offers nothing, even directly under the pointer.
TEST_F(Snapping, CandidatesOfEachKind) {
  const PlaneTransform t = tilted();
  // Derived from image (50,50) so that the circle row's pointer falls exactly on the centre. No
  // direction to the outline exists there, and the expected answer is the centre itself.
  const GPoint c = t.image_to_plane(GPoint(50, 50));
  const struct {
    const char* name;
    std::shared_ptr<SnapElement> element;
    GPoint p;
    bool snaps;
    GPoint expected;
  } cases[] = {
      {"segment foot", segment(0, 0, 10, 0), {5, 1}, true, {5, 0}},
      {"segment end", segment(0, 0, 10, 0), {11, 1}, true, {10, 0}},
      {"segment of zero length", segment(3, 3, 3, 3), {3, 4}, true, {3, 3}},
      {"line foot beyond the points", line(0, 0, 1, 1), {20, 21}, true, {20.5, 20.5}},
      {"line of coincident points", line(2, 2, 2, 2), {2, 2}, false, {2, 2}},
      {"circle on the centre", std::make_shared<SnapElement_circle>(c, 20.0, t), {50, 50}, true, {50, 50}},
  };
  for (const auto& k : cases) {
    SnapElementList l;
    l.add(k.element);
    const SnapResult r = l.snap(graphics, k.p, 2);
    EXPECT_EQ(r.snapped, k.snaps) << k.name;
    EXPECT_NEAR(r.point.x, k.expected.x, 1e-9) << k.name;
    EXPECT_NEAR(r.point.y, k.expected.y, 1e-9) << k.name;
  }
}

TEST_F(Snapping, ACircleInATiltedPlaneSnapsAlongItsTrueOutline) {
  const PlaneTransform t = tilted();
  const GPoint c(100, 75);  // plane centre
  list.add(std::make_shared<SnapElement_circle>(c, 30.0, t));
  // A pointer just outside the outline along the plane's x axis.
  const GPoint on = t.plane_to_image(GPoint(130, 75));
  // The offset is about 0.58 image units, well inside the radius of 2, and is not parallel to the
  // plane's x axis, so the answer has to differ from the point `on`.
  const GPoint p = on + GVector(0.5, 0.3);
  const SnapResult r = list.snap(graphics, p, 2);
  ASSERT_TRUE(r.snapped);
  // Measured in the plane, because the circle is distorted in the image and its radius of 30 holds
  // only in plane units.
  EXPECT_NEAR(point_distance(t.image_to_plane(r.point), c), 30.0, 1e-9);
  // The answer lies on the plane ray from the centre through the pointer.
  const GVector u = t.image_to_plane(p) - c;
  const GVector v = t.image_to_plane(r.point) - c;
  // The cross product of two vectors vanishes when they are parallel, which places centre, pointer
  // and answer on one line in the plane. The tolerance is wider because the product scales with
  // both lengths, each about 30.
  EXPECT_NEAR(u.x * v.y - u.y * v.x, 0, 1e-6);
}

// A segment snap shifts the segment as a whole and reports only the new p1; the caller adds the
// same shift to p2. When p2 moves from (10,0) to (10,1), the shift is (0,1) and p1 becomes (0,1).
// In the row where p1 lands on a segment, the target's end (5,1) is about 0.48 from the moving
// segment, but the answer is still p1's own foot at distance 1.
TEST_F(Snapping, MovingSegments) {
  const struct {
    const char* name;
    std::shared_ptr<SnapElement> element;
    GPoint p1, p2;
    GPoint expected;  // the new p1
  } cases[] = {
      {"p1 lands on the point", point(0.5, 0), {0, 0}, {10, 0}, {0.5, 0}},
      {"p2 lands on the point", point(10, 1), {0, 0}, {10, 0}, {0, 1}},
      {"the segment passes through the point", point(5, 1), {0, 0}, {10, 0}, {0, 1}},
      {"p1 lands on the segment", segment(-5, 1, 5, 1), {0, 0}, {10, 3}, {0, 1}},
      {"p2 lands on the segment", segment(5, 4, 15, 4), {0, 0}, {10, 3}, {0, 1}},
  };
  for (const auto& k : cases) {
    SnapElementList l;
    l.add(k.element);
    const SnapResult r = l.snap_segment(graphics, k.p1, k.p2, 2);
    EXPECT_TRUE(r.snapped) << k.name;
    EXPECT_NEAR(r.point.x, k.expected.x, 1e-9) << k.name;
    EXPECT_NEAR(r.point.y, k.expected.y, 1e-9) << k.name;
  }
  // Lines and circles do not move segments.
  SnapElementList l;
  // Both ends of the moving segment are 0.5 from this line, well within reach, so the refusal
  // comes from the kind of candidate and not from distance.
  l.add(line(0, 0.5, 1, 0.5));
  l.add(std::make_shared<SnapElement_circle>(GPoint(0, 0), 1.0, tilted()));
  EXPECT_FALSE(l.snap_segment(graphics, GPoint(0, 0), GPoint(10, 0), 2).snapped);
}

// NaN or infinity may come from the candidate or from the pointer. The first half gives each kind
// one broken coordinate, the second sends broken positions to a sound candidate, and neither may
// report a snap.
TEST_F(Snapping, BadPositionsAndGeometryAreNeverTaken) {
  list.add(point(kNaN, 0));
  list.add(segment(kInf, 0, 1, 0));
  list.add(line(0, kNaN, 1, 1));
  list.add(std::make_shared<SnapElement_circle>(GPoint(kNaN, 0), 1.0, tilted()));
  EXPECT_FALSE(list.snap(graphics, GPoint(0, 0), 2).snapped);
  SnapElementList good;
  good.add(point(0, 0));
  for (const GPoint& p : {GPoint(kNaN, 0), GPoint(0, kInf), GPoint(-kInf, kNaN)}) {
    const SnapResult r = good.snap(graphics, p, 2);
    EXPECT_FALSE(r.snapped);
    EXPECT_FALSE(good.snap_segment(graphics, p, GPoint(0, 0), 2).snapped);
  }
}

// Only pairs with an infinite line yield points here. The end of a segment counts as part of it,
// parallel and identical lines yield nothing, and two crossing segments are left alone. The order
// of insertion does not matter: the rows put the line before as well as after its partner.
TEST_F(Snapping, Intersections) {
  const PlaneTransform t = tilted();
  const GPoint centre(100, 75);
  const struct {
    const char* name;
    std::vector<std::shared_ptr<SnapElement>> elements;
    std::vector<GPoint> expected;
  } cases[] = {
      {"two lines", {line(0, 0, 1, 0), line(3, -1, 3, 1)}, {{3, 0}}},
      {"parallel lines", {line(0, 0, 1, 0), line(0, 1, 1, 1)}, {}},
      {"identical lines", {line(0, 0, 1, 0), line(2, 0, 5, 0)}, {}},
      {"a line and a segment it crosses", {segment(0, -1, 0, 1), line(-1, 0.5, 1, 0.5)}, {{0, 0.5}}},
      {"a line and a segment it touches at an end", {line(-1, 1, 1, 1), segment(0, -1, 0, 1)}, {{0, 1}}},
      {"a line that misses a segment", {segment(0, -1, 0, 1), line(-1, 2, 1, 2)}, {}},
      {"segments and points do not cross", {segment(0, -1, 0, 1), segment(-1, 0, 1, 0), point(0, 0)}, {}},
      {"a line that misses a circle",
       {std::make_shared<SnapElement_circle>(centre, 10.0, t), line(0, 0, 1, 0)}, {}},
      {"a line of coincident points and a circle",
       {std::make_shared<SnapElement_circle>(centre, 10.0, t), line(50, 50, 50, 50)}, {}},
  };
  for (const auto& k : cases) {
    SnapElementList l;
    for (const auto& e : k.elements) l.add(e);
    l.add_intersections();
    std::vector<GPoint> added;
    // Intersections are appended behind the existing elements, so the new ones start at the
    // original count. The unchecked static_cast depends on those appended elements all being
    // points.
    for (size_t i = k.elements.size(); i < l.get_elements().size(); ++i)
      added.push_back(static_cast<const SnapElement_point&>(*l.get_elements()[i]).point);
    ASSERT_EQ(added.size(), k.expected.size()) << k.name;
    for (size_t i = 0; i < added.size(); ++i) {
      EXPECT_NEAR(added[i].x, k.expected[i].x, 1e-9) << k.name;
      EXPECT_NEAR(added[i].y, k.expected[i].y, 1e-9) << k.name;
    }
  }
}

TEST_F(Snapping, ALineCrossesATiltedCircleTwiceOrTouchesItOnce) {
  const PlaneTransform t = tilted();
  const GPoint centre(100, 75);
  // Through the centre along the plane's x axis: two crossings on the outline.
  SnapElementList l;
  l.add(std::make_shared<SnapElement_circle>(centre, 30.0, t));
  l.add(std::make_shared<SnapElement_infiniteLine>(t.plane_to_image(GPoint(0, 75)), t.plane_to_image(GPoint(200, 75))));
  l.add_intersections();
  // Two originals plus two crossings. Asserted because the loop below indexes elements 2 and 3.
  ASSERT_EQ(l.get_elements().size(), 4u);
  for (size_t i = 2; i < 4; ++i) {
    const GPoint q = t.image_to_plane(static_cast<const SnapElement_point&>(*l.get_elements()[i]).point);
    // Each crossing must satisfy both shapes: 30 from the centre for the circle, and y = 75 for
    // the line.
    EXPECT_NEAR(point_distance(q, centre), 30.0, 1e-6);
    EXPECT_NEAR(q.y, 75, 1e-6);
  }
  // The tangent y = 105 in the plane touches once.
  SnapElementList tangent;
  tangent.add(std::make_shared<SnapElement_circle>(centre, 30.0, t));
  tangent.add(std::make_shared<SnapElement_infiniteLine>(t.plane_to_image(GPoint(0, 105)), t.plane_to_image(GPoint(200, 105))));
  tangent.add_intersections();
  // Rounding decides whether the tangent meets the outline, so the count is bounded from above
  // rather than fixed.
  EXPECT_LE(tangent.get_elements().size(), 4u);
  for (size_t i = 2; i < tangent.get_elements().size(); ++i) {
    const GPoint q = t.image_to_plane(static_cast<const SnapElement_point&>(*tangent.get_elements()[i]).point);
    // The tolerance in x is looser because near a tangent an error e across the line moves the
    // crossing along it by about sqrt(2 * 30 * e). An e of 1e-8 already gives roughly 0.0008.
    EXPECT_NEAR(q.x, 100, 1e-3);
    EXPECT_NEAR(q.y, 105, 1e-6);
  }
}

TEST_F(Snapping, AxesThroughAPointAlsoOfferThePoint) {
  list.add_axis_lines(GPoint(4, 5));
  list.add_intersections();
  // The two axis lines come first, followed by the point where they cross. add_axis_lines alone
  // adds no point.
  ASSERT_EQ(list.get_elements().size(), 3u);
  EXPECT_EQ(list.get_elements()[0]->is_axis_line, 1);
  EXPECT_EQ(list.get_elements()[1]->is_axis_line, 1);
  EXPECT_EQ(static_cast<const SnapElement_point&>(*list.get_elements()[2]).point, GPoint(4, 5));
  // The vertical axis is 0.5 away, the horizontal 1 and the crossing about 1.12. The crossing wins
  // by its kind, which is why it is worth adding.
  EXPECT_EQ(list.snap(graphics, GPoint(4.5, 4), 2).point, GPoint(4, 5));
}

TEST_F(Snapping, ReferenceAxesAreThePlanesAxesInTheImage) {
  const PlaneTransform t = tilted();
  const GPoint through(40, 40);
  list.add_reference_axes(t, through);
  ASSERT_EQ(list.get_elements().size(), 2u);
  // The plane position of `through` supplies the expected constant: the first line keeps its y,
  // the second its x.
  const GPoint tp = t.image_to_plane(through);
  const auto& x = static_cast<const SnapElement_infiniteLine&>(*list.get_elements()[0]);
  const auto& y = static_cast<const SnapElement_infiniteLine&>(*list.get_elements()[1]);
  EXPECT_EQ(x.is_axis_line, 1);
  // Far along each line, the plane coordinate across it stays that of `through`.
  const GPoint far_x = x.a + (x.b - x.a) * 30.0;
  const GPoint far_y = y.a + (y.b - y.a) * 30.0;
  EXPECT_NEAR(t.image_to_plane(far_x).y, tp.y, 1e-6);
  EXPECT_NEAR(t.image_to_plane(far_y).x, tp.x, 1e-6);
}

// Right angles are meant in the plane, not in the image. The segment runs from plane (20,20) to
// (120,70), so its direction is (100,50), and a perpendicular must have a zero dot product with
// it.
TEST_F(Snapping, PerpendicularsInATiltedPlane) {
  const PlaneTransform t = tilted();
  const GPoint a = t.plane_to_image(GPoint(20, 20)), b = t.plane_to_image(GPoint(120, 70));
  const GPoint through = t.plane_to_image(GPoint(60, 100));
  list.add_perpendicular_through(t, through, a, b);
  ASSERT_EQ(list.get_elements().size(), 1u);
  const auto& l = static_cast<const SnapElement_infiniteLine&>(*list.get_elements()[0]);
  const GVector d = t.image_to_plane(l.b) - t.image_to_plane(l.a);
  EXPECT_NEAR(d.x * 100 + d.y * 50, 0, 1e-6);  // at right angles to (100, 50)
  // Exact equality holds because the line keeps the given image point as its first point instead
  // of a copy mapped to the plane and back.
  EXPECT_EQ(l.a, through);

  const struct {
    const char* name;
    GPoint from_plane;
    bool added;
    GPoint foot_plane;
  } feet[] = {
      {"inside", {70, 45 + 20}, true, {78, 49}},
      {"beyond an end", {0, 20}, false, {}},
  };
  // The foot's position along the segment is a fraction that must lie within 0..1. For (70,65) it
  // is (50 * 100 + 45 * 50) / 12500 = 0.58, which gives (78,49). For (0,20) it is -0.16, so
  // nothing is added.
  for (const auto& f : feet) {
    SnapElementList fl;
    fl.add_perpendicular_foot(t, t.plane_to_image(f.from_plane), a, b);
    ASSERT_EQ(fl.get_elements().size(), f.added ? 1u : 0u) << f.name;
    if (!f.added) continue;
    const GPoint q = t.image_to_plane(static_cast<const SnapElement_point&>(*fl.get_elements()[0]).point);
    EXPECT_NEAR(q.x, f.foot_plane.x, 1e-6) << f.name;
    EXPECT_NEAR(q.y, f.foot_plane.y, 1e-6) << f.name;
  }
  // Both ends count as inside.
  PlaneTransform identity;
  // The identity keeps plane and image coordinates equal, so the feet at fractions 0 and 1 can be
  // compared exactly, without the rounding of a tilted transform.
  identity.set_identity();
  SnapElementList end;
  end.add_perpendicular_foot(identity, GPoint(0, 5), GPoint(0, 0), GPoint(10, 0));
  end.add_perpendicular_foot(identity, GPoint(10, -5), GPoint(0, 0), GPoint(10, 0));
  ASSERT_EQ(end.get_elements().size(), 2u);
  EXPECT_EQ(static_cast<const SnapElement_point&>(*end.get_elements()[0]).point, GPoint(0, 0));
  EXPECT_EQ(static_cast<const SnapElement_point&>(*end.get_elements()[1]).point, GPoint(10, 0));
  SnapElementList none;
  // Coincident end points give no direction to be perpendicular to, so both calls leave the list
  // empty.
  none.add_perpendicular_through(t, through, a, a);
  none.add_perpendicular_foot(t, through, a, a);
  EXPECT_TRUE(none.get_elements().empty());
}

TEST_F(Snapping, GuideLinesDrawInTheirColours) {
  // Replaces the dashed-line drawing with a log of the two colours per call, in drawing order. The
  // coordinates are ignored.
  struct DashRecorder : TouchGraphics {
    void drawDashedLine(uint32_t a, uint32_t b, const GPoint&, const GPoint&) override {
      colours.emplace_back(a, b);
    }
    std::vector<std::pair<uint32_t, uint32_t>> colours;
  } recorder;
  list.add(point(0, 0));
  list.add(line(0, 0, 1, 1));
  list.add_axis_lines(GPoint(0, 0));
  list.add(segment(0, 0, 1, 0));
  list.draw(recorder);
  // Five elements yield three entries: one for the plain line and two for the axis lines, which
  // use a different colour pair. The point and the segment draw no dashed line.
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {
      {0xFFFF0000u, 0xFF00FF00u}, {0xFFFFFFFFu, 0xFF000000u}, {0xFFFFFFFFu, 0xFF000000u}};
  EXPECT_EQ(recorder.colours, expected);
}

// ---------------------------------------------------------------- orientation modes

class CanvasBackground : public FakeBackground {
 public:
  // A canvas supplies its own horizontal and vertical, so modes other than Off can offer axes
  // there even when there is no reference.
  bool is_canvas() const override { return true; }
};

class Orientation : public Snapping {
 protected:
  void SetUp() override { core = std::make_shared<EditCore>(); }
  // The transform is set before the element joins the core, and the reference is returned so a
  // test can attach another element through its id.
  std::shared_ptr<TestReference> add_reference(const PlaneTransform& t) {
    auto r = std::make_shared<TestReference>();
    r->transform = t;
    core->add_element(r);
    return r;
  }
  // Sums the flag instead of counting elements, which works because is_axis_line is a number that
  // is 1 for axis lines.
  int axis_lines() const {
    int n = 0;
    for (const auto& e : list.get_elements()) n += e->is_axis_line;
    return n;
  }
  std::shared_ptr<EditCore> core;
};

// Each source of axes adds two lines, so On with two references gives 4, while the nearest or the
// attached reference alone gives 2. Off wins over canvas and references alike. The raw value 3
// behaves like On, and the unknown value 7 offers nothing, even on a canvas.
TEST_F(Orientation, ModesOnPhotoAndCanvas) {
  // Attached and Two both create two references. They differ only in whether the element is linked
  // to the first one.
  enum Refs { None, Attached, Two };
  const struct {
    SnapToHVOrientationMode mode;
    bool canvas;
    Refs refs;
    int lines;
  } cases[] = {
      {SnapToHVOrientationMode::Off, true, Two, 0},
      {SnapToHVOrientationMode::Off, true, None, 0},
      {SnapToHVOrientationMode::OnlyWhenAttachedToReference, false, None, 0},
      {SnapToHVOrientationMode::OnlyWhenAttachedToReference, true, None, 2},
      {SnapToHVOrientationMode::OnlyWhenAttachedToReference, false, Attached, 2},
      {SnapToHVOrientationMode::OnlyWhenAttachedToReference, false, Two, 0},  // references, none attached
      {SnapToHVOrientationMode::UseNearestReference, false, None, 0},
      {SnapToHVOrientationMode::UseNearestReference, true, None, 2},
      {SnapToHVOrientationMode::UseNearestReference, false, Two, 2},
      {SnapToHVOrientationMode::On, false, None, 0},
      {SnapToHVOrientationMode::On, true, None, 2},
      {SnapToHVOrientationMode::On, false, Two, 4},
      {static_cast<SnapToHVOrientationMode>(3), false, Two, 4},
      {static_cast<SnapToHVOrientationMode>(7), true, Two, 0},
  };
  for (const auto& c : cases) {
    // Every row needs an empty core, so the fixture's setup is repeated by hand. The end of the
    // loop body releases the core, and without this call the next row would dereference a null
    // pointer.
    SetUp();
    list.clear();
    snapping().snap_to_hv_orientation_mode = c.mode;
    core->set_background(c.canvas ? std::make_shared<CanvasBackground>() : std::make_shared<FakeBackground>());
    auto self = std::make_shared<TestElement>();
    self->points = {GPoint(10, 10), GPoint(20, 20)};
    if (c.refs != None) {
      auto first = add_reference(tilted());
      PlaneTransform scaled;
      scaled.set_uniform_scale(2);
      add_reference(scaled);
      core->add_element(self);
      if (c.refs == Attached) self->set_reference_id(first->get_id());
    } else {
      core->add_element(self);
    }
    list.add_hv_orientation_snaps(*core, self.get(), self->points, GPoint(10, 10));
    EXPECT_EQ(axis_lines(), c.lines) << static_cast<int>(c.mode) << " canvas " << c.canvas << " refs " << c.refs;
    // Together with the axis count, this shows that no other kind of element slipped in.
    EXPECT_EQ(static_cast<int>(list.get_elements().size()), c.lines);
    core.reset();
  }
}

TEST_F(Orientation, AttachedElementsFollowTheirReferencesPlane) {
  snapping().snap_to_hv_orientation_mode = SnapToHVOrientationMode::OnlyWhenAttachedToReference;
  core->set_background(std::make_shared<FakeBackground>());
  auto reference = add_reference(tilted());
  auto self = std::make_shared<TestElement>();
  core->add_element(self);
  self->set_reference_id(reference->get_id());
  // The list of points is empty, so nearness cannot choose the reference; only the link by id can.
  // The result is compared with axes built directly from the same plane through the same point.
  list.add_hv_orientation_snaps(*core, self.get(), {}, GPoint(30, 30));
  SnapElementList expected;
  expected.add_reference_axes(tilted(), GPoint(30, 30));
  ASSERT_EQ(list.get_elements().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const auto& got = static_cast<const SnapElement_infiniteLine&>(*list.get_elements()[i]);
    const auto& want = static_cast<const SnapElement_infiniteLine&>(*expected.get_elements()[i]);
    EXPECT_NEAR(got.b.x, want.b.x, 1e-9);
    EXPECT_NEAR(got.b.y, want.b.y, 1e-9);
  }
}

TEST_F(Orientation, NearestReferenceWithoutRectanglesIsTheFirstInListOrder) {
  snapping().snap_to_hv_orientation_mode = SnapToHVOrientationMode::UseNearestReference;
  core->set_background(std::make_shared<FakeBackground>());
  PlaneTransform scaled;
  scaled.set_uniform_scale(2);
  // Added in this order on every run, whatever their addresses.
  add_reference(tilted());
  add_reference(scaled);
  for (int run = 0; run < 3; ++run) {
    SnapElementList l;
    // Called directly, without going through the mode switch. The scaled reference would give
    // plain horizontal and vertical axes, so comparing the first line with the tilted plane's
    // shows which reference was chosen.
    l.add_nearest_reference_axes(*core, {GPoint(1, 1)}, GPoint(30, 30));
    SnapElementList expected;
    expected.add_reference_axes(tilted(), GPoint(30, 30));
    ASSERT_EQ(l.get_elements().size(), 2u);
    const auto& got = static_cast<const SnapElement_infiniteLine&>(*l.get_elements()[0]);
    const auto& want = static_cast<const SnapElement_infiniteLine&>(*expected.get_elements()[0]);
    EXPECT_NEAR(got.b.x, want.b.x, 1e-9);
    EXPECT_NEAR(got.b.y, want.b.y, 1e-9);
  }
}

}  // namespace snap_element_list_test
