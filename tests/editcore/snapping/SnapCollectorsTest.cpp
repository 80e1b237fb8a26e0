// The collectors that fill a snap list from the other elements of a
// document, with test elements standing for the element classes by their
// class names and a test reference whose plane is seen in perspective.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "editcore/editor/EditCore.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/geometry/PlaneTransform.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/snapping/SnapElement_circle.h"
#include "editcore/snapping/SnapElement_infiniteLine.h"
#include "editcore/snapping/SnapElement_lineSegment.h"
#include "editcore/snapping/SnapElement_point.h"
#include "editcore/support/FakeBackground.h"
#include "editcore/support/TestCircle.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TestPreferences.h"
#include "editcore/support/TestReference.h"
#include "editcore/support/TouchGraphics.h"
#include "editcore/units/Dimension.h"
#include "support/NonFinite.h"

namespace {

// The quadrilateral (0,0) (100,10) (90,80) (-5,100) of a photo seen as the
// rectangle 0..200 x 0..150 of a board.
PlaneTransform tilted() {
  // The first four points lie in the image and the last four in the plane, in matching order, so
  // image_to_plane takes (100,10) to (200,0) and plane_to_image goes back. Swapping the two groups
  // would reverse both directions.
  PlaneTransform t;
  compute_homography(t, GPoint(0, 0), GPoint(100, 10), GPoint(90, 80), GPoint(-5, 100), GPoint(0, 0),
                     GPoint(200, 0), GPoint(200, 150), GPoint(0, 150));
  return t;
}

std::string fmt(const GPoint& p) {
  // %g keeps six significant digits, so texts compare rounded coordinates and suit points that are
  // copied or have simple values. A negative zero would print as "-0" and differ from "0". Two
  // such numbers and the comma fit well within 64 characters.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g,%g", p.x, p.y);
  return buffer;
}

// One candidate as text: P(x,y), S(a b), L(a b) or C.
std::string describe(const SnapElement& e) {
  if (const auto* p = dynamic_cast<const SnapElement_point*>(&e)) return "P(" + fmt(p->point) + ")";
  if (const auto* s = dynamic_cast<const SnapElement_lineSegment*>(&e)) return "S(" + fmt(s->a) + " " + fmt(s->b) + ")";
  if (const auto* l = dynamic_cast<const SnapElement_infiniteLine*>(&e)) return "L(" + fmt(l->a) + " " + fmt(l->b) + ")";
  if (dynamic_cast<const SnapElement_circle*>(&e)) return "C";
  return "?";
}

std::vector<std::string> describe(const SnapElementList& list) {
  // Keeps the order of the list, so comparing the result with an expected vector checks the order
  // of the candidates as well as their number.
  std::vector<std::string> out;
  for (const auto& e : list.get_elements()) out.push_back(describe(*e));
  return out;
}

void expect_near(const GPoint& got, const GPoint& want, const std::string& what) {
  // For points that went through the perspective and back, where rounding rules out an exact
  // comparison.
  EXPECT_NEAR(got.x, want.x, 1e-6) << what;
  EXPECT_NEAR(got.y, want.y, 1e-6) << what;
}

class Collectors : public ::testing::Test {
 protected:
  // Gives the live settings, not a copy. A switch changed by a test stays changed until the test
  // ends, so loops over several settings have to set each of them in every round.
  CorePrefs_Snapping& snapping() { return prefs.prefs().snapping; }

  // Elements are looked at in the order they were added, and the expected lists below rely on that
  // order.
  std::shared_ptr<TestElement> add(const std::string& class_name, std::vector<GPoint> points) {
    auto e = std::make_shared<TestElement>();
    e->class_name = class_name;
    e->points = std::move(points);
    core->add_element(e);
    return e;
  }
  // With the default arguments the element provides a plane but neither corners nor outlines.
  // Given "rectangle-reference" and four corners it also takes part in the choice of the nearest
  // reference.
  std::shared_ptr<TestReference> add_reference(const PlaneTransform& t, const std::string& class_name = "",
                                               std::vector<GPoint> corners = {}) {
    auto r = std::make_shared<TestReference>();
    r->transform = t;
    r->class_name = class_name;
    r->points = std::move(corners);
    core->add_element(r);
    return r;
  }
  // A circle of plane radius r around the plane point c of t, attached to reference (0: none).
  std::shared_ptr<TestCircle> add_circle(const PlaneTransform& t, const GPoint& c, double r, int32_t reference) {
    auto circle = std::make_shared<TestCircle>();
    circle->plane_center = c;
    circle->plane_radius = r;
    // The image centre is worked out from t, so t has to be the transform of the reference whose
    // id is passed. For an unattached circle the tests pass the identity, where plane and image
    // units agree.
    circle->center = t.plane_to_image(c);
    core->add_element(circle);
    circle->set_reference_id(reference);
    return circle;
  }

  // Declared before the core, so the settings exist before it is built and outlast it when the
  // fixture is taken down.
  ScopedTestPreferences prefs;
  std::shared_ptr<EditCore> core = std::make_shared<EditCore>();
  SnapElementList list;
};

TEST_F(Collectors, CornersOfEachClass) {
  // The test element holds whatever points it is given, so the class name alone decides how many
  // of them count as corners. In the last row the point with the NaN is left out and the other
  // point of the same element is kept.
  const struct {
    const char* class_name;
    std::vector<GPoint> points;
    std::vector<std::string> expected;
  } cases[] = {
      {"measure", {{1, 2}, {3, 4}}, {"P(1,2)", "P(3,4)"}},
      {"rectangle-reference", {{0, 0}, {9, 0}, {9, 9}, {0, 9}}, {"P(0,0)", "P(9,0)", "P(9,9)", "P(0,9)"}},
      {"rectangle", {{0, 0}, {9, 0}, {9, 9}, {0, 9}}, {"P(0,0)", "P(9,0)", "P(9,9)", "P(0,9)"}},  // older name
      {"angle", {{0, 5}, {0, 0}, {5, 0}}, {"P(0,5)", "P(0,0)", "P(5,0)"}},
      {"area", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 6}}, {"P(0,0)", "P(4,0)", "P(4,4)", "P(0,4)", "P(2,6)"}},
      {"measurement-point", {{7, 7}}, {"P(7,7)"}},
      // Only its four corners, whatever else the element holds.
      {"rectangle-measure", {{0, 0}, {6, 0}, {6, 3}, {0, 3}, {3, 1.5}}, {"P(0,0)", "P(6,0)", "P(6,3)", "P(0,3)"}},
      {"", {{1, 1}}, {}},
      {"flatref", {{1, 1}, {2, 2}}, {}},
      {"Measure", {{1, 1}}, {}},  // names are exact
      {"measure", {{kNaN, 1}, {3, 4}}, {"P(3,4)"}},
  };
  for (const auto& c : cases) {
    core = std::make_shared<EditCore>();
    list.clear();
    add(c.class_name, c.points);
    // The asking element is itself a measure with two usable points. If it weren't skipped,
    // P(50,50) and P(60,60) would turn up in each result.
    auto self = add("measure", {{50, 50}, {60, 60}});
    list.add_object_corner_snaps(*core, self.get());
    EXPECT_EQ(describe(list), c.expected) << c.class_name;
  }

  // A circle offers its image centre; one whose points give no circle offers nothing.
  core = std::make_shared<EditCore>();
  list.clear();
  const PlaneTransform t = tilted();
  auto reference = add_reference(t);
  auto circle = add_circle(t, GPoint(100, 75), 20, reference->get_id());
  // Radius 0 and NaN stand for circles whose points fix no circle. Both have a finite centre, so
  // the centre alone isn't enough to be offered.
  add_circle(t, GPoint(10, 10), 0, reference->get_id());
  add_circle(t, GPoint(10, 10), kNaN, reference->get_id());
  // With no asking element nothing is skipped, and all three circles are considered.
  list.add_object_corner_snaps(*core, nullptr);
  EXPECT_EQ(describe(list), std::vector<std::string>{"P(" + fmt(circle->center) + ")"});

  // The core still holds the circle that gave a point just before, so the empty result comes from
  // the switch alone.
  snapping().snap_to_object_corners = false;
  SnapElementList off;
  off.add_object_corner_snaps(*core, nullptr);
  EXPECT_TRUE(off.get_elements().empty());
}

TEST_F(Collectors, OutlinesOfEachClass) {
  const std::vector<GPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // The number after the points selects the form: 0 gives segments and 1 infinite lines. A
  // rectangle reference gives nothing for 1 but its segments for 2. Closed shapes get an edge from
  // the last point back to the first, and "rectangle-measure" uses only its first four points, so
  // (9,9) adds no edge.
  const struct {
    const char* class_name;
    std::vector<GPoint> points;
    int as_infinite_lines;
    std::vector<std::string> expected;
  } cases[] = {
      {"measure", {{1, 2}, {3, 4}}, 0, {"S(1,2 3,4)"}},
      {"measure", {{1, 2}, {3, 4}}, 1, {"L(1,2 3,4)"}},
      {"measure", {{1, 2}, {1, 2}}, 0, {}},  // coincident ends
      {"measure", {{1, 2}, {kNaN, 4}}, 1, {}},
      {"rectangle-reference", square, 0, {"S(0,0 10,0)", "S(10,0 10,10)", "S(10,10 0,10)", "S(0,10 0,0)"}},
      {"rectangle-reference", square, 2, {"S(0,0 10,0)", "S(10,0 10,10)", "S(10,10 0,10)", "S(0,10 0,0)"}},
      {"rectangle-reference", square, 1, {}},
      {"area", {{0, 0}, {4, 0}, {0, 3}}, 1, {"L(0,0 4,0)", "L(4,0 0,3)", "L(0,3 0,0)"}},
      {"rectangle-measure", {{0, 0}, {6, 0}, {6, 3}, {0, 3}, {9, 9}}, 0,
       {"S(0,0 6,0)", "S(6,0 6,3)", "S(6,3 0,3)", "S(0,3 0,0)"}},
      {"angle", {{0, 5}, {0, 0}, {5, 0}}, 0, {}},
      {"measurement-point", {{7, 7}}, 0, {}},
      {"", square, 0, {}},
  };
  for (const auto& c : cases) {
    core = std::make_shared<EditCore>();
    list.clear();
    add(c.class_name, c.points);
    auto self = add("measure", {{50, 50}, {60, 60}});
    list.add_object_outline_snaps(*core, self.get(), c.as_infinite_lines, false, GPoint());
    EXPECT_EQ(describe(list), c.expected) << c.class_name << " " << c.as_infinite_lines;
  }
}

TEST_F(Collectors, OutlinesNearOnlyKeepThoseWithinFiveImageUnits) {
  // The segment 0..10 on y = 0; its line runs on beyond the ends.
  const struct {
    GPoint near;
    int as_infinite_lines;
    bool added;
  } cases[] = {
      {{5, 4.9}, 0, true},  {{5, 5}, 0, true},   {{5, 5.1}, 0, false},
      {{14, 0}, 0, true},   {{15.1, 0}, 0, false}, {{30, 4}, 1, true},
      {{30, 4}, 0, false},  {{-30, -5.1}, 1, false}, {{kNaN, 0}, 0, false},
  };
  for (const auto& c : cases) {
    core = std::make_shared<EditCore>();
    SnapElementList l;
    add("measure", {{0, 0}, {10, 0}});
    l.add_object_outline_snaps(*core, nullptr, c.as_infinite_lines, true, c.near);
    EXPECT_EQ(l.get_elements().size(), c.added ? 1u : 0u) << fmt(c.near) << " " << c.as_infinite_lines;
  }
  snapping().snap_to_object_outline = false;
  // The measure of the last row is still in the core, and no nearness is asked for here, so only
  // the switch can keep the list empty.
  SnapElementList off;
  off.add_object_outline_snaps(*core, nullptr, 0, false, GPoint());
  EXPECT_TRUE(off.get_elements().empty());
}

TEST_F(Collectors, CircleOutlinesSnapAlongTheTrueOutlineInTheCirclesPlane) {
  const PlaneTransform t = tilted();
  auto reference = add_reference(t);
  // The asking circle would be a usable candidate itself; two results instead of three show that
  // it is skipped.
  auto self = add_circle(t, GPoint(30, 30), 10, reference->get_id());
  add_circle(t, GPoint(100, 75), 40, reference->get_id());
  add_circle(t, GPoint(20, 20), 0, reference->get_id());  // its points give no circle
  PlaneTransform identity;
  identity.set_identity();
  add_circle(identity, GPoint(300, 300), 10, 0);  // unattached: in image units
  add("measure", {{0, 0}, {10, 0}});
  list.add_circle_outline_snaps(*core, self.get());
  // Circles are described by kind only, so the order in which they were added tells them apart:
  // first the tilted one, then the unattached one. The measure gives nothing here. The check must
  // stop the test on failure, because the code below indexes the list and casts its elements.
  ASSERT_EQ(describe(list), (std::vector<std::string>{"C", "C"}));

  TouchGraphics graphics(1.0);
  // Pointers off the tilted circle in several directions land on its outline in the plane.
  for (const GPoint& plane_pointer : {GPoint(150, 75), GPoint(100, 130), GPoint(70, 40), GPoint(100, 76)}) {
    SnapElementList one;
    // A list with one candidate makes sure that no other candidate can win the snap.
    one.add(list.get_elements()[0]);
    const GPoint p = t.plane_to_image(plane_pointer);
    // The radius of 1000 is far larger than any distance here, so each pointer snaps. The last
    // one, at (100,76), is just 1 from the centre and has to move outwards.
    const SnapResult r = one.snap(graphics, p, 1000);
    ASSERT_TRUE(r.snapped) << fmt(plane_pointer);
    // Measured in the plane, where each outline point is 40 from the centre. In the image the
    // perspective distorts the circle, so no single radius would fit.
    EXPECT_NEAR(point_distance(t.image_to_plane(r.point), GPoint(100, 75)), 40, 1e-6) << fmt(plane_pointer);
  }
  const auto& unattached = static_cast<const SnapElement_circle&>(*list.get_elements()[1]);
  EXPECT_EQ(unattached.centre, GPoint(300, 300));
  SnapElementList one;
  one.add(list.get_elements()[1]);
  // The pointer is 20 from the centre along y, and the outline of radius 10 is met halfway, at
  // (300,310).
  expect_near(one.snap(graphics, GPoint(300, 320), 100).point, GPoint(300, 310), "unattached");

  snapping().snap_to_object_outline = false;
  SnapElementList off;
  off.add_circle_outline_snaps(*core, nullptr);
  EXPECT_TRUE(off.get_elements().empty());
}

TEST_F(Collectors, PerpendicularsToMeasureLinesInATiltedPlane) {
  const PlaneTransform t = tilted();
  auto image = [&](double x, double y) { return t.plane_to_image(GPoint(x, y)); };
  const GPoint a = image(20, 20), b = image(120, 70);  // direction (100, 50) in the plane
  // The image distance from the line decides, so the fixed ends are taken in the image.
  const GPoint on_line = a + (b - a) * 0.5 + normalized(GVector(-(b - a).y, (b - a).x)) * 4.0;
  // Seen from a, the point is at (50, 65). Its share along the direction (100, 50) is (50*100 +
  // 65*50) / 12500 = 0.66, so the foot is (20 + 66, 20 + 33) = (86, 53), between the ends.
  const GPoint above_inside = image(70, 85);
  // Here the share is (-20*100 + 20*50) / 12500 = -0.08. The foot would lie before a, outside the
  // segment, so it isn't offered.
  const GPoint beyond = image(0, 40);
  // A fixed end on the line gives up to two infinite lines: the extension, governed by the outline
  // switch, and the perpendicular through the fixed end, governed by the other. A fixed end away
  // from the line can only give the foot as a point, and needs the perpendicular switch for it.
  const struct {
    const char* name;
    GPoint fixed;
    bool outline, perpendicular;
    std::vector<std::string> kinds;
  } cases[] = {
      {"on the line", on_line, true, true, {"L", "L"}},
      {"on the line, no perpendiculars", on_line, true, false, {"L"}},
      {"on the line, no outlines", on_line, false, true, {"L"}},
      {"foot inside", above_inside, true, true, {"P"}},
      {"foot inside, no perpendiculars", above_inside, true, false, {}},
      {"foot beyond an end", beyond, true, true, {}},
  };
  for (const auto& c : cases) {
    core = std::make_shared<EditCore>();
    SnapElementList l;
    snapping().snap_to_object_outline = c.outline;
    snapping().snap_perpendicular_to_object_outline = c.perpendicular;
    auto reference = add_reference(t);
    add("measure", {a, b});
    add("measure", {a, a});  // coincident ends give nothing
    // This area has the same edge from a to b. It gives no candidates here, otherwise the kinds
    // below would come twice.
    add("area", {a, b, image(0, 100)});
    auto self = add("measure", {c.fixed, image(150, 150)});
    // The reference supplies the plane in which right angles are meant. Without it the image would
    // serve as the plane and the foot would come out elsewhere.
    self->set_reference_id(reference->get_id());
    l.add_perpendicular_to_lines_snaps(*core, self.get(), c.fixed);
    std::vector<std::string> kinds;
    for (const auto& d : describe(l)) kinds.push_back(d.substr(0, 1));
    // Stops on a mismatch, because the loop below treats whatever isn't a point as an infinite
    // line without checking.
    ASSERT_EQ(kinds, c.kinds) << c.name;
    for (const auto& e : l.get_elements()) {
      if (const auto* p = dynamic_cast<const SnapElement_point*>(e.get())) {
        expect_near(t.image_to_plane(p->point), GPoint(86, 53), c.name);  // the foot in the plane
      } else {
        const auto& line = static_cast<const SnapElement_infiniteLine&>(*e);
        // The extension starts at the end a of the measure and the perpendicular at the fixed end,
        // so the start point tells which of the two this is. The exact comparison works because
        // these points are taken over unchanged.
        if (line.a == a) {
          EXPECT_EQ(line.b, b) << c.name;  // the extension
        } else {
          EXPECT_EQ(line.a, c.fixed) << c.name;
          const GVector d = t.image_to_plane(line.b) - t.image_to_plane(line.a);
          // The dot product with the direction (100, 50) is zero for a right angle. It is formed
          // from plane points, since perspective doesn't keep angles.
          EXPECT_NEAR(d.x * 100 + d.y * 50, 0, 1e-6) << c.name;  // at right angles in the plane
        }
      }
    }
  }
}

TEST_F(Collectors, PerpendicularsToAngleLegs) {
  // Vertex (0,0), legs to (0,20) and (20,0); no reference, so the plane is the image.
  const struct {
    const char* name;
    GPoint fixed;
    std::vector<std::string> expected;
  } cases[] = {
      {"near one leg", {10, 3}, {"L(0,0 20,0)"}},
      {"at the vertex", {1, 1}, {"L(0,0 0,20)", "L(0,0 20,0)", "L(0,0 20,0)", "L(0,0 0,-20)"}},
      {"away from both", {10, 10}, {}},
  };
  for (const auto& c : cases) {
    core = std::make_shared<EditCore>();
    SnapElementList l;
    add("angle", {{0, 20}, {0, 0}, {20, 0}});
    auto self = add("measure", {c.fixed, {50, 50}});
    l.add_perpendicular_to_lines_snaps(*core, self.get(), c.fixed);
    EXPECT_EQ(describe(l), c.expected) << c.name;
  }
}

TEST_F(Collectors, PerpendicularsToCirclesOfTheSamePlane) {
  const PlaneTransform t = tilted();
  auto reference = add_reference(t);
  // Has the same transform as the first reference but another id. The circle attached to it must
  // still be left out, so the planes are told apart by reference and not by their geometry.
  auto other = add_reference(t);
  const GPoint c(100, 75);
  auto circle = add_circle(t, c, 40, reference->get_id());
  add_circle(t, c, 30, other->get_id());  // another plane
  add_circle(t, c, 0, reference->get_id());
  auto self = add("measure", {{0, 0}, {1, 1}});
  self->set_reference_id(reference->get_id());
  // Distances are taken in the plane here, from a centre at (100,75) with radius 40. The point
  // (100,119) is 44 from the centre, 4 outside the outline, and counts as on it, giving a line.
  // The point (100,10) is 65 from the centre and gives the outline point (100,35), while (110,75)
  // inside is led outwards to (140,75).
  const struct {
    const char* name;
    GPoint fixed_plane;
    const char* kind;
    GPoint outline_plane;  // the nearest outline point
  } cases[] = {
      {"on the outline", {140, 75}, "L", {140, 75}},
      {"within five plane units", {100, 75 + 44}, "L", {100, 115}},
      {"outside", {100, 10}, "P", {100, 35}},
      {"inside", {110, 75}, "P", {140, 75}},
  };
  for (const auto& k : cases) {
    SnapElementList l;
    l.add_perpendicular_to_circles_snaps(*core, self.get(), t.plane_to_image(k.fixed_plane));
    // Exactly one candidate means that the circle of the other reference and the one with radius 0
    // both stayed out.
    ASSERT_EQ(l.get_elements().size(), 1u) << k.name;
    const std::string d = describe(*l.get_elements()[0]);
    ASSERT_EQ(d.substr(0, 1), k.kind) << k.name;
    if (const auto* p = dynamic_cast<const SnapElement_point*>(l.get_elements()[0].get())) {
      expect_near(t.image_to_plane(p->point), k.outline_plane, k.name);
    } else {
      const auto& line = static_cast<const SnapElement_infiniteLine&>(*l.get_elements()[0]);
      // The line runs from the image centre through the outline point, so a measure drawn along it
      // meets the circle at a right angle in the plane.
      EXPECT_EQ(line.a, circle->center) << k.name;
      expect_near(t.image_to_plane(line.b), k.outline_plane, k.name);
    }
  }
  // Unattached, in image units: from the centre every outline point is as near; the one along x is taken.
  PlaneTransform identity;
  identity.set_identity();
  add_circle(identity, GPoint(300, 300), 10, 0);
  // This measure has no reference, so only the unattached circle shares its plane. The circles
  // attached to the first reference give nothing, although they are in the same core.
  auto free = add("measure", {{0, 0}, {1, 1}});
  SnapElementList centre;
  centre.add_perpendicular_to_circles_snaps(*core, free.get(), GPoint(300, 300));
  EXPECT_EQ(describe(centre), std::vector<std::string>{"P(310,300)"});

  snapping().snap_perpendicular_to_object_outline = false;
  SnapElementList off;
  // The same fixed end as in the "outside" row, which gave a point while the switch was on.
  off.add_perpendicular_to_circles_snaps(*core, self.get(), t.plane_to_image(GPoint(100, 10)));
  EXPECT_TRUE(off.get_elements().empty());
}

TEST_F(Collectors, CentresThatPutACircleThroughTheEndsOfMeasureLines) {
  const PlaneTransform t = tilted();
  auto reference = add_reference(t);
  // The step from (40,30) to (120,90) is (80,60), so one plane unit along the line is (0.8,0.6).
  // For radius 10 the centres lie (8,6) outside the ends: (32,24) and (128,96). A circle around
  // either passes through the nearer end.
  add("measure", {t.plane_to_image(GPoint(40, 30)), t.plane_to_image(GPoint(120, 90))});  // length 100
  add("measure", {GPoint(5, 5), GPoint(5, 5)});
  // Angle legs don't take part here, nor does the measure above with coincident ends, so two
  // points remain.
  add("angle", {GPoint(0, 20), GPoint(0, 0), GPoint(20, 0)});
  auto circle = add_circle(t, GPoint(0, 0), 10, reference->get_id());
  list.add_line_snaps_for_circle(*core, circle.get(), 10);
  ASSERT_EQ(list.get_elements().size(), 2u);
  expect_near(t.image_to_plane(static_cast<const SnapElement_point&>(*list.get_elements()[0]).point), GPoint(32, 24),
              "before the first end");
  expect_near(t.image_to_plane(static_cast<const SnapElement_point&>(*list.get_elements()[1]).point), GPoint(128, 96),
              "beyond the second end");
}

TEST_F(Collectors, NearestReferenceAmongRectangleReferences) {
  // The scales serve to recognise the chosen reference by its axes. They have nothing to do with
  // the size of the corners, by which the choice is made.
  PlaneTransform twice, thrice;
  twice.set_uniform_scale(2);
  thrice.set_uniform_scale(3);
  const PlaneTransform t = tilted();
  const std::vector<GPoint> small = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  const std::vector<GPoint> large = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const std::vector<GPoint> apart = {{200, 0}, {230, 0}, {230, 30}, {200, 30}};
  enum Chosen { Small, Large, Apart };
  // The number of points inside counts first, then the smaller area. In the third row the large
  // rectangle holds three points and the other two hold one each, so it wins despite its area. If
  // no rectangle holds a point, or there are none to hold, the order turns round and the largest
  // is taken.
  const struct {
    const char* name;
    std::vector<GPoint> points;
    Chosen chosen;
  } cases[] = {
      {"inside both: the smaller", {{15, 15}}, Small},
      {"inside the large only", {{50, 50}}, Large},
      {"more points inside wins over a smaller area", {{50, 50}, {60, 60}, {15, 15}, {210, 10}}, Large},
      {"inside none: the largest", {{500, 500}}, Large},
      {"no points: the largest", {}, Large},
      {"inside the one apart", {{210, 10}}, Apart},
  };
  for (const auto& c : cases) {
    core = std::make_shared<EditCore>();
    // A reference of another class comes first and never gives a record.
    add_reference(t);
    add_reference(twice, "rectangle-reference", small);
    add_reference(thrice, "rectangle-reference", large);
    PlaneTransform identity;
    identity.set_identity();
    add_reference(identity, "rectangle-reference", apart);
    SnapElementList l;
    l.add_nearest_reference_axes(*core, c.points, GPoint(30, 30));
    const PlaneTransform& want = c.chosen == Small ? twice : c.chosen == Large ? thrice : identity;
    SnapElementList expected;
    // The axes are built directly from the wanted transform and compared as text, so the test
    // doesn't depend on how many lines a reference gives or how they run.
    expected.add_reference_axes(want, GPoint(30, 30));
    EXPECT_EQ(describe(l), describe(expected)) << c.name;
  }
}

// The real rectangle reference, angle and area answer the names and points
// the collectors read: the rectangle its corners and closed edges (none as
// infinite lines), the angle only its vertex as a corner and its legs from
// point 0 to point 2, the area its border points and closed edges.
TEST_F(Collectors, TheRealRectangleAngleAndArea) {
  auto make_rect = [](const std::vector<GPoint>& c) {
    auto r = std::make_shared<GRectRef>();
    for (int i = 0; i < 4; ++i) r->set_point(i, c[static_cast<size_t>(i)]);
    return r;
  };
  auto make_angle = [](GPoint p0, GPoint v, GPoint p2) {
    auto a = std::make_shared<GAngle>();
    // Each pair is a point number and its position, with the vertex as point 1 between the two leg
    // ends.
    a->set_points({{0, p0}, {1, v}, {2, p2}});
    return a;
  };
  const std::vector<GPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<std::string> edges = {"S(0,0 10,0)", "S(10,0 10,10)", "S(10,10 0,10)", "S(0,10 0,0)"};
  const struct {
    const char* name;
    // A function instead of a finished element, so each row's element is made only when its own
    // core is ready to take it.
    std::function<std::shared_ptr<GElement>()> make;
    std::vector<std::string> corners, outline0, outline1, outline2;
  } cases[] = {
      {"rectangle", [&] { return make_rect(square); }, {"P(0,0)", "P(10,0)", "P(10,10)", "P(0,10)"}, edges, {}, edges},
      {"angle", [&] { return make_angle({0, 5}, {0, 0}, {5, 0}); }, {"P(0,0)"}, {}, {}, {}},
      {"area",
       [] {
         auto a = std::make_shared<GArea>();
         a->set_border_points({{0, 0}, {4, 0}, {0, 3}});
         return a;
       },
       {"P(0,0)", "P(4,0)", "P(0,3)"},
       {"S(0,0 4,0)", "S(4,0 0,3)", "S(0,3 0,0)"},
       {"L(0,0 4,0)", "L(4,0 0,3)", "L(0,3 0,0)"},
       {"S(0,0 4,0)", "S(4,0 0,3)", "S(0,3 0,0)"}},
      // A circle's outline is no object outline; its centre is a corner while its points make one.
      {"circle",
       [] {
         auto c = std::make_shared<GCircle>();
         c->set_three_points({GPoint(5, 0), GPoint(0, 5), GPoint(-5, 0)});
         return c;
       },
       {"P(0,0)"}, {}, {}, {}},
      {"circle whose points make none",
       [] {
         auto c = std::make_shared<GCircle>();
         c->set_three_points({GPoint(5, 0), GPoint(0, 5), GPoint(-5, 0)});
         // Point 1 now coincides with point 0. Two distinct points fix no circle, so the centre is
         // no longer offered as a corner.
         c->set_point(1, GPoint(5, 0));
         return c;
       },
       {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core = std::make_shared<EditCore>();
    core->add_element(c.make());
    auto self = add("measure", {{50, 50}, {60, 60}});
    SnapElementList corners;
    corners.add_object_corner_snaps(*core, self.get());
    EXPECT_EQ(describe(corners), c.corners);
    // The position in this array is the form passed to the collector, so mode 1 is checked against
    // the infinite lines.
    const std::vector<std::string>* outlines[] = {&c.outline0, &c.outline1, &c.outline2};
    for (int mode = 0; mode < 3; ++mode) {
      SnapElementList l;
      l.add_object_outline_snaps(*core, self.get(), mode, false, GPoint());
      EXPECT_EQ(describe(l), *outlines[mode]) << mode;
    }
  }
  // A real circle's outline for other elements, in its own plane; none while its points make none.
  core = std::make_shared<EditCore>();
  auto real = std::make_shared<GCircle>();
  core->add_element(real);
  // Set after the circle joined the core, so the collector has to work with its present points.
  // They lie 30 from the origin, which gives the centre (0,0).
  real->set_three_points({GPoint(30, 0), GPoint(0, 30), GPoint(-30, 0)});
  auto probe = add("measure", {{50, 50}, {60, 60}});
  SnapElementList rim;
  rim.add_circle_outline_snaps(*core, probe.get());
  ASSERT_EQ(describe(rim), std::vector<std::string>{"C"});
  EXPECT_EQ(static_cast<const SnapElement_circle&>(*rim.get_elements()[0]).centre, GPoint(0, 0));
  // Point 2 moves onto point 1, and the circle already in the core stops giving an outline.
  real->set_point(2, GPoint(0, 30));
  SnapElementList none;
  none.add_circle_outline_snaps(*core, probe.get());
  EXPECT_TRUE(none.get_elements().empty());
  // The legs of a real angle as perpendicular targets, as the stand-in's.
  core = std::make_shared<EditCore>();
  core->add_element(make_angle({0, 20}, {0, 0}, {20, 0}));
  // Fixed end and legs are those of the "near one leg" row above, so the same single extension is
  // expected.
  auto self = add("measure", {{10, 3}, {50, 50}});
  SnapElementList legs;
  legs.add_perpendicular_to_lines_snaps(*core, self.get(), GPoint(10, 3));
  EXPECT_EQ(describe(legs), std::vector<std::string>{"L(0,0 20,0)"});
  // The nearest of two real rectangles is the smaller one around the points.
  core = std::make_shared<EditCore>();
  auto small = make_rect({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
  auto large = make_rect({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  // Both rectangles get 50 for each dimension while their corners span 10 and 100 image units.
  // Their planes therefore differ in scale, which lets the axes show which one was chosen.
  for (const auto& r : {small, large}) {
    DimensionValue v;
    v.unit_class = UnitClass::Length;
    v.value = 50;
    v.undefined = false;
    r->get_dimension(0)->set_value(v);
    r->get_dimension(1)->set_value(v);
    core->add_element(r);
  }
  SnapElementList nearest;
  nearest.add_nearest_reference_axes(*core, {GPoint(15, 15)}, GPoint(30, 30));
  SnapElementList expected;
  expected.add_reference_axes(small->get_plane_transform(), GPoint(30, 30));
  EXPECT_EQ(describe(nearest), describe(expected));
  // Makes sure that the comparison above means something: if both rectangles gave the same axes,
  // it would hold whichever was chosen.
  SnapElementList other;
  other.add_reference_axes(large->get_plane_transform(), GPoint(30, 30));
  EXPECT_NE(describe(nearest), describe(other));
}

TEST_F(Collectors, NearestReferenceTiesKeepListOrder) {
  // Two rectangle references of one size, both holding the point, in two planes.
  PlaneTransform twice, thrice;
  twice.set_uniform_scale(2);
  thrice.set_uniform_scale(3);
  const std::vector<GPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // Both orders are tried because one alone could also be explained by a preference for one of the
  // scales. The reference added first has to win each time.
  for (bool twice_first : {true, false}) {
    core = std::make_shared<EditCore>();
    add_reference(twice_first ? twice : thrice, "rectangle-reference", square);
    add_reference(twice_first ? thrice : twice, "rectangle-reference", square);
    SnapElementList l, expected;
    l.add_nearest_reference_axes(*core, {GPoint(5, 5)}, GPoint(30, 30));
    expected.add_reference_axes(twice_first ? twice : thrice, GPoint(30, 30));
    EXPECT_EQ(describe(l), describe(expected)) << twice_first;
  }
}

}  // namespace
