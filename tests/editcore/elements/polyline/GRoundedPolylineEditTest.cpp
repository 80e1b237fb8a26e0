// The rounded polyline's editing operations: moving and turning, corner
// drags, offsets, cutting open, removing and adding corners, the rectangle
// and bar layouts, the settings, and the undo step each records.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "PolylineFixture.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/undo/UndoHistory.h"

namespace g_rounded_polyline_edit_test {

using P = GRoundedPolyline;

class PolylineEdit : public PolylineFixture {
 public:
  // Whether the step recorded last has this name and key and merges: a
  // changed step of that name and key then joins it instead of adding one.
  bool merges_with_last(const char* name, const void* key) {
    // The probe itself changes the history: when it does not join the last step, it stays behind
    // as one of its own. Step counts must therefore be compared before this is called.
    UndoHistory& h = core->get_undo_history();
    const int32_t before = h.snapshot_count();
    {
      // The step ends when op leaves the block, so the count below is read after the step has been
      // recorded or merged.
      UndoOp op = h.begin_step(true, name, key);
      op.set_changed(true);
    }
    return h.snapshot_count() == before;
  }
  std::shared_ptr<P> current(const std::shared_ptr<P>& p) {
    // An undo may put another object in an element's place, so the polyline is looked up again by
    // its id. The result is null when no rounded polyline has that id any more.
    return std::dynamic_pointer_cast<P>(core->get_element_by_id(p->get_id()));
  }
  static std::vector<Shape> sharp_square() {
    // With y pointing down, this order runs clockwise on the screen, so the corners turn right. A
    // radius of 0 makes the centre the corner itself.
    return {{GPoint(0, 0), 0, true}, {GPoint(100, 0), 0, true}, {GPoint(100, 100), 0, true}, {GPoint(0, 100), 0, true}};
  }
};

void expect_near(const GPoint& a, const GPoint& b, double eps = 1e-9) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

// ---------------------------------------------------------------- moving and turning

TEST_F(PolylineEdit, MovingTheWholeElementKeepsRadiiTurnsAndValues) {
  auto p = add_polyline(square(10), true, add_flat()->get_id());
  p->toggle_corner_orientation(p->corner(1).id);
  std::vector<GPoint> handles;
  std::vector<double> values;
  for (int i = 0; i < 4; ++i) {
    handles.push_back(p->corner_handle_point(i));
    // The comparing loop below repeats the order edge, radius, angle while k walks through values;
    // changing one list without the other would compare unlike labels.
    for (const auto& l : {p->corner(i).edge_label, p->corner(i).radius_label, p->corner(i).angle_label})
      values.push_back(value(l));
  }
  const GPoint c = p->get_point(static_cast<int>(p->get_move_point_id()));
  p->set_point(static_cast<int>(p->get_move_point_id()), c + GVector(30, -14));
  size_t k = 0;
  for (int i = 0; i < 4; ++i) {
    expect_near(p->corner_handle_point(i), handles[static_cast<size_t>(i)] + GVector(30, -14));
    EXPECT_EQ(p->corner(i).right_turn, i != 1);
    EXPECT_EQ(p->corner(i).radius, 10);
    for (const auto& l : {p->corner(i).edge_label, p->corner(i).radius_label, p->corner(i).angle_label})
      EXPECT_NEAR(value(l), values[k++], 1e-9);
  }
}

TEST_F(PolylineEdit, TheRotateHandleTurnsAboutTheBoxCentre) {
  auto p = add_polyline(sharp_square(), true);
  const GPoint c = p->get_point(static_cast<int>(p->get_move_point_id()));
  ASSERT_EQ(c, GPoint(50, 50));
  // From angle 0 to a quarter turn (image y points down).
  p->set_point(static_cast<int>(p->get_rotate_point_id()), c + GVector(0, 40));
  EXPECT_NEAR(p->get_rotation_angle(), M_PI / 2, 1e-12);
  // A quarter turn takes an offset (x, y) from the centre to (-y, x). Corner 0 lies at (-50, -50)
  // from (50, 50), goes to (50, -50) and so ends at (100, 0), where corner 1 was. The handle's
  // distance of 40 does not scale the square.
  expect_near(p->corner(0).center, GPoint(100, 0));
  expect_near(p->corner(1).center, GPoint(100, 100));
  // The box stays while the turn lasts, so that the pivot holds still.
  EXPECT_EQ(p->get_point(static_cast<int>(p->get_move_point_id())), c);
}

TEST_F(PolylineEdit, DraggingACornerAcrossItsNeighboursFlipsItsTurn) {
  auto p = add_polyline({{GPoint(0, 0), 0, true}, {GPoint(100, 50), 10, false}, {GPoint(200, 0), 0, true}}, false);
  const uint32_t id = p->corner(1).id;
  struct Row {
    GPoint to;
    bool right_turn;
  } rows[] = {{GPoint(100, -50), true}, {GPoint(120, 80), false}, {GPoint(90, -10), true}};
  // The centre is put along the bisector of the directions to the
  // neighbours' centres, so the arc midpoint lands near the point, on it
  // when the neighbours lie symmetric.
  for (const Row& r : rows) {
    // The rows work on one polyline in turn, so a row starts from the turn the row before left
    // behind. On the way from (0, 0) to (200, 0), a point above the line between them (negative y)
    // makes a right turn and a point below it a left turn. The start is below, and the rows cross
    // the line three times.
    p->drag_corner_to(id, r.to);
    EXPECT_EQ(p->corner(1).right_turn, r.right_turn) << r.to.x << "," << r.to.y;
    EXPECT_EQ(p->corner(1).radius, 10);
    expect_near(p->get_point(static_cast<int>(id)), r.to, r.to.x == 100 ? 1e-9 : 0.05);
  }
}

TEST_F(PolylineEdit, UnknownCornerNumbersChangeNothingAndRecordNothing) {
  auto p = add_polyline(square(10), true);
  const nlohmann::json before = write_json(*p);
  const int n = steps();
  p->drag_corner_to(999, GPoint(5, 5));
  p->toggle_corner_orientation(999);
  p->remove_corner(999);
  p->open_contour(999);
  uint32_t id = 0;
  EXPECT_EQ(p->add_corner(999, GPoint(5, 5), id), nullptr);
  p->set_point(999, GPoint(5, 5));
  EXPECT_EQ(write_json(*p), before);
  EXPECT_EQ(steps(), n);
}

// ---------------------------------------------------------------- offsets

TEST_F(PolylineEdit, ExpandingASharpSquareMovesEveryCornerOutAndBack) {
  auto p = add_polyline(sharp_square(), true);
  const int n = steps();
  p->expand(5);
  // The sides move 5 outwards along their normals, so a corner between two of them moves by 5 in x
  // and by 5 in y: (0, 0) goes to (-5, -5). Offsetting by -5 shifts the same sides back.
  const GPoint out[] = {GPoint(-5, -5), GPoint(105, -5), GPoint(105, 105), GPoint(-5, 105)};
  for (int i = 0; i < 4; ++i) expect_near(p->corner(i).center, out[i]);
  p->expand(-5);
  for (int i = 0; i < 4; ++i) expect_near(p->corner(i).center, sharp_square()[static_cast<size_t>(i)].center);
  EXPECT_EQ(steps(), n + 2);  // "expand" never merges
}

TEST_F(PolylineEdit, ExpandingChangesRadiiByTheirTurn) {
  // Offsetting a rounded corner leaves its centre in place and changes the radius: 10 + 5 = 15
  // outwards, 10 - 4 = 6 inwards, both about (10, 10). With 2 - 5 the radius would be negative, so
  // the corner becomes sharp, and its centre moves to where the two sides, shifted in by 5, meet:
  // (5, 5).
  struct Row {
    const char* name;
    double radius;
    double by;
    double radius_after;
    GPoint corner0;  // the first corner's centre after
  } rows[] = {
      {"grown", 10, 5, 15, GPoint(10, 10)},
      {"shrunk", 10, -4, 6, GPoint(10, 10)},
      {"shrunk past sharp: at the shifted sides' meeting", 2, -5, 0, GPoint(5, 5)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto p = add_polyline(square(r.radius), true);
    p->expand(r.by);
    EXPECT_NEAR(p->corner(0).radius, r.radius_after, 1e-9);
    expect_near(p->corner(0).center, r.corner0);
  }
  // A contour turning the other way grows the other way.
  std::vector<Shape> reversed = square(10);
  std::reverse(reversed.begin(), reversed.end());
  // Walked backwards, the square's right turns are left turns, so the flags are changed along with
  // the order; reversing alone would describe arcs that bend the wrong way.
  for (Shape& s : reversed) s.right_turn = false;
  auto p = add_polyline(reversed, true);
  p->expand(5);
  EXPECT_NEAR(p->corner(0).radius, 15, 1e-9);
}

TEST_F(PolylineEdit, ExpandingByNothingRecordsNothing) {
  auto p = add_polyline(square(10), true);
  const int n = steps();
  p->expand(0);
  EXPECT_EQ(steps(), n);
}

// ---------------------------------------------------------------- cutting, removing, adding

TEST_F(PolylineEdit, OpeningCutsTheSideThatStartsAtTheCorner) {
  auto p = add_polyline(square(10), true);
  // Ids and arc ends are taken before the cut, which renumbers the corners and moves the new ends.
  const uint32_t ids[] = {p->corner(0).id, p->corner(1).id, p->corner(2).id, p->corner(3).id};
  const GPoint departure2 = p->corner(2).departure_point, arrival1 = p->corner(1).arrival_point;
  p->open_contour(ids[1]);
  ASSERT_EQ(p->corner_count(), 4u);
  EXPECT_FALSE(p->is_closed());
  // The side from corner 1 to corner 2 is cut, so the contour now starts at the old corner 2 and
  // runs 2, 3, 0, 1. The ids stay with their corners while the indices change.
  const uint32_t order[] = {ids[2], ids[3], ids[0], ids[1]};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p->corner(i).id, order[i]);
  // An end joins a single side and has no bend to round, so its radius becomes 0. Its centre moves
  // to where its arc met the side that remains: for old corner 2 the departure towards 3, for old
  // corner 1 the arrival from 0.
  EXPECT_EQ(p->corner(0).radius, 0);
  EXPECT_EQ(p->corner(3).radius, 0);
  expect_near(p->corner(0).center, departure2);
  expect_near(p->corner(3).center, arrival1);
  // The ends' neighbouring sides keep their places.
  expect_near(p->corner(0).departure_point, departure2);
  expect_near(p->corner(3).arrival_point, arrival1);
  EXPECT_TRUE(merges_with_last("open-contour", p.get()));
}

TEST_F(PolylineEdit, RemovingCorners) {
  struct Row {
    const char* name;
    bool closed;
    int removed;
    size_t left;
  } rows[] = {{"the last of an open contour", false, 3, 3},
              {"the first of an open contour", false, 0, 3},
              {"an inner one", false, 1, 3},
              {"one of a closed contour", true, 0, 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto p = add_polyline(square(10), r.closed);
    const GPoint arrival2 = p->corner(2).arrival_point, departure1 = p->corner(1).departure_point;
    const uint32_t gone = p->corner(r.removed).id;
    const int n = steps();
    p->remove_corner(gone);
    EXPECT_EQ(steps(), n + 1);
    ASSERT_EQ(p->corner_count(), r.left);
    EXPECT_EQ(p->corner_index(gone), -1);
    // When the last corner goes, the one before it becomes the end. It is made sharp and put where
    // its arc began, so the side leading to it keeps its length.
    if (!r.closed && r.removed == 3) {
      EXPECT_EQ(p->corner(2).radius, 0);
      expect_near(p->corner(2).center, arrival2);
    }
    // At the front it is the mirror image: the old corner 1 becomes the start, at the point where
    // its arc ended. Removing an inner corner or one of a closed contour makes no new end, so
    // neither check applies there.
    if (!r.closed && r.removed == 0) {
      EXPECT_EQ(p->corner(0).radius, 0);
      expect_near(p->corner(0).center, departure1);
    }
  }
}

TEST_F(PolylineEdit, RemovingIsRefusedBelowThreeCorners) {
  // Removing one of two corners would leave a single point, so the call is refused and records
  // nothing. Three corners are still enough to remove one from.
  auto p = add_polyline({{GPoint(0, 0), 0, true}, {GPoint(100, 0), 0, true}}, false);
  const int n = steps();
  p->remove_corner(p->corner(0).id);
  EXPECT_EQ(p->corner_count(), 2u);
  EXPECT_EQ(steps(), n);
}

TEST_F(PolylineEdit, AddedCornersTakeTheirRadiusFromTheirNeighboursOrTheBar) {
  // Between two rounded corners the new radius is their mean: (10 + 20) / 2 = 15. The sharp end of
  // an open contour is not counted, so the other neighbour gives 20. A bar uses its diameters:
  // half the pin, 60, plus half the bar, 12, makes 72. No bar diameter is set here, so the 24 is
  // the one a bar starts with.
  struct Row {
    const char* name;
    std::vector<Shape> shapes;
    bool closed;
    bool rebar;
    int after;  // index of the corner the new one follows
    double radius;
  } rows[] = {
      {"closed, between 10 and 20",
       {{GPoint(0, 0), 10, true}, {GPoint(200, 0), 20, true}, {GPoint(200, 200), 10, true}},
       true, false, 0, 15},
      {"open, after the first corner",
       {{GPoint(0, 0), 0, true}, {GPoint(200, 0), 20, true}, {GPoint(200, 200), 0, true}},
       false, false, 0, 20},
      {"open, before the last corner",
       {{GPoint(0, 0), 0, true}, {GPoint(200, 0), 20, true}, {GPoint(200, 200), 0, true}},
       false, false, 1, 20},
      {"a bar: from its diameters", {{GPoint(0, 0), 0, true}, {GPoint(200, 0), 0, true}}, false, true, 0, 72},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto p = add_polyline(r.shapes, r.closed);
    if (r.rebar) {
      p->set_subclass(P::SubClass_Rebar);
      MetaProperty pin;
      pin.set_id("bending-pin-diameter");
      pin.set_double(120);
      p->set_property(pin);
    }
    // next_id names the corner that the new one is put behind, which is why the new index must be
    // r.after + 1.
    const uint32_t next_id = p->corner(r.after).id;
    uint32_t id = 0;
    const auto drag = p->add_corner(next_id, GPoint(100, -1), id);
    ASSERT_NE(drag, nullptr);
    ASSERT_EQ(p->corner_count(), r.shapes.size() + 1);
    const int i = p->corner_index(id);
    EXPECT_EQ(i, r.after + 1);
    // The interaction handed back is the new corner's own, so a caller can go on dragging the
    // corner it has just added.
    EXPECT_EQ(drag, p->corner(i).move_interaction);
    EXPECT_NEAR(p->corner(i).radius, r.radius, 1e-9);
    EXPECT_TRUE(p->corner(i).right_turn);
  }
}

// ---------------------------------------------------------------- layouts

TEST_F(PolylineEdit, RectangleLayouts) {
  auto p = std::make_shared<P>();
  core->add_element(p);
  // With both points equal, the four corners lie on top of each other but already exist and have
  // ids. The id returned is that of corner 2, the one placed at the second point, so it is the
  // corner that follows when that point moves.
  const uint32_t id = p->make_rectangle(GPoint(10, 20), GPoint(10, 20));
  ASSERT_EQ(p->corner_count(), 4u);
  EXPECT_EQ(id, p->corner(2).id);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p->corner(i).center, GPoint(10, 20));
  p->make_rectangle(GPoint(10, 20), GPoint(110, 70));
  const GPoint c[] = {GPoint(10, 20), GPoint(110, 20), GPoint(110, 70), GPoint(10, 70)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p->corner(i).center, c[i]);
    EXPECT_EQ(p->corner(i).radius, 0);
    EXPECT_TRUE(p->corner(i).right_turn);
  }
  EXPECT_EQ(p->corner(2).id, id);  // the same corners are laid out again
}

TEST_F(PolylineEdit, BarLayouts) {
  // An entry holds the turn before a leg (for the first leg its direction) and the leg's length,
  // measured to the outside of the bend; a negative angle turns right. Pin 120 and bar 24 give an
  // outer radius of 60 + 24 = 84 and an axis radius of 60 + 12 = 72. A bend by angle a takes
  // 84·tan(a/2) from both legs: 84 at 90 degrees, leaving 416 of 500 and 216 of 300, and about
  // 34.8 at 45 degrees, leaving about 465.2 and 265.2.
  struct Row {
    const char* name;
    std::vector<std::pair<double, double>> entries;
    // The unshifted bar starts at (0, 0) along x. The right bend's centre lies 72 below the end of
    // the first straight part, at (416, 72); the second leg then runs down at x = 416 + 72 = 488
    // to y = 72 + 216 = 288. An empty list leaves the centres unchecked.
    std::vector<GPoint> centers;  // before the move onto the touch point
    std::vector<double> straight;  // lengths of the straight parts
  } rows[] = {
      {"the tool's bar", {{0, 1000}}, {GPoint(0, 0), GPoint(1000, 0)}, {1000}},
      {"a right bend: 84 taken from each leg",
       {{0, 500}, {-90, 300}},
       {GPoint(0, 0), GPoint(416, 72), GPoint(488, 288)},
       {416, 216}},
      {"a left bend of 45 degrees",
       {{0, 500}, {45, 300}},
       {},
       {500 - 84 * std::tan(M_PI / 8), 300 - 84 * std::tan(M_PI / 8)}},
      {"zero lengths are dropped", {{0, 0}, {0, 1000}, {30, 0}}, {GPoint(0, 0), GPoint(1000, 0)}, {1000}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto p = std::make_shared<P>();
    core->add_element(p);
    p->set_subclass(P::SubClass_Rebar);
    RebarGeometry g;
    g.entries = r.entries;
    g.bar_diameter = 24;
    g.bending_pin_diameter = 120;
    ASSERT_TRUE(p->set_rebar_geometry(g, GPoint(300, 200), true));
    EXPECT_FALSE(p->is_closed());
    EXPECT_EQ(p->get_side_length_mode(), P::Side_Rebar);
    EXPECT_EQ(p->get_property("bar-diameter").get_double_or(0), 24);
    EXPECT_EQ(p->get_property("bending-pin-diameter").get_double_or(0), 120);
    expect_near(p->get_centroid(), GPoint(300, 200));
    const size_t n = p->corner_count();
    ASSERT_EQ(n, r.straight.size() + 1);
    if (!r.centers.empty()) {
      // The layout is moved as a whole until its centroid lies on (300, 200). Taking the shift
      // from the first corner lets the other centres be compared without working out where the
      // centroid was.
      const GVector shift = p->corner(0).center - r.centers[0];
      for (size_t i = 0; i < n; ++i) expect_near(p->corner(static_cast<int>(i)).center, r.centers[i] + shift);
    }
    for (size_t i = 0; i + 1 < n; ++i)
      EXPECT_NEAR(point_distance(p->corner(static_cast<int>(i)).departure_point,
                                 p->corner(static_cast<int>(i + 1)).arrival_point),
                  r.straight[i], 1e-9);
    for (size_t i = 1; i + 1 < n; ++i) EXPECT_NEAR(p->corner(static_cast<int>(i)).radius, 72, 1e-12);
    EXPECT_EQ(p->corner(0).radius, 0);
    EXPECT_EQ(p->corner(static_cast<int>(n - 1)).radius, 0);
  }
}

TEST_F(PolylineEdit, ABarLaidOutWithoutThePointKeepsItsFirstCorner) {
  auto p = add_polyline({{GPoint(40, 60), 0, true}, {GPoint(100, 0), 0, true}}, false);
  RebarGeometry g;
  g.entries = {{90, 200}};
  g.bar_diameter = 10;
  // With false the given point is not used, and the bar stays anchored at the first corner it had.
  // The leg of 200 runs upwards from there, so y becomes 60 - 200 = -140.
  ASSERT_TRUE(p->set_rebar_geometry(g, GPoint(0, 0), false));
  expect_near(p->corner(0).center, GPoint(40, 60));
  expect_near(p->corner(1).center, GPoint(40, -140));  // 90 degrees: up on the screen
}

// A bar of one corner, or of corners that are no numbers, could not be read back.
TEST_F(PolylineEdit, BarGeometriesThatLeaveNoBarAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* name;
    std::vector<std::pair<double, double>> entries;
    double bar;
  } rows[] = {{"no entries", {}, 24},
              {"only zero lengths", {{0, 0}, {90, 0}}, 24},
              {"a length that is no number", {{0, nan}}, 24},
              {"an angle that is no number", {{nan, 100}}, 24},
              {"a bar diameter that is no number", {{0, 100}}, nan}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The start is a closed square, so a call that failed halfway, with the contour already opened
    // or its corners replaced, would show in the JSON.
    auto p = add_polyline(square(10), true);
    const nlohmann::json before = write_json(*p);
    const int n = steps();
    RebarGeometry g;
    g.entries = r.entries;
    g.bar_diameter = r.bar;
    EXPECT_FALSE(p->set_rebar_geometry(g, GPoint(0, 0), true));
    EXPECT_EQ(write_json(*p), before);
    EXPECT_EQ(steps(), n);
  }
}

// ---------------------------------------------------------------- settings

TEST_F(PolylineEdit, FontMagnificationReachesEveryLabel) {
  auto p = add_polyline(square(10), true);
  const int n = steps();
  EXPECT_TRUE(p->set_font_magnification(2));
  EXPECT_EQ(steps(), n + 1);
  for (const auto& l : p->get_labels(kLabelTypeAny, true)) EXPECT_EQ(l->get_font_magnification(), 2);
  EXPECT_EQ(p->get_font_magnification(), 2);
  EXPECT_FALSE(p->set_font_magnification(2));
  EXPECT_EQ(steps(), n + 1);
}

TEST_F(PolylineEdit, EdgeLengthsShownAndHidden) {
  auto p = add_polyline(square(10), true);
  const int n = steps();
  p->show_edge_lengths(false);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(p->corner(i).edge_label->is_hidden());
  EXPECT_FALSE(p->edge_labels_shown());
  p->show_edge_lengths(false);  // nothing to hide: no step
  EXPECT_EQ(steps(), n + 1);
  p->show_edge_lengths(true);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(p->corner(i).edge_label->is_hidden());
  EXPECT_EQ(steps(), n + 1);  // merged with the hiding
}

TEST_F(PolylineEdit, LabelPositionsReachEveryCorner) {
  auto p = add_polyline(square(10), true);
  p->set_radius_label(P::Corner_None);
  p->set_angle_label(P::Corner_Inside);
  p->set_edge_label(P::Edge_None);
  EXPECT_EQ(p->get_radius_label_position(), P::Corner_None);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p->corner(i).radius_label_position, P::Corner_None);
    EXPECT_EQ(p->corner(i).angle_label_position, P::Corner_Inside);
    // Corner_None and Edge_None do more than store a position: the labels themselves are hidden.
    EXPECT_TRUE(p->corner(i).radius_label->is_hidden());
    EXPECT_TRUE(p->corner(i).edge_label->is_hidden());
  }
  EXPECT_EQ(p->common_angle_label_position(), P::Corner_Inside);
}

TEST_F(PolylineEdit, FontGettersWithoutCornersAnswerThePrototypes) {
  auto p = std::make_shared<P>();
  core->add_element(p);
  p->get_side_label_prototype()->set_font_magnification(3);
  EXPECT_EQ(p->get_font_magnification(), 3);
  EXPECT_EQ(p->get_font_base_size(), p->get_side_label_prototype()->get_font_base_size());
}

// Each operation opens its step with its own name, merging and key, and
// records it only when something changed.
TEST_F(PolylineEdit, EveryOperationIsOneStepWhenItChanges) {
  // A setter given a fixed value changes nothing the second time, so its repeat_changes is false,
  // while a toggle, an offset or a removal acts again. The lambdas look up corner 0 when they are
  // called, so a second removal takes the corner that is first by then.
  struct Row {
    const char* step;  // nullptr: a step that does not merge
    std::function<void(P&)> change;
    bool repeat_changes;  // the same call again changes something again
  } rows[] = {
      {"set-closed", [](P& p) { p.set_closed(!p.is_closed()); }, true},
      {"toggle-corner-orientation", [](P& p) { p.toggle_corner_orientation(p.corner(0).id); }, true},
      {"rounded-polyline:side-length-mode", [](P& p) { p.set_side_length_mode(P::Side_Miter); }, false},
      {"rectangle:show-edge-lengths", [](P& p) { p.show_edge_lengths(false); }, false},
      {"open-contour", [](P& p) { p.open_contour(p.corner(0).id); }, true},
      {"rounded-polyline:color", [](P& p) { p.set_color(ElementColor::from_index(5)); }, false},
      {"rounded-polyline:line-width", [](P& p) { p.set_line_width(7); }, false},
      {"rounded-polyline:line-width-magnification", [](P& p) { p.set_line_width_magnification(3); }, false},
      {"rounded-polyline:font-size", [](P& p) { p.set_font_base_size(40); }, false},
      {"rounded-polyline:font-size-magnification", [](P& p) { p.set_font_magnification(1.5); }, false},
      {"rounded-polyline:opacity", [](P& p) { p.set_opacity(128); }, false},
      {"rounded-polyline:edge-label", [](P& p) { p.set_edge_label(P::Edge_None); }, false},
      {"rounded-polyline:radius-label", [](P& p) { p.set_radius_label(P::Corner_OutsideAlong); }, false},
      {"rounded-polyline:angle-label", [](P& p) { p.set_angle_label(P::Corner_None); }, false},
      {"rounded-polyline:set-rebar-geometry",
       [](P& p) {
         RebarGeometry g;
         g.entries = {{0, 100}};
         g.bar_diameter = 12;
         p.set_rebar_geometry(g, GPoint(0, 0), true);
       },
       true},
      {nullptr, [](P& p) { p.expand(3); }, true},
      {nullptr, [](P& p) { p.remove_corner(p.corner(0).id); }, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.step ? r.step : "not merging");
    auto p = add_polyline(square(10), true);
    const int n = steps();
    r.change(*p);
    EXPECT_EQ(steps(), n + 1);
    if (r.step) {
      // The probe comes after the count, since it may add a step. Rows without a name are checked
      // by a second call instead, which must give a second step where a merging one would have
      // joined the first.
      EXPECT_TRUE(merges_with_last(r.step, p.get()));
      continue;
    }
    r.change(*p);
    EXPECT_EQ(steps(), n + 2);
  }
  for (const Row& r : rows) {
    // The rows without a step name have repeat_changes set and so are left out here. That must
    // stay so, because the next line appends r.step to a string, which a null pointer does not
    // allow.
    if (r.repeat_changes) continue;
    SCOPED_TRACE(std::string("again: ") + r.step);
    auto p = add_polyline(square(10), true);
    r.change(*p);
    const int n = steps();
    r.change(*p);
    EXPECT_EQ(steps(), n);
  }
}

TEST_F(PolylineEdit, OperationsAreUndone) {
  auto p = add_polyline(square(10), true);
  const nlohmann::json before = write_json(*p);
  p->expand(4);
  p = current(p);
  p->open_contour(p->corner(2).id);
  // Expanding does not merge and opening has a step name of its own, so the two changes are two
  // steps and it takes two undos to get back to the start.
  core->undo();
  core->undo();
  EXPECT_EQ(write_json(*current(p)), before);
}

// ---------------------------------------------------------------- duplicates

TEST_F(PolylineEdit, TheDuplicateOfAnAttachedPolylineLiesAtTheDuplicateOffset) {
  auto p = add_polyline(square(10), true, add_flat()->get_id());
  p->toggle_corner_orientation(p->corner(3).id);
  core->activateGElement(p->get_id());
  const int n = steps();
  core->duplicate_active_element();
  auto copy = std::dynamic_pointer_cast<P>(core->get_active_element());
  ASSERT_TRUE(copy);
  ASSERT_NE(copy, p);
  ASSERT_EQ(copy->get_reference_id(), p->get_reference_id());
  // The offset is 10 mm on the display, converted to the units of the points. With y pointing
  // down, (d, -d) places the copy to the right and above. Handle points are compared because both
  // polylines hang on the same reference, and the shift is meant in the image.
  const double d = graphics->convertLength_DisplayMMToNorm(10);
  for (int i = 0; i < 4; ++i) {
    expect_near(copy->corner_handle_point(i), p->corner_handle_point(i) + GVector(d, -d));
    EXPECT_EQ(copy->corner(i).radius, p->corner(i).radius);
    EXPECT_EQ(copy->corner(i).right_turn, p->corner(i).right_turn);
    EXPECT_NEAR(value(copy->corner(i).edge_label), value(p->corner(i).edge_label), 1e-9);
    EXPECT_NEAR(value(copy->corner(i).radius_label), value(p->corner(i).radius_label), 1e-9);
    EXPECT_NEAR(value(copy->corner(i).angle_label), value(p->corner(i).angle_label), 1e-9);
  }
  EXPECT_EQ(steps(), n + 1);
  const int32_t copy_id = copy->get_id();
  core->undo();
  EXPECT_EQ(core->get_element_by_id(copy_id), nullptr);
}

}  // namespace g_rounded_polyline_edit_test
