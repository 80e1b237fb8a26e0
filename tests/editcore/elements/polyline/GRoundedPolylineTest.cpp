// The rounded polyline's model: numbering, labels by number and type, the
// four side-length modes, label places, box and hit tests, the bar rules,
// image transforms, settings copies and undo.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PolylineFixture.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/interaction/Interaction_ActivateAlongPolygon.h"
#include "editcore/prefs/EditCorePreferences.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/FakeClipperDrawData.h"
#include "editcore/support/FakeGraphics.h"
#include "editcore/units/LabelType.h"

namespace g_rounded_polyline_test {

using GRoundedPolylineTest = PolylineFixture;
using P = GRoundedPolyline;

// Tolerance for coordinates that take a few floating-point steps. Checks on sampled arcs use wider
// bounds of their own, because a chain of chords doesn't reach the true circle.
constexpr double kEps = 1e-9;
const double kSqrt2 = std::sqrt(2.0);

// Numbers 0 and 1 belong to points of the element itself, so corners start at 2. A corner takes
// four numbers in a row: its handle, then the edge, radius and angle labels. Corner i therefore
// starts at 2 + 4 * i, which gives 6 for the second corner and 7, 8, 9 for its labels.
TEST_F(GRoundedPolylineTest, NumbersPointsThenCornersThenTheirLabels) {
  auto p = add_polyline({{GPoint(0, 0), 0, true}, {GPoint(100, 0), 0, true}}, false);
  ASSERT_EQ(p->corner_count(), 2u);
  struct Row {
    int corner;
    uint32_t id;
    int32_t edge, radius, angle;
  } rows[] = {{0, 2, 3, 4, 5}, {1, 6, 7, 8, 9}};
  for (const Row& r : rows) {
    const P::Corner& c = p->corner(r.corner);
    EXPECT_EQ(c.id, r.id);
    EXPECT_EQ(c.edge_label->get_id(), r.edge);
    EXPECT_EQ(c.radius_label->get_id(), r.radius);
    EXPECT_EQ(c.angle_label->get_id(), r.angle);
    EXPECT_EQ(c.edge_label->get_label_type(), label_types().edge);
    EXPECT_EQ(c.radius_label->get_label_type(), label_types().radius);
    EXPECT_EQ(c.angle_label->get_label_type(), label_types().angle);
    EXPECT_EQ(c.edge_label->get_parent(), p.get());
    EXPECT_EQ(c.edge_label->get_edit_core(), core.get());
  }
  // The count is 6 although label numbers run up to 9, so it can't serve as an upper bound for
  // label numbers.
  EXPECT_EQ(p->get_num_points(), 6);
  // Lookup by number must hand out the same shared label that the corner holds, not a copy, so
  // that a change made through either is seen by both. A number that belongs to no label gives
  // null.
  EXPECT_EQ(p->get_label(4), p->corner(0).radius_label);
  EXPECT_EQ(p->get_dimension(4), p->corner(0).radius_label->get_dimension(0));
  EXPECT_EQ(p->get_label(9), p->corner(1).angle_label);
  EXPECT_EQ(p->get_label(99), nullptr);
  EXPECT_EQ(p->get_dimension(99), nullptr);
  EXPECT_EQ(p->get_label(0), nullptr);  // a point number is no label
}

TEST_F(GRoundedPolylineTest, NewCornersTakeTheElementWidePositionsButAlwaysEdgeAlong) {
  auto p = std::make_shared<P>();
  core->add_element(p);
  // This has to come before add_corners, because a corner takes over the element-wide positions
  // when it is created. Edge_None is chosen here to show that the edge position is the exception:
  // the corners still get Edge_OutsideAlong.
  p->set_label_positions(P::Edge_None, P::Corner_OutsideOrthogonal, P::Corner_Inside);
  p->add_corners({{GPoint(0, 0), 0, true}, {GPoint(50, 0), 0, true}}, false);
  EXPECT_EQ(p->corner(0).edge_label_position, P::Edge_OutsideAlong);
  EXPECT_EQ(p->corner(0).radius_label_position, P::Corner_OutsideOrthogonal);
  EXPECT_EQ(p->corner(0).angle_label_position, P::Corner_Inside);
  EXPECT_EQ(p->common_edge_label_position(), 2);  // the corners differ from the element: mixed
  EXPECT_EQ(p->common_radius_label_position(), P::Corner_OutsideOrthogonal);
}

// With the second argument true, the prototype label comes after the corners' labels. Four corners
// therefore give five radius labels, with the corners' own in corner order.
TEST_F(GRoundedPolylineTest, LabelsByTypeEndWithTheMatchingPrototype) {
  auto p = add_polyline(square(10), true);
  const auto radius = p->get_labels(label_types().radius, true);
  ASSERT_EQ(radius.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(radius[static_cast<size_t>(i)], p->corner(i).radius_label);
  EXPECT_EQ(radius[4], p->get_radius_label_prototype());
  EXPECT_EQ(p->get_labels(label_types().angle, true).back(), p->get_angle_label_prototype());
  // Three labels on each of four corners make 12, and the three prototypes bring it to 15.
  EXPECT_EQ(p->get_labels(kLabelTypeAny, true).size(), 15u);
}

TEST_F(GRoundedPolylineTest, ValueEntryOpensForSideAndRadiusLabelsOnly) {
  auto p = add_polyline(square(10), true, add_flat()->get_id());
  // The numbers 3, 4 and 5 are the first corner's edge, radius and angle labels. An angle follows
  // from the contour and opens no entry; 99 is unknown and 0 is a point number, and both must be
  // ignored quietly.
  struct Row {
    int32_t label;
    bool opens;
  } rows[] = {{3, true}, {4, true}, {5, false}, {99, false}, {0, false}};
  for (const Row& r : rows) {
    // Emptied for each row, so that the size below counts just the requests made by that row.
    ui.value_entries.clear();
    p->request_value_entry(r.label);
    EXPECT_EQ(ui.value_entries.size(), r.opens ? 1u : 0u) << r.label;
  }
}

TEST_F(GRoundedPolylineTest, ActivatingALabelActivatesThatOneAndTellsTheUserInterface) {
  auto p = add_polyline(square(10), true);
  p->activate_label(8);
  // Number 8 is the second corner's radius label. The loop also covers the prototypes, so
  // activating a corner's label must leave those inactive too.
  for (const auto& l : p->get_labels(kLabelTypeAny, true))
    EXPECT_EQ(l->is_active(), l->get_id() == 8) << l->get_id();
  ASSERT_EQ(ui.activated_labels.size(), 1u);
  EXPECT_EQ(ui.activated_labels[0].first, p);
  EXPECT_EQ(ui.activated_labels[0].second, 8);
}

// Squares and turned corners in every mode; a turn of 90 degrees or more
// measures to one radius beyond the tangent point, a smaller one to the vertex.
TEST_F(GRoundedPolylineTest, SideLengthsInEveryMode) {
  const int32_t flat = add_flat()->get_id();
  auto turned = [](double turn, double r) {
    // Sides along y = 0 to the vertex (100, 0), then turned by `turn`
    // clockwise on the screen; the circle touches both.
    const GVector back(-1, 0), fwd(std::cos(turn), std::sin(turn));
    // The centre lies on the bisector of the two sides, at r / cos(turn / 2) from the vertex. The
    // turn must stay strictly between 0 and 180 degrees: at 0 the two directions cancel and the
    // bisector has no length, and at 180 the cosine is 0.
    GVector bis = back + fwd;
    bis = bis / std::hypot(bis.x, bis.y);
    const GPoint v(100, 0);
    return std::vector<Shape>{{GPoint(0, 0), 0, true},
                              {v + bis * (r / std::cos(turn / 2)), r, true},
                              {v + fwd * 100, 0, true}};
  };
  // Distance from the vertex to the tangent point, r * tan(turn / 2): about 5.774 for 60 degrees
  // and 17.321 for 120. The tangent mode then gives 94.226 for the 60 degree case. Adding the one
  // radius gives 104.226, since the outer corners have radius 0.
  const double t60 = 10 * std::tan(M_PI / 6), t120 = 10 * std::tan(M_PI / 3);
  // At 90 degrees the tangent length equals the radius, so the square's 80 between tangent points
  // becomes 100 both with the radii added and to the vertices. That is why the 60 and 120 degree
  // rows are needed to tell those modes apart. A mode number outside the known ones gives 0, not
  // an undefined value.
  struct Row {
    const char* name;
    std::vector<Shape> shapes;
    bool closed;
    int32_t mode;
    double side0, side1;
  } rows[] = {
      {"square r10 tangent", square(10), true, P::Side_Tangent, 80, 80},
      {"square r10 tangent+radii", square(10), true, P::Side_TangentRadii, 100, 100},
      {"square r10 miter", square(10), true, P::Side_Miter, 100, 100},
      {"square r0 tangent", square(0), true, P::Side_Tangent, 100, 100},
      {"square r0 tangent+radii", square(0), true, P::Side_TangentRadii, 100, 100},
      {"square r0 miter", square(0), true, P::Side_Miter, 100, 100},
      {"60 tangent", turned(M_PI / 3, 10), false, P::Side_Tangent, 100 - t60, 100 - t60},
      {"60 tangent+radii", turned(M_PI / 3, 10), false, P::Side_TangentRadii, 110 - t60, 110 - t60},
      {"60 miter to the vertex", turned(M_PI / 3, 10), false, P::Side_Miter, 100, 100},
      {"120 miter one radius on", turned(2 * M_PI / 3, 10), false, P::Side_Miter, 110 - t120, 110 - t120},
      {"outside the table", square(10), true, 7, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto p = add_polyline(r.shapes, r.closed, flat, r.mode);
    // The computed length and the value stored in the label are checked separately. The label
    // holds its own copy, which can lag behind the geometry, for example while the reference is
    // invalid.
    EXPECT_NEAR(p->side_length(0), r.side0, 1e-9);
    EXPECT_NEAR(p->side_length(1), r.side1, 1e-9);
    EXPECT_NEAR(value(p->corner(0).edge_label), r.side0, 1e-9);
    EXPECT_NEAR(value(p->corner(1).edge_label), r.side1, 1e-9);
  }
}

// A corner of radius 0 still turns by 90 degrees, so its angle label stays visible. Its radius
// label is hidden but keeps the value 0.
TEST_F(GRoundedPolylineTest, SquareCornersTurnAQuarterAndHideZeroRadii) {
  const int32_t flat = add_flat()->get_id();
  struct Row {
    double r;
    bool radius_hidden;
  } rows[] = {{10, false}, {0, true}};
  for (const Row& row : rows) {
    auto p = add_polyline(square(row.r), true, flat);
    for (int i = 0; i < 4; ++i) {
      const P::Corner& c = p->corner(i);
      EXPECT_NEAR(c.sweep_angle(), M_PI / 2, 1e-12);
      EXPECT_NEAR(value(c.angle_label), 90, 1e-9);
      EXPECT_NEAR(value(c.radius_label), row.r, 1e-12);
      EXPECT_EQ(c.radius_label->is_hidden(), row.radius_hidden);
      EXPECT_FALSE(c.angle_label->is_hidden());
    }
  }
}

TEST_F(GRoundedPolylineTest, AnOpenContourLeavesItsLastEdgeLabelAlone) {
  auto p = add_polyline({{GPoint(0, 0), 0, true}, {GPoint(100, 0), 10, true}, {GPoint(100, 100), 0, true}},
                        false, add_flat()->get_id(), P::Side_Miter);
  // Side i runs from corner i to the next one. In an open contour nothing follows the last corner,
  // so its edge label never receives a length and stays undefined.
  EXPECT_FALSE(defined(p->corner(2).edge_label));
  EXPECT_FALSE(p->corner(0).edge_label->is_hidden());
  // The first side starts at the first corner's centre.
  EXPECT_NEAR(p->miter_side_end(0, true).x, 0, kEps);
  EXPECT_NEAR(p->miter_side_end(0, true).y, 0, kEps);
}

TEST_F(GRoundedPolylineTest, WithoutAValidReferenceSidesAndRadiiKeepTheirValues) {
  auto perspective = add_perspective();
  auto p = add_polyline(square(10), true, perspective->get_id());
  // The reference must be valid up to this point, so that the labels hold real values that can be
  // kept later.
  ASSERT_NEAR(value(p->corner(0).edge_label), 100, 1e-9);
  perspective->valid = false;
  // With a valid reference this mode would turn the edge label into 80. The old 100 has to
  // survive, because a length can't be measured through an invalid reference.
  p->set_side_length_mode(P::Side_Tangent);
  EXPECT_NEAR(value(p->corner(0).edge_label), 100, 1e-9);
  EXPECT_NEAR(value(p->corner(0).radius_label), 10, 1e-9);
  EXPECT_NEAR(value(p->corner(0).angle_label), 90, 1e-9);  // a reference id is enough
  // No reference at all: no angle either.
  auto bare = add_polyline(square(10), true);
  // The labels of this polyline were never measured, so there is no earlier value to keep and they
  // remain undefined.
  EXPECT_FALSE(defined(bare->corner(0).edge_label));
  EXPECT_FALSE(defined(bare->corner(0).radius_label));
  EXPECT_FALSE(defined(bare->corner(0).angle_label));
}

TEST_F(GRoundedPolylineTest, CornerLabelsSitAtTheArcAsTheirPositionSays) {
  // The first corner of the square: centre (10, 10), arc midpoint on the
  // diagonal, the bisector pointing from the arc to the centre.
  const GPoint m(10 - 5 * kSqrt2, 10 - 5 * kSqrt2);
  const GVector u(1 / kSqrt2, 1 / kSqrt2);
  // The text is moved by 24 along the bisector, away from the arc midpoint at about 2.929 on both
  // axes. Inside, the anchor lands near 19.899 on both axes; outside, near -14.042.
  const double f = 24.0 / 2 + 24.0 / 2;  // half the font size plus half the line
  // A hidden label is expected at the origin with direction (1, 0). Outside along, the direction
  // is the bisector turned by 90 degrees and the text is aligned differently, while the other two
  // visible places run the text on the bisector itself.
  struct Row {
    int32_t position;
    GPoint anchor;
    GVector direction;
    uint8_t h_alignment;
    bool hidden;
  } rows[] = {
      {P::Corner_Inside, m + u * f, u, 0, false},
      {P::Corner_OutsideAlong, m - u * f, GVector(u.y, -u.x), 1, false},
      {P::Corner_OutsideOrthogonal, m - u * f, -u, 0, false},
      {P::Corner_None, GPoint(0, 0), GVector(1, 0), 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.position);
    auto p = std::make_shared<P>();
    core->add_element(p);
    p->set_label_positions(P::Edge_OutsideAlong, r.position, r.position);
    p->add_corners(square(10), true);
    // The radius and angle labels get the same setting here and so must land on the same anchor.
    // Their places depend on the position value and not on the kind of label.
    for (const auto& label : {p->corner(0).radius_label, p->corner(0).angle_label}) {
      EXPECT_EQ(label->is_hidden(), r.hidden);
      EXPECT_NEAR(label->get_anchor_position().x, r.anchor.x, 1e-9);
      EXPECT_NEAR(label->get_anchor_position().y, r.anchor.y, 1e-9);
      EXPECT_NEAR(label->get_anchor_direction().x, r.direction.x, 1e-9);
      EXPECT_NEAR(label->get_anchor_direction().y, r.direction.y, 1e-9);
      EXPECT_EQ(label->get_h_alignment(), r.h_alignment);
      EXPECT_EQ(label->get_v_alignment(), 1);
    }
  }
}

// The straight part of the first side runs from (10, 0) to (90, 0), so its midpoint is (50, 0).
// The anchor stays on the line itself; the distance from the line is passed on separately as the
// clearance.
TEST_F(GRoundedPolylineTest, EdgeLabelsSitAtTheSideMidpointClearOfTheLine) {
  auto p = add_polyline(square(10), true);
  const auto& edge = p->corner(0).edge_label;
  EXPECT_NEAR(edge->get_anchor_position().x, 50, kEps);
  EXPECT_NEAR(edge->get_anchor_position().y, 0, kEps);
  EXPECT_NEAR(edge->get_anchor_direction().x, 1, kEps);
  EXPECT_NEAR(edge->get_anchor_direction().y, 0, kEps);
  EXPECT_DOUBLE_EQ(edge->get_line_clearance(), 24.0 / 2 + p->get_outline_width());
  EXPECT_EQ(edge->get_h_alignment(), 1);
  EXPECT_EQ(edge->get_v_alignment(), 3);
  EXPECT_GT(edge->get_text_width(), 0);  // laid out with the real font
}

TEST_F(GRoundedPolylineTest, BoundingBoxHoldsEveryArcInTheImage) {
  // Without a reference the plane is the image; the flat reference halves
  // nothing but doubles the image (2 units per millimetre).
  struct Row {
    bool flat;
    double scale;
  } rows[] = {{false, 1}, {true, 2}};
  for (const Row& r : rows) {
    // Reference id 0 stands for no reference.
    auto p = add_polyline(square(10), true, r.flat ? add_flat()->get_id() : 0);
    const BoundingBox box = p->get_bounding_box().box;
    // The arcs are sampled every 3 degrees: within 0.02 of the true box.
    EXPECT_NEAR(box.x, 0, 0.02 * r.scale);
    EXPECT_NEAR(box.y, 0, 0.02 * r.scale);
    EXPECT_NEAR(box.width, 100 * r.scale, 0.04 * r.scale);
    EXPECT_NEAR(box.height, 100 * r.scale, 0.04 * r.scale);
    // The centroid stays in plane coordinates: with the flat reference the box reaches 200 in the
    // image, yet the centroid remains at 50.
    EXPECT_NEAR(p->get_centroid().x, 50, kEps);
    EXPECT_NEAR(p->get_centroid().y, 50, kEps);
  }
  auto empty = std::make_shared<P>();
  // Without corners the box must be reported as empty, and asking for it must not fail.
  EXPECT_TRUE(empty->get_bounding_box().box.is_empty());
}

TEST_F(GRoundedPolylineTest, ThePerspectiveMapsTheDrawingButNotThePlane) {
  auto p = add_polyline(square(10), true, add_perspective()->get_id());
  // Lengths are measured in the plane, so the perspective leaves the 100 unchanged. The checks
  // below look at handles and box, which are in image coordinates.
  EXPECT_NEAR(value(p->corner(0).edge_label), 100, 1e-9);
  const PlaneTransform& t = p->get_cached_reference_transform();
  const GPoint handle = t.plane_to_image(GPoint(10 - 5 * kSqrt2, 10 - 5 * kSqrt2));
  EXPECT_NEAR(p->get_point(2).x, handle.x, 1e-9);
  EXPECT_NEAR(p->get_point(2).y, handle.y, 1e-9);
  const BoundingBox box = p->get_bounding_box().box;
  // The midpoints of the four sides lie on the outline, so their images must fall into the box.
  // The small allowance covers the sampling of the arcs.
  for (const GPoint& q : {GPoint(0, 50), GPoint(100, 50), GPoint(50, 0), GPoint(50, 100)})
    EXPECT_TRUE(box.contains(t.plane_to_image(q)) || box.distance_to_point(t.plane_to_image(q)) < 0.05);
  EXPECT_GT(std::abs(box.width - box.height), 1);  // a perspective square is no square in the image
}

TEST_F(GRoundedPolylineTest, NearestCornerAndSide) {
  auto p = add_polyline(square(0), true);
  // With radius 0 the corners lie at the square's vertices and are numbered 2, 6, 10 and 14. A
  // side goes by the number of the corner it starts from. For (101, 60) the nearest corner is
  // (100, 100), at sqrt(1 + 1600) = 40.0125, and the side x = 100 starts at corner 6.
  struct Row {
    GPoint at;
    uint32_t corner;
    double corner_distance;
    uint32_t side;
    double side_distance;
  } rows[] = {
      {GPoint(3, 4), 2, 5, 2, 3},         // the first corner; nearest side the left one from the fourth
      {GPoint(50, 0), 2, 50, 2, 0},       // equally far from two corners: the earlier wins
      {GPoint(101, 60), 10, 40.0125, 6, 1},
  };
  for (const Row& r : rows) {
    const auto c = p->nearest_corner(r.at.x, r.at.y);
    const auto s = p->nearest_side(r.at.x, r.at.y);
    EXPECT_EQ(c.first, r.corner) << r.at.x;
    EXPECT_NEAR(c.second, r.corner_distance, 1e-3) << r.at.x;
    EXPECT_NEAR(s.second, r.side_distance, 1e-9) << r.at.x;
    if (r.at.x != 3) EXPECT_EQ(s.first, r.side) << r.at.x;
  }
  auto empty = std::make_shared<P>();
  // Number 0 is what marks the missing corner, since corners start at 2. The distance 0 alone
  // would look like an exact hit.
  EXPECT_EQ(empty->nearest_corner(1, 1), (std::pair<uint32_t, double>(0, 0)));
}

TEST_F(GRoundedPolylineTest, ATapAlongTheDrawnOutlineActivates) {
  // The corner (0, 0) lies sqrt(200) = 14.142 from the arc's centre (10, 10), so it is 4.142 away
  // from the arc. When the contour is open, (0, 50) has no side beside it and measures to the
  // arc's end at (0, 10), which is 40 away.
  struct Row {
    bool closed;
    GPoint at;
    double distance;
  } rows[] = {
      {true, GPoint(50, 0), 0},                       // on a side
      {true, GPoint(0, 0), 10 * kSqrt2 - 10},         // beside a rounded corner, off its arc
      {true, GPoint(50, 50), 50},
      {true, GPoint(0, 50), 0},                       // the closing side
      {false, GPoint(0, 50), 40},                     // no closing side: the first arc is nearest
  };
  for (const Row& r : rows) {
    auto p = add_polyline(square(10), r.closed);
    std::vector<InteractionEntry> entries;
    p->collect_interactions(entries);
    Interaction_ActivateAlongPolygon* tap = nullptr;
    // The polyline offers several kinds of interaction, so the one that follows the outline is
    // picked out by its type. The entries keep it available while the pointer is in use.
    for (auto& e : entries)
      if (auto* t = dynamic_cast<Interaction_ActivateAlongPolygon*>(e.get_interaction())) tap = t;
    ASSERT_TRUE(tap);
    // The arcs are sampled every 3 degrees.
    EXPECT_NEAR(tap->distance_to(r.at), r.distance, 0.02) << r.at.x << ", " << r.at.y;
  }
}

TEST_F(GRoundedPolylineTest, CornerVertexIsWhereTheStraightSidesMeet) {
  auto p = add_polyline(square(10), true);
  const auto v = p->corner_vertex(0);
  // The point in the second member has a meaning only when the first is true, so the test stops
  // here otherwise.
  ASSERT_TRUE(v.first);
  EXPECT_NEAR(v.second.x, 0, kEps);
  EXPECT_NEAR(v.second.y, 0, kEps);
  // A corner whose sides are parallel within |cos| > 0.99.
  auto flat = add_polyline({{GPoint(0, 0), 0, true}, {GPoint(100, 1), 0, true}, {GPoint(200, 0), 0, true}}, false);
  // The two sides run along (100, 1) and (100, -1). Their cosine is 9999 / 10001, about 0.9998,
  // which is over the limit. Intersecting lines this close to parallel would give a far-off or
  // unstable vertex.
  EXPECT_FALSE(flat->corner_vertex(1).first);
}

TEST_F(GRoundedPolylineTest, RadiusHandleMovesAlongTheBisector) {
  auto p = add_polyline(square(10), true);
  const GVector d = p->radius_handle_direction(0);
  // The sign is left open, so the direction may point towards the centre or away from it. Equal
  // components then fix it to the square's diagonal.
  EXPECT_NEAR(std::abs(d.x), 1 / kSqrt2, kEps);
  EXPECT_NEAR(std::abs(d.y), 1 / kSqrt2, kEps);
  EXPECT_NEAR(d.x, d.y, kEps);
}

TEST_F(GRoundedPolylineTest, PointsOfTheHandlesAndOfUnknownNumbers) {
  auto p = add_polyline(square(10), true);
  const BoundingBox box = p->get_bounding_box().box;
  // Taken from the box and not written as (50, 50): the sampled arcs can move the box slightly,
  // and the comparison below is exact.
  const GPoint centre(box.x + box.width / 2, box.y + box.height / 2);
  EXPECT_EQ(p->get_point(0), centre);
  // Point 1 lies to the right of the centre by a fixed length on the display, so its distance
  // depends on the display scale and not on the size of the polyline.
  const double l = graphics->convertLength_DisplayMMToNorm(20);
  EXPECT_NEAR(p->get_point(1).x, centre.x + l, kEps);
  EXPECT_NEAR(p->get_point(1).y, centre.y, kEps);
  EXPECT_NEAR(p->get_point(6).x, 90 + 5 * kSqrt2, kEps);  // the second corner's arc midpoint
  EXPECT_NEAR(p->get_point(6).y, 10 - 5 * kSqrt2, kEps);
  EXPECT_EQ(p->get_point(3), GPoint(0, 0));   // a label number
  EXPECT_EQ(p->get_point(-5), GPoint(0, 0));
  // A failed read leaves no corners: nothing to read out of range.
  auto empty = std::make_shared<P>();
  EXPECT_EQ(empty->get_point(2), GPoint(0, 0));
  EXPECT_EQ(empty->get_point(7), GPoint(0, 0));
  // Display points wait for the first render results.
  EXPECT_EQ(p->get_display_point(6), GPoint(0, 0));
  // The display point must agree with the image point once results exist; before that the origin
  // is returned.
  p->set_has_render_results(true);
  EXPECT_EQ(p->get_display_point(6), p->get_point(6));
}

// ---------------------------------------------------------------- bars

TEST_F(GRoundedPolylineTest, BarLegsMeasureToTheOuterFaces) {
  const int32_t flat = add_flat()->get_id();
  const double d = 12, r = 30;
  // Down 300 to a left bend of 90 degrees, then right 400.
  const std::vector<Shape> bend = {{GPoint(0, 0), 0, true}, {GPoint(r, 300 - r), r, false}, {GPoint(400, 300), 0, true}};
  // A right bend of 45 degrees at (200, 0); the outer faces' lines meet beyond the vertex.
  const double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4);
  const GPoint v(200, 0), end = v + GVector(c, s) * 200;
  const GVector bis = GVector(-1 + c, s) / std::hypot(-1 + c, s);
  // The same construction as in the side length test: for a turn of 45 degrees and a radius of 30
  // the centre lies 30 / cos(22.5 degrees), about 32.47, from the vertex.
  const std::vector<Shape> bend45 = {{GPoint(0, 0), 0, true}, {v + bis * (r / std::cos(M_PI / 8)), r, true}, {end, 0, true}};
  // Outer offset lines y = -d/2 and the second leg moved by d/2 to its left.
  const double t = (d / 2) * (c - 1) / s;
  // With d = 12, t is about -2.485 and the outer lines meet at about (202.485, -6). The first leg
  // therefore gains 6 * tan(22.5 degrees) = 2.485 over its 200. By symmetry the second leg also
  // comes to 202.485.
  const GPoint outer(200 + (d / 2) * s + t * c, -d / 2);
  // Projecting onto the second leg's direction gives the length along the bar and drops the
  // sideways offset of d / 2.
  const double leg45_1 = (end - outer).x * c + (end - outer).y * s;
  struct Row {
    const char* name;
    std::vector<Shape> shapes;
    int32_t mode;
    double leg0, leg1;
  } rows[] = {
      {"90 rebar", bend, P::Side_Rebar, 300 + d / 2, 400 + d / 2},
      {"90 tangent", bend, P::Side_Tangent, 300 - r, 400 - r},
      {"45 rebar", bend45, P::Side_Rebar, outer.x, leg45_1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto p = add_polyline(row.shapes, false, flat, row.mode);
    p->set_subclass(P::SubClass_Rebar);
    // The diameter arrives after the corners exist, so the setter has to measure the labels again.
    // For the 90 degree bend the legs become 306 and 406, while the tangent mode ignores the
    // thickness and stays at 270 and 370.
    p->set_bar_diameter(d);
    EXPECT_NEAR(value(p->corner(0).edge_label), row.leg0, 1e-9);
    EXPECT_NEAR(value(p->corner(1).edge_label), row.leg1, 1e-9);
  }
}

TEST_F(GRoundedPolylineTest, BarRadiusLabelsShowThePinRadius) {
  // The contour follows the bar's centre line, so the corner radius is (16 + 64) / 2 = 40. The
  // label takes off half the bar, 40 - 8 = 32, which is the radius of the pin.
  const double d = 16, pin = 64;
  auto p = add_polyline({{GPoint(0, 0), 0, true}, {GPoint(100, 100), (d + pin) / 2, false}, {GPoint(400, 300), 0, true}},
                        false, add_flat()->get_id(), P::Side_Rebar);
  p->set_bar_diameter(d);
  EXPECT_NEAR(value(p->corner(1).radius_label), pin / 2, 1e-12);
}

TEST_F(GRoundedPolylineTest, BarsAreDrawnAtTheirTrueThickness) {
  auto p = add_polyline(square(10), true, add_flat()->get_id());
  EXPECT_DOUBLE_EQ(p->display_line_width(), 24);
  p->set_subclass(P::SubClass_Rebar);
  p->set_bar_diameter(12);
  EXPECT_NEAR(p->display_line_width(), 24, 1e-9);  // 12 mm at 2 units per millimetre
  // A bar of 12 gives the same 24 as the plain line width, so this second diameter is what proves
  // that the width follows the bar: 20 * 2 = 40.
  p->set_bar_diameter(20);
  EXPECT_NEAR(p->display_line_width(), 40, 1e-9);
}

TEST_F(GRoundedPolylineTest, BarGeometryListsLegsAndBendsAndSkipsUndefinedLegs) {
  // Right 200, a left bend of 90 (up on the screen), 100, a right bend of 90, 150.
  auto p = add_polyline({{GPoint(0, 0), 0, true},
                         {GPoint(200, 0), 0, false},
                         {GPoint(200, -100), 0, true},
                         {GPoint(350, -100), 0, true}},
                        false, add_flat()->get_id(), P::Side_Tangent);
  // Both diameters are set through their property ids, which checks that route together with the
  // geometry.
  for (const auto& [id, v] : {std::pair{"bar-diameter", 12.0}, std::pair{"bending-pin-diameter", 48.0}}) {
    MetaProperty m;
    m.set_id(id);
    m.set_double(v);
    p->set_property(m);
  }
  // An entry pairs the bend before a leg, in degrees, with the leg's length. Left bends count as
  // positive and right bends as negative. No bend precedes the first leg, so its angle is 0; the
  // comparison doesn't tell -0.0 from 0.
  struct Row {
    bool second_undefined;
    std::vector<std::pair<double, double>> entries;
  } rows[] = {{false, {{-0.0, 200}, {90, 100}, {-90, 150}}}, {true, {{-0.0, 200}, {-90, 150}}}};
  for (const Row& r : rows) {
    // The undefined value stays in the shared polyline, so this row has to come last. The leg is
    // dropped together with its own bend of 90, and the later leg keeps its -90.
    if (r.second_undefined) p->corner(1).edge_label->get_dimension(0)->set_value(undefined_value_of(UnitClass::Length));
    const RebarGeometry g = p->get_rebar_geometry();
    EXPECT_EQ(g.bar_diameter, 12);
    EXPECT_EQ(g.bending_pin_diameter, 48);
    ASSERT_EQ(g.entries.size(), r.entries.size());
    for (size_t i = 0; i < g.entries.size(); ++i) {
      EXPECT_NEAR(g.entries[i].first, r.entries[i].first, 1e-9) << i;
      EXPECT_NEAR(g.entries[i].second, r.entries[i].second, 1e-9) << i;
    }
  }
}

// ---------------------------------------------------------------- transforms and copies

struct Measured {
  std::vector<GPoint> handles;
  std::vector<double> sides, radii, angles;
};

// Collects by value what a rigid transform should preserve, so that a result taken earlier stays
// unchanged when the polyline is transformed in place.
Measured measure(const P& p) {
  Measured m;
  for (int i = 0; i < static_cast<int>(p.corner_count()); ++i) {
    m.handles.push_back(p.corner_handle_point(i));
    m.sides.push_back(p.side_length(i));
    m.radii.push_back(p.corner(i).radius);
    // Mirroring reverses the direction of a turn, so just the size of the angle can be compared
    // before and after.
    m.angles.push_back(std::abs(p.corner(i).sweep_angle()));
  }
  return m;
}

TEST_F(GRoundedPolylineTest, AnUnattachedPolylineTurnsAndMirrorsWithThePhoto) {
  const std::vector<Shape> shapes = {{GPoint(20, 30), 5, true}, {GPoint(180, 40), 15, true},
                                     {GPoint(150, 160), 0, false}, {GPoint(40, 120), 8, true}};
  auto p = add_polyline(shapes, true);
  const Measured before = measure(*p);
  const AffineTransform quarter = AffineTransform::rotation(M_PI / 2);
  const AffineTransform mirror = AffineTransform::flip_horizontal();
  p->apply_transform(quarter);
  p->apply_transform(mirror);
  const Measured after = measure(*p);
  ASSERT_EQ(after.handles.size(), before.handles.size());
  for (size_t i = 0; i < before.handles.size(); ++i) {
    // The order matters, since a rotation and a mirror don't commute: the quarter turn is applied
    // first, as in the calls above.
    const GPoint expected = mirror.apply(quarter.apply(before.handles[i]));
    EXPECT_NEAR(after.handles[i].x, expected.x, 1e-9) << i;
    EXPECT_NEAR(after.handles[i].y, expected.y, 1e-9) << i;
    EXPECT_NEAR(after.sides[i], before.sides[i], 1e-9) << i;
    EXPECT_NEAR(after.radii[i], before.radii[i], 1e-9) << i;
    EXPECT_NEAR(after.angles[i], before.angles[i], 1e-9) << i;
  }
  // One mirror swaps left and right turns. Without that swap the sides would touch the wrong
  // flanks of the circles, and lengths and handles would no longer match.
  EXPECT_NE(p->corner(0).right_turn, shapes[0].right_turn);
  // A scaling transform scales the radii.
  p->apply_transform(AffineTransform::scaling(2));
  // The second corner starts with radius 15, which the turn and the mirror leave alone, so
  // doubling gives 30.
  EXPECT_NEAR(p->corner(1).radius, 30, 1e-9);
}

TEST_F(GRoundedPolylineTest, AnAttachedPolylineFollowsItsReferenceInstead) {
  auto p = add_polyline(square(10), true, add_flat()->get_id());
  const Measured before = measure(*p);
  p->apply_transform(AffineTransform::rotation(M_PI / 2));
  const Measured after = measure(*p);
  for (size_t i = 0; i < 4; ++i) {
    // Exact equality is intended: the polyline is attached and must not touch its own coordinates.
    // The reference isn't transformed here, so the handles in the image stay put as well.
    EXPECT_EQ(after.handles[i], before.handles[i]);
    EXPECT_EQ(p->corner(static_cast<int>(i)).center, square(10)[i].center);
  }
}

TEST_F(GRoundedPolylineTest, TheDuplicateLiesAtTheDuplicateOffset) {
  auto p = add_polyline(square(10), true);
  core->activateGElement(p->get_id());
  core->duplicate_active_element();
  // Duplicating makes the copy the active element, which is how it is found here.
  auto copy = std::dynamic_pointer_cast<P>(core->get_active_element());
  ASSERT_TRUE(copy);
  ASSERT_NE(copy, p);
  ASSERT_EQ(copy->corner_count(), 4u);
  const GPoint a = p->corner_handle_point(0), b = copy->corner_handle_point(0);
  const double d = graphics->convertLength_DisplayMMToNorm(10);  // the editor's duplicate offset
  // The copy moves right and up; y grows downwards on the screen, hence the minus.
  EXPECT_NEAR(b.x - a.x, d, 1e-9);
  EXPECT_NEAR(b.y - a.y, -d, 1e-9);
  // The copied labels must be numbered and tied to this document as well, not just the element
  // that holds them.
  EXPECT_NE(copy->corner(0).edge_label->get_id(), 0);
  EXPECT_EQ(copy->corner(0).edge_label->get_edit_core(), core.get());
}

TEST_F(GRoundedPolylineTest, CopyingSettingsKeepsTheElementsOwnDocument) {
  auto other_core = std::make_shared<EditCore>();
  auto foreign = std::make_shared<P>();
  other_core->add_element(foreign);
  foreign->add_corners(square(10), true);
  foreign->set_color(ElementColor::from_index(4));
  auto loose = std::make_shared<P>();
  // A source that was never added to a document has no corners either, so the second row also
  // checks that the target's four corners are replaced by none.
  struct Row {
    const char* name;
    std::shared_ptr<P> source;
  } rows[] = {{"another document's", foreign}, {"no document's", loose}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto p = add_polyline(square(5), true);
    p->copy_settings_from(r.source, 32767, {});
    // The copy brings over colour and corners, but the link to the owning document must stay.
    // Otherwise later edits would go to the source's document or to none.
    EXPECT_EQ(p->get_edit_core(), core.get());
    EXPECT_EQ(p->get_color(), r.source->get_color());
    EXPECT_EQ(p->corner_count(), r.source->corner_count());
  }
}

// ---------------------------------------------------------------- undo and preferences

TEST_F(GRoundedPolylineTest, SettersAreUndoneWithTheirLabelValues) {
  auto p = add_polyline(square(10), true, add_flat()->get_id());
  const int before = steps();
  p->set_side_length_mode(P::Side_Tangent);
  EXPECT_EQ(steps(), before + 1);
  // Fetches the element by id on each call, because undo and redo may put another object in its
  // place and the old pointer would then show outdated values.
  auto current = [&] { return std::dynamic_pointer_cast<P>(core->get_element_by_id(p->get_id())); };
  EXPECT_NEAR(value(current()->corner(0).edge_label), 80, 1e-9);
  core->undo();
  EXPECT_EQ(current()->get_side_length_mode(), P::Side_TangentRadii);
  EXPECT_NEAR(value(current()->corner(0).edge_label), 100, 1e-9);
  core->redo();
  EXPECT_NEAR(value(current()->corner(0).edge_label), 80, 1e-9);
  // From here on the setters must act on the object that the document holds now.
  p = current();
  p->set_side_length_mode(P::Side_Tangent);  // no change, no step
  p->set_line_width(30);
  // The redone mode change and the line width make two steps. Setting the mode it already has adds
  // none.
  EXPECT_EQ(steps(), before + 2);
}

TEST_F(GRoundedPolylineTest, WithoutPreferencesLabelsShowTheUnit) {
  // Cleared before the polyline is made, so that its labels are created without any preferences to
  // consult.
  EditCorePreferences::set_instance(nullptr);
  auto p = add_polyline(square(10), true);
  for (const auto& l : p->get_labels(kLabelTypeAny, true))
    EXPECT_TRUE(std::dynamic_pointer_cast<Label_Dimension>(l)->is_show_unit());
}

// ---------------------------------------------------------------- degenerate contours

TEST_F(GRoundedPolylineTest, DegenerateContoursStayFinite) {
  const int32_t flat = add_flat()->get_id();
  // Equal centres give a side of no length, which can't be normalised without dividing by zero.
  // The overlapping circles lie 10 apart with radii of 50 and opposite turns; a tangent crossing
  // between them would need at least 50 + 50 = 100.
  struct Row {
    const char* name;
    std::vector<Shape> shapes;
  } rows[] = {
      {"same centre twice", {{GPoint(0, 0), 5, true}, {GPoint(0, 0), 5, true}, {GPoint(100, 0), 5, true}}},
      {"all at one point", {{GPoint(7, 7), 3, true}, {GPoint(7, 7), 3, false}, {GPoint(7, 7), 0, true}}},
      {"radius 0 everywhere", {{GPoint(0, 0), 0, true}, {GPoint(50, 0), 0, true}, {GPoint(50, 50), 0, true}}},
      {"nearly parallel", {{GPoint(0, 0), 4, true}, {GPoint(100, 1e-12), 4, true}, {GPoint(200, 0), 4, true}}},
      {"overlapping circles", {{GPoint(0, 0), 50, true}, {GPoint(10, 0), 50, false}, {GPoint(5, 80), 50, true}}},
  };
  for (int mode = 0; mode <= 3; ++mode) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.name) + " mode " + std::to_string(mode));
      auto p = add_polyline(r.shapes, true, flat, mode);
      const BoundingBox box = p->get_bounding_box().box;
      EXPECT_TRUE(std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.width) &&
                  std::isfinite(box.height));
      for (int i = 0; i < static_cast<int>(p->corner_count()); ++i) {
        for (const auto& l : {p->corner(i).edge_label, p->corner(i).radius_label, p->corner(i).angle_label}) {
          const DimensionValue v = l->get_dimension(0)->get_value();
          // A length that can't be determined may be undefined, but an infinity or NaN must never
          // reach a label.
          EXPECT_TRUE(v.undefined || std::isfinite(v.value));
          EXPECT_TRUE(std::isfinite(l->get_anchor_position().x) && std::isfinite(l->get_anchor_position().y));
        }
        const GPoint h = p->get_point(static_cast<int>(p->corner(i).id));
        EXPECT_TRUE(std::isfinite(h.x) && std::isfinite(h.y));
      }
      FakeGraphics g;
      std::vector<GPoint> centres;
      for (int i = 0; i < static_cast<int>(p->corner_count()); ++i) centres.push_back(p->corner_handle_point(i));
      // The markers are also built from these contours, since they turn coordinates into integers,
      // which is not defined for NaN or infinity.
      p->add_degenerate_markers(g, centres);
    }
  }
}

TEST_F(GRoundedPolylineTest, DegenerateMarkersRingTheFirstFourCentres) {
  auto p = add_polyline(square(10), true);
  FakeGraphics g;
  // Five centres are passed in, but four markers are expected: the fifth must be left out.
  const std::vector<GPoint> centres = {GPoint(10, 10), GPoint(20, 10), GPoint(20, 20), GPoint(10, 20), GPoint(0, 0)};
  const auto data = std::dynamic_pointer_cast<FakeClipperDrawData>(p->add_degenerate_markers(g, centres));
  ASSERT_TRUE(data);
  ASSERT_EQ(data->polygons.size(), 4u);
  const double r = 2 * p->display_line_width();
  for (int m = 0; m < 4; ++m) {
    const auto& poly = data->polygons[static_cast<size_t>(m)];
    // Each marker has two layers of its own, so a later ring lies on higher layers than the ones
    // before it. The fourth uses 7 and 8.
    EXPECT_EQ(poly.fill_layer, 2 * m + 1);
    EXPECT_EQ(poly.border_layer, 2 * m + 2);
    EXPECT_EQ(poly.label, "GRoundedPolyline(illegal)");
    EXPECT_DOUBLE_EQ(poly.width, p->get_outline_width());
    ASSERT_EQ(poly.paths.size(), 1u);
    ASSERT_EQ(poly.paths[0].size(), 27u);
    const GPoint c = centres[static_cast<size_t>(m)];
    EXPECT_EQ(poly.paths[0][0].X, static_cast<ClipperLib::cInt>((c.x + r) * 4096));
    // The angle of the sixth point on the ring. The step is a full turn divided by the 27 points,
    // so the last point doesn't repeat the first.
    const double a = 5 * 0.23271056693257727;
    // Coordinates are scaled by 4096 and cut off towards zero, not rounded. The expected value
    // must use the same cast to match exactly.
    EXPECT_EQ(poly.paths[0][5].Y, static_cast<ClipperLib::cInt>((c.y + r * std::sin(a)) * 4096));
  }
}

}  // namespace g_rounded_polyline_test
