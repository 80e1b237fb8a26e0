// The area: point ids, the border's centre and crossing, measurement through
// references and by typed edges, label placement, point queries with ids no
// point has, and the touch distance.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editcore/element/ElementClassTable.h"
#include "editcore/elements/area/AreaEditMode.h"
#include "editcore/elements/area/AreaFixture.h"
#include "editcore/geometry/Polygon.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/prefs/CorePrefs_DrawingTools.h"
#include "editcore/prefs/EditCorePreferences.h"
#include "editcore/style/FillColorMode.h"
#include "editcore/units/Dimension.h"

namespace g_area_test {

using GAreaTest = AreaFixture;

// Compares unequal even to itself, so the tests detect it with std::isnan instead of EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An area with no points must answer queries without failing: no bounding box, a centre that is
// not a number, and the largest double as touch distance, so that any real distance is nearer.
TEST_F(GAreaTest, ANewArea) {
  auto a = std::make_shared<GArea>();
  EXPECT_EQ(a->get_class_name(), "area");
  EXPECT_EQ(a->get_kind_code(), 2);
  EXPECT_EQ(a->get_category(), 1);
  EXPECT_FALSE(a->get_bounding_box().present);
  EXPECT_EQ(a->get_activation_distance(2, GPoint(0, 0)).distance, std::numeric_limits<double>::max());
  const GPoint c = a->compute_center();
  EXPECT_TRUE(std::isnan(c.x) && std::isnan(c.y));
  EXPECT_NE(std::dynamic_pointer_cast<GArea>(ElementClassTable::create("area")), nullptr);
  // The prefixes come from the drawing-tools group.
  const CorePrefs_DrawingTools& prefs = EditCorePreferences::drawing_tools_prefs();
  EXPECT_EQ(a->get_area_label()->get_prefix_text(), prefs.get_prefix_text(PrefixText_GeneralArea));
  EXPECT_EQ(a->get_perimeter_label()->get_prefix_text(), prefs.get_prefix_text(PrefixText_GeneralPerimeter));
  // Guards the two comparisons above, which would also hold if the preferences and the labels were
  // both empty.
  EXPECT_FALSE(prefs.get_prefix_text(PrefixText_GeneralArea).empty());
  // Without a reference and without points the perimeter is not touched.
  core->add_element(a);
  // Summing no edges would give a perimeter of 0; it has to stay undefined instead.
  a->update_measurements();
  EXPECT_TRUE(a->get_dimension(-1)->get_value().undefined);
}

// Each edge label's index (its id) is its point's id; the area label's is 0,
// the perimeter label's -1.
TEST_F(GAreaTest, PointIdsAreNeverReused) {
  // Lists the area label, the perimeter label and then the edges in border order, so one
  // comparison covers both the indices and their sequence.
  const auto label_indices = [](const GArea& a) {
    std::vector<int> out{a.get_area_label()->get_id(), a.get_perimeter_label()->get_id()};
    for (const auto& p : a.get_ctrl_points()) out.push_back(p.edge_label->get_id());
    return out;
  };
  auto a = add_area({GPoint(0, 0), GPoint(100, 0), GPoint(100, 100), GPoint(0, 100)});
  EXPECT_EQ(ids(*a), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(label_indices(*a), (std::vector<int>{0, -1, 1, 2, 3, 4}));
  EXPECT_TRUE(a->remove_point(2));
  // The freed id 2 is not handed out again: the point inserted behind point 1 gets 5. Code that
  // still holds the id of a removed point thus cannot reach a different point by it.
  EXPECT_EQ(a->insert_point(1, GPoint(50, -10)), 5);
  EXPECT_EQ(ids(*a), (std::vector<int>{1, 5, 3, 4}));
  EXPECT_EQ(label_indices(*a), (std::vector<int>{0, -1, 1, 5, 3, 4}));
  // A new border replaces the points but the counting goes on, so the ids start at 6 and not at 1.
  a->set_border_points({GPoint(0, 0), GPoint(1, 0), GPoint(0, 1)});
  EXPECT_EQ(ids(*a), (std::vector<int>{6, 7, 8}));
  EXPECT_EQ(label_indices(*a), (std::vector<int>{0, -1, 6, 7, 8}));
  // Removal stops at three points.
  EXPECT_FALSE(a->remove_point(7));
  EXPECT_EQ(a->get_num_points(), 3);
  // The neighbours wrap round the closed border: 8 comes before 6, and 6 follows 8.
  EXPECT_EQ(a->previous_point_id(6), 8);
  EXPECT_EQ(a->next_point_id(8), 6);
  // A flat list of id pairs, one for each edge: 6 to 7, 7 to 8 and the closing edge from 8 to 6.
  EXPECT_EQ(a->get_insert_edges(), (std::vector<int>{6, 7, 7, 8, 8, 6}));
}

// A centre weighted by area needs a division by the signed area, which is 0 for the collinear
// border and also for this bow tie, whose two halves cancel. These take the mean of the points
// instead: (0 + 10 + 50) / 3 = 20 for the collinear one. Borders of one and two points must work
// as well.
TEST_F(GAreaTest, CentreAndCrossingOfBorders) {
  struct {
    const char* name;
    std::vector<GPoint> border;
    bool crossing;
    GPoint centre;
  } cases[] = {
      {"triangle", {GPoint(0, 0), GPoint(30, 0), GPoint(0, 30)}, false, GPoint(10, 10)},
      {"bow tie: the mean", {GPoint(0, 0), GPoint(100, 100), GPoint(100, 0), GPoint(0, 100)}, true, GPoint(50, 50)},
      {"collinear: the mean", {GPoint(0, 0), GPoint(10, 0), GPoint(50, 0)}, false, GPoint(20, 0)},
      {"coincident", {GPoint(7, 7), GPoint(7, 7), GPoint(7, 7)}, false, GPoint(7, 7)},
      {"one point", {GPoint(3, 4)}, false, GPoint(3, 4)},
      {"two points", {GPoint(0, 0), GPoint(10, 20)}, false, GPoint(5, 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = add_area(c.border);
    EXPECT_EQ(a->is_self_intersecting(), c.crossing);
    EXPECT_NEAR(a->get_center().x, c.centre.x, 1e-9);
    EXPECT_NEAR(a->get_center().y, c.centre.y, 1e-9);
    // For point queries -1 means the centre, while for dimensions and labels the same number means
    // the perimeter.
    EXPECT_EQ(a->get_point(-1), a->get_center());
  }
}

// The doubles are compared exactly, so the area must pass its points to the reference unchanged
// and add the edges in border order, starting from 0. Floating-point sums depend on the order of
// addition, and another one could differ in the last bit.
TEST_F(GAreaTest, ValuesComeFromTheReferenceBitForBit) {
  auto perspective = add_perspective();
  auto sheet = add_sheet();
  const std::vector<GPoint> border{GPoint(30, 20), GPoint(170, 40), GPoint(160, 140), GPoint(40, 120),
                                   GPoint(25, 70)};
  // Both pointers are cast to the shared base, because the elements of a braced list need one
  // common type.
  for (const GElement_Reference* reference :
       {static_cast<const GElement_Reference*>(perspective.get()), static_cast<const GElement_Reference*>(sheet.get())}) {
    // The id belongs to GElement, which the reference type does not lead to statically, hence the
    // dynamic cast.
    const int32_t id = dynamic_cast<const GElement*>(reference)->get_id();
    SCOPED_TRACE(id);
    auto a = add_area(border, id);
    const DimensionValue area = a->get_dimension(0)->get_value();
    EXPECT_FALSE(area.undefined);
    EXPECT_EQ(area.value, reference->measure_area(border).value);
    double sum = 0;
    const auto points = a->get_ctrl_points();
    for (size_t i = 0; i < points.size(); ++i) {
      // The remainder closes the border: for the last of the five points, (4 + 1) % 5 gives point
      // 0.
      const double l = reference->measure_length(border[i], border[(i + 1) % border.size()]).value;
      EXPECT_EQ(a->get_dimension(points[i].id)->get_value().value, l);
      sum += l;
    }
    EXPECT_EQ(a->get_dimension(-1)->get_value().value, sum);
    EXPECT_FALSE(a->get_dimension(-1)->get_value().undefined);
    // Measured values leave nothing to type, and the result is an index no label has. Without a
    // reference it is 0, as the next test shows.
    EXPECT_EQ(a->get_editable_dimension_index(), -99999);
  }
  // A reference that is not valid leaves every value undefined.
  perspective->valid = false;
  // A new area is built after the reference became invalid, so it has no earlier measurement that
  // could remain in its labels.
  auto a = add_area(border, perspective->get_id());
  EXPECT_TRUE(a->get_dimension(0)->get_value().undefined);
  EXPECT_TRUE(a->get_dimension(-1)->get_value().undefined);
  EXPECT_TRUE(a->get_dimension(a->get_ctrl_points()[0].id)->get_value().undefined);
}

// Without a reference the perimeter is derived from the typed edges, and only once the last of the
// four has a value. A partial sum would look like a finished perimeter.
TEST_F(GAreaTest, WithoutAReferenceTypedEdgesAddUpToThePerimeter) {
  auto a = add_area(square());
  const auto points = a->get_ctrl_points();
  // These numbers and their sums are exact in binary, so the totals can be compared with
  // EXPECT_EQ.
  const double typed[] = {1.5, 2.25, 3, 4};
  for (size_t i = 0; i < points.size(); ++i) {
    a->get_dimension(points[i].id)->set_value(mm(typed[i]));
    a->update_measurements();
    // The last round is left out because the perimeter becomes defined there; its value is checked
    // after the loop.
    if (i + 1 < points.size()) EXPECT_TRUE(a->get_dimension(-1)->get_value().undefined) << i;
  }
  EXPECT_EQ(a->get_dimension(-1)->get_value().value, 1.5 + 2.25 + 3 + 4);
  // One edge emptied again: the perimeter keeps its value.
  a->get_dimension(points[1].id)->set_value(DimensionValue());
  a->update_measurements();
  EXPECT_EQ(a->get_dimension(-1)->get_value().value, 10.75);
  EXPECT_EQ(a->get_editable_dimension_index(), 0);
}

// The alignment depends on the side an edge lies on, not on the direction of the border. The
// counter-clockwise top edge runs from (100, 0) to (0, 0), yet its anchor direction is (1, 0) as
// in the clockwise case; following the edge would turn the text upside down.
TEST_F(GAreaTest, EdgeLabelsSitOutsideEitherWay) {
  struct {
    const char* name;
    std::vector<GPoint> border;
    size_t top, bottom;  // indices of the points whose edges are the top and the bottom one
  } cases[] = {
      {"clockwise", square(), 0, 2},
      {"counter-clockwise", {GPoint(0, 0), GPoint(0, 100), GPoint(100, 100), GPoint(100, 0)}, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = add_area(c.border);
    const auto points = a->get_ctrl_points();
    const auto& top = points[c.top].edge_label;
    const auto& bottom = points[c.bottom].edge_label;
    EXPECT_EQ(top->get_anchor_direction(), GVector(1, 0));
    EXPECT_EQ(top->get_v_alignment(), 3);
    EXPECT_EQ(bottom->get_anchor_direction(), GVector(1, 0));
    EXPECT_EQ(bottom->get_v_alignment(), 4);
    // The anchor is the middle of the edge from (0, 0) to (100, 0).
    EXPECT_EQ(top->get_anchor_position(), GPoint(50, 0));
    EXPECT_FALSE(top->is_upright_text());
  }
}

TEST_F(GAreaTest, MovingPointsAndTheWholeArea) {
  auto a = add_area(square(), add_perspective()->get_id());
  const double before = a->get_dimension(0)->get_value().value;
  const GPoint c = a->get_center();
  // The index -1 moves the whole area so that its centre lands on the given position. Here that
  // shifts the points by 10 in x, and the first goes from (0, 0) to (10, 0).
  a->set_point(-1, GPoint(c.x + 10, c.y));
  EXPECT_EQ(a->get_points()[0], GPoint(10, 0));
  EXPECT_EQ(a->get_center(), GPoint(c.x + 10, c.y));
  // A mere shift in the image still changes the measured area, since under perspective the scale
  // varies with the position.
  EXPECT_NE(a->get_dimension(0)->get_value().value, before);
  a->set_point(1, GPoint(0, -20));
  EXPECT_EQ(a->get_points()[0], GPoint(0, -20));
  // The entry for 99 matches no point and must not keep the entry for point 2 from taking effect.
  a->set_points({{2, GPoint(120, -20)}, {99, GPoint(1, 1)}});
  EXPECT_EQ(a->get_points()[1], GPoint(120, -20));
}

// A corner move re-tests only the edges at the corner and sets only the
// values that change: the crossing flag and every text stay what an area
// built on the moved border has.
TEST_F(GAreaTest, CornerMovesGiveWhatANewAreaOnTheBorderGives) {
  const int32_t reference = add_perspective()->get_id();
  auto a = add_area({GPoint(0, 0), GPoint(100, 0), GPoint(100, 100), GPoint(50, 120), GPoint(0, 100)}, reference);
  // Read once before the moves, since moving a point keeps its id; the table names corners by
  // their place in this list, counted from 0.
  const std::vector<int> id = ids(*a);
  const struct {
    size_t corner;
    GPoint to;
  } moves[] = {
      {1, GPoint(110, -5)},    // still clear
      {3, GPoint(50, -20)},    // through the bottom edge
      {3, GPoint(50, 130)},    // clear again
      {0, GPoint(100, 50)},    // onto the right edge: touching crosses
      {0, GPoint(-5, -5)},     //
      {2, GPoint(kNaN, 40)},   // not a number
      {2, GPoint(100, 100)},   //
      {4, GPoint(0, 100)},     // where it was
  };
  // The moves build on one another, so a crossing flag left wrong by one row shows up in the rows
  // that follow. The row with a coordinate that is not a number is followed by one that puts the
  // corner back, which must bring back proper values.
  for (const auto& m : moves) {
    SCOPED_TRACE(m.corner);
    a->set_point(id[m.corner], m.to);
    // Built from the same points and reference, this area computes its state from nothing and
    // serves as the expected result.
    auto fresh = add_area(a->get_points(), reference);
    EXPECT_EQ(a->is_self_intersecting(), fresh->is_self_intersecting());
    // The full test over the border is asked as well, because the two areas could agree and both
    // be wrong.
    EXPECT_EQ(a->is_self_intersecting(), Polygon::is_self_intersecting(a->get_points()));
    const auto mine = a->get_ctrl_points(), theirs = fresh->get_ctrl_points();
    // Texts are compared rather than values, since two values that are not numbers would count as
    // different.
    for (size_t i = 0; i < mine.size(); ++i) EXPECT_EQ(mine[i].edge_label->get_text(), theirs[i].edge_label->get_text()) << i;
    EXPECT_EQ(a->get_area_label()->get_text(), fresh->get_area_label()->get_text());
    EXPECT_EQ(a->get_perimeter_label()->get_text(), fresh->get_perimeter_label()->get_text());
    // Taken out again so that the comparison areas do not pile up in the document over the rows.
    core->remove_element(fresh);
  }
}

// Queries with an unknown id answer with not-a-number, false, null or -1, and setters do nothing.
// The largest int is among the ids because computing id + 1 from it would overflow.
TEST_F(GAreaTest, IdsNoPointHas) {
  auto a = add_area({GPoint(0, 0), GPoint(10, 0), GPoint(10, 10), GPoint(5, 15), GPoint(0, 10)});
  a->set_point_drag_state(2, true);
  // Dragging point 2 marks its neighbours 1 and 3 as well, while 4 and 5 stay unmarked.
  const bool dragged[] = {true, true, true, false, false};
  for (int id = 1; id <= 5; ++id) EXPECT_EQ(a->get_point_drag_state(id), dragged[id - 1]) << id;
  // With -1 the query is about the area as a whole, and is true although points 4 and 5 are not
  // being dragged.
  EXPECT_TRUE(a->get_point_drag_state(-1));
  const std::vector<GPoint> before = a->get_points();
  // 0 and -1 are the area and perimeter labels' indices.
  for (int id : {6, -2, -99999, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(std::isnan(a->get_point(id).x) && std::isnan(a->get_point(id).y));
    EXPECT_TRUE(std::isnan(a->get_display_point(id).x));
    EXPECT_FALSE(a->get_point_drag_state(id));
    EXPECT_EQ(a->get_dimension(id), nullptr);
    EXPECT_EQ(a->get_label_dimension(id), nullptr);
    EXPECT_EQ(a->get_edge_label(id), nullptr);
    a->set_point(id, GPoint(1, 1));
    a->set_point_drag_state(id, true);
    a->set_dimension(id, std::make_shared<Dimension>(UnitClass::Length, DimensionFormat()));
    EXPECT_EQ(a->index_of_point(id), -1);
    EXPECT_EQ(a->next_point_id(id), -1);
    EXPECT_FALSE(a->remove_point(id));
    EXPECT_EQ(a->insert_point(id, GPoint(1, 1)), -1);
  }
  EXPECT_EQ(a->get_points(), before);
  // The attempt to mark the unknown id 6 must not have fallen through to the last point.
  EXPECT_FALSE(a->get_point_drag_state(5));
}

// The distance to the nearest edge is reduced by 2 and does not go below 0. From (50, 30) it is 30
// - 2 = 28, from (50, 110) it is 10 - 2 = 8, and at (50, 1) it ends at 0. Inside a filled area it
// is 0 wherever the edges are.
TEST_F(GAreaTest, TouchDistance) {
  auto a = add_area(square());
  a->set_line_width(2);
  struct {
    const char* name;
    bool fill;
    GPoint touch;
    double distance;
  } cases[] = {
      {"inside a filled area", true, GPoint(50, 50), 0},
      {"inside an unfilled area: to the nearest edge", false, GPoint(50, 30), 28},
      {"on the line", false, GPoint(50, 1), 0},
      {"outside", true, GPoint(50, 110), 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fill with alpha 0 counts as no fill, so a touch inside such an area is measured to its
    // edges.
    a->set_fill_color(FillColorMode::custom, c.fill ? ElementColor::from_argb(255, 10, 20, 30)
                                                     : ElementColor::from_argb(0, 0, 0, 0));
    EXPECT_EQ(a->get_activation_distance(2, c.touch).distance, c.distance);
  }
}

// Setting a value may make the area update and announce a change again. The upper bound of 3
// catches an update that keeps triggering itself; the lower one makes sure that listeners hear of
// the change.
TEST_F(GAreaTest, ALabelChangeSettlesInAFewPasses) {
  auto a = add_area(square());
  int passes = 0;
  const auto listener = a->change_listeners().subscribe([&] { ++passes; });
  a->get_dimension(a->get_ctrl_points()[0].id)->set_value(mm(12));
  EXPECT_GE(passes, 1);
  EXPECT_LE(passes, 3);
}

// Compares addresses, so it finds this very interaction and not another one of the same kind.
bool offers(std::vector<InteractionEntry>& entries, const Interaction* interaction) {
  for (auto& e : entries)
    if (e.get_interaction() == interaction) return true;
  return false;
}

TEST_F(GAreaTest, InteractionsOffered) {
  auto a = add_area(square());
  // Hiding and then showing the edge labels gives a known start with them visible, whatever the
  // defaults are; after that label 2 alone is hidden.
  a->set_show_edge_labels(0);
  a->set_show_edge_labels(2);
  a->get_edge_label(2)->set_hidden(true);
  struct {
    const char* name;
    bool active;
    bool locked;
  } cases[] = {{"inactive", false, false}, {"active", true, false}, {"geometry locked", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one area, so both switches are set in each, also to false; otherwise a row
    // would inherit the state of the one before.
    a->set_active(c.active);
    a->set_locks(GElement::kLockGeometry, c.locked);
    std::vector<InteractionEntry> entries;
    a->collect_interactions(entries);
    const bool editing = c.active && !c.locked;
    for (const auto& p : a->get_ctrl_points()) {
      EXPECT_EQ(offers(entries, p.drag_interaction.get()), editing) << p.id;
      // A hidden label cannot be edited, so point 2 offers no label edit, though its drag is still
      // offered.
      EXPECT_EQ(offers(entries, p.edge_label_edit.get()), editing && p.id != 2) << p.id;
    }
  }
}

// The switches are shared by the whole process, so a test that turns one off must turn it on
// again, or this one fails when it runs later in the same program.
TEST(AreaEditMode, BothSwitchesAreOnAtStart) {
  EXPECT_TRUE(area_edit_mode_may_add_points.load());
  EXPECT_TRUE(area_edit_mode_may_delete_points.load());
}

}  // namespace g_area_test
