// The area's style setters as undo steps, the style panel's queries, the
// transfer of settings and the selection of labels by keys and values.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "editcore/elements/area/AreaFixture.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"

namespace g_area_style_test {

using GAreaStyle = AreaFixture;

// A row's predicate has to be false for a fresh area, because the test uses it twice: true after
// the change, false after the undo. A new row therefore needs a value that differs from the
// default; an equal one would record no step and fail at the index check.
TEST_F(GAreaStyle, SettersAreUndoSteps) {
  struct {
    const char* name;
    std::function<void(GArea&)> change;
    std::function<bool(const GArea&)> changed;
  } cases[] = {
      {"colour", [](GArea& a) { a.set_color(ElementColor::from_index(3)); },
       [](const GArea& a) { return a.get_color() == ElementColor::from_index(3); }},
      {"line width", [](GArea& a) { a.set_line_width(7); }, [](const GArea& a) { return a.get_line_width() == 7; }},
      {"magnification", [](GArea& a) { a.set_line_width_magnification(2); },
       [](const GArea& a) { return a.get_line_width_magnification() == 2; }},
      {"edge font size", [](GArea& a) { a.set_edge_font_size(31); },
       [](const GArea& a) { return a.get_edge_font_size() == 31; }},
      {"edge font magnification", [](GArea& a) { a.set_edge_font_magnification(1.7); },
       [](const GArea& a) { return a.get_common_edge_font_magnification() == 1.7; }},
      {"hide edge labels", [](GArea& a) { a.set_show_edge_labels(0); },
       [](const GArea& a) { return a.get_edge_labels_check_state() == 0; }},
      {"hide perimeter", [](GArea& a) { a.set_show_perimeter(false); },
       [](const GArea& a) { return a.get_perimeter_label()->is_hidden(); }},
      {"hide area", [](GArea& a) { a.set_show_area(false); },
       [](const GArea& a) { return a.get_area_label()->is_hidden(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = add_area(square());
    const UndoHistory& history = core->get_undo_history();
    // Clamped at 0, so an index below zero counts as no steps and the first recorded change is
    // expected at 1.
    const int before = std::max(0, history.get_current_index());
    c.change(*a);
    EXPECT_TRUE(c.changed(*a));
    EXPECT_EQ(history.get_current_index(), before + 1);
    // The same value again records nothing.
    c.change(*a);
    EXPECT_EQ(history.get_current_index(), before + 1);
    // The undo goes through core again because history is a const reference.
    core->get_undo_history().undo();
    // Looked up by id because an undo may put a new object in the area's place; the old pointer
    // could still show the changed value.
    const auto restored = std::dynamic_pointer_cast<GArea>(core->get_element_by_id(a->get_id()));
    ASSERT_NE(restored, nullptr);
    EXPECT_FALSE(c.changed(*restored));
    // Removed by id for the same reason. The history keeps growing from row to row, which is why
    // before is read anew for each one.
    core->remove_element_by_id(a->get_id());
  }
}

// The check state is 0 with the edge labels hidden, 2 with them shown and 1 for a mixture. A
// mixture can be reported but not asked for: with label 2 hidden and the other three visible,
// setting 1 leaves the labels alone and records no step.
TEST_F(GAreaStyle, ThePartlyStateChangesNoLabel) {
  auto a = add_area(square());
  a->get_edge_label(2)->set_hidden(true);
  // Counted after the direct hiding of label 2, so that whatever this recorded does not enter the
  // comparison.
  const int before = steps();
  a->set_show_edge_labels(1);
  EXPECT_EQ(steps(), before);
  EXPECT_EQ(a->get_edge_labels_check_state(), 1);
}

// A new edge label starts hidden when the existing ones are all hidden, and one visible label is
// enough to make it start visible. insert_point returns the new point's id, which is also the
// index of its edge label.
TEST_F(GAreaStyle, NewEdgeLabelsFollowTheExistingOnes) {
  auto a = add_area(square());
  a->set_show_edge_labels(0);
  EXPECT_TRUE(a->get_edge_label(a->insert_point(1, GPoint(50, -5)))->is_hidden());
  // Label 1 is shown but the insertion follows point 3, whose label is still hidden. The new label
  // must then come from the state of the whole border, not from its neighbour.
  a->get_edge_label(1)->set_hidden(false);
  EXPECT_FALSE(a->get_edge_label(a->insert_point(3, GPoint(105, 50)))->is_hidden());
  // The magnification of the whole area reaches the prototype, not the existing edges.
  const double old = a->get_edge_label(1)->get_font_magnification();
  a->set_font_magnification(2.5);
  EXPECT_EQ(a->get_edge_label(1)->get_font_magnification(), old);
  // Setting the border replaces the points and their labels, so the first edge is now a new one
  // and carries the prototype's 2.5.
  a->set_border_points(square());
  EXPECT_EQ(a->get_ctrl_points()[0].edge_label->get_font_magnification(), 2.5);
}

// Hidden labels are left out of the query. In the odd row 9 is hidden, so the median of 1, 2, 3 is
// 2; in the even row it is the mean of the two middle values, (2 + 3) / 2 = 2.5. The common value
// is 0 when the values differ, and also with nothing visible, although that case reports uniform
// with the value 1.0.
TEST_F(GAreaStyle, EdgeMagnificationsForThePanel) {
  struct {
    const char* name;
    std::vector<double> magnifications;
    std::vector<bool> hidden;
    bool uniform;
    double median, common;
  } cases[] = {
      {"equal", {1.5, 1.5, 1.5, 1.5}, {false, false, false, false}, true, 1.5, 1.5},
      {"odd count", {1, 3, 2, 9}, {false, false, false, true}, false, 2, 0},
      {"even count", {1, 4, 2, 3}, {false, false, false, false}, false, 2.5, 0},
      {"none visible", {1, 4, 2, 3}, {true, true, true, true}, true, 1.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = add_area(square());
    // The vector is a copy, but its edge_label pointers lead to the area's own labels, so the
    // changes below reach the area.
    const auto points = a->get_ctrl_points();
    for (size_t i = 0; i < points.size(); ++i) {
      points[i].edge_label->set_font_magnification(c.magnifications[i]);
      points[i].edge_label->set_hidden(c.hidden[i]);
    }
    const MultiValue m = a->get_edge_font_magnification();
    EXPECT_EQ(m.uniform, c.uniform);
    EXPECT_EQ(m.value, c.median);
    EXPECT_EQ(a->get_common_edge_font_magnification(), c.common);
  }
}

// The source's edges disagree, so there is no common value to hand on. The target gets 2, the
// median of 1, 2, 2, 3. It has three edges against the source's four, so the result does not
// depend on pairing edges.
TEST_F(GAreaStyle, CopyingHandsOnAVisibleMagnification) {
  auto source = add_area(square());
  const auto points = source->get_ctrl_points();
  const double m[] = {1, 3, 2, 2};
  for (size_t i = 0; i < points.size(); ++i) points[i].edge_label->set_font_magnification(m[i]);
  auto target = add_area({GPoint(0, 0), GPoint(50, 0), GPoint(0, 50)});
  target->copy_settings_from(source, 0x20, {});
  for (const auto& p : target->get_ctrl_points()) EXPECT_EQ(p.edge_label->get_font_magnification(), 2);
  // The prototype takes the value too; otherwise edges added to the target later would differ from
  // the ones it has.
  EXPECT_EQ(target->get_edge_label_prototype()->get_font_magnification(), 2);
}

// The target's own points had the ids 1 to 4, so the three copied ones get 5, 6 and 7 instead of
// the source's 1 to 3. Edge labels are matched by position: the source's label 2 belongs to the
// second point, which is 6 in the target.
TEST_F(GAreaStyle, CopyingTheGeometryGivesNewIdsAndTheEdgeLabels) {
  auto source = add_area({GPoint(0, 0), GPoint(80, 0), GPoint(80, 60)});
  source->get_edge_label(2)->set_font_base_size(44);
  auto target = add_area(square());
  target->copy_settings_from(source, 1 | 2, {});
  EXPECT_EQ(target->get_points(), source->get_points());
  EXPECT_EQ(ids(*target), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(target->get_edge_label(6)->get_font_base_size(), 44);
  // The colour reaches the fill of a master fill.
  source->set_color(ElementColor::from_index(5));
  target->copy_settings_from(source, 2, {});
  EXPECT_EQ(target->get_color(), ElementColor::from_index(5));
  EXPECT_EQ(target->get_fill_color_mode(), source->get_fill_color_mode());
}

// The arrows follow the sides seen on the screen, not the order of the border. Right from the top
// edge leads to label 2 on the clockwise square and to label 3 on the other one, where that is the
// previous point.
TEST_F(GAreaStyle, ArrowKeysWalkTheLabels) {
  enum { Up = 0, Down = 1, Left = 2, Right = 3 };
  const std::vector<GPoint> clockwise = square();
  const std::vector<GPoint> counter{GPoint(0, 0), GPoint(0, 100), GPoint(100, 100), GPoint(100, 0)};
  // Edge labels by the screen side they sit on, per border.
  struct Sides {
    int top, right, bottom, left;
  };
  const Sides cw{1, 2, 3, 4};
  // The reversed border starts down the left side, so its first edge is the left one and the
  // closing edge from point 4 back to point 1 is the top.
  const Sides ccw{4, 3, 2, 1};
  struct {
    const char* name;
    bool clockwise;
    int start;  // label index; 'T' the top edge
    int key;
    char expected;  // 'T', 'R', 'B', 'L' edges, 'A' area, 'P' perimeter
  } cases[] = {
      {"cw: Right from the top", true, 'T', Right, 'R'},
      {"cw: Left from the top", true, 'T', Left, 'L'},
      {"ccw: Right from the top", false, 'T', Right, 'R'},
      {"ccw: Left from the top", false, 'T', Left, 'L'},
      {"Down from an edge", true, 'T', Down, 'A'},
      {"Down from the area", true, 0, Down, 'P'},
      {"Up from the perimeter", true, -1, Up, 'A'},
      {"Up from an edge: nothing", true, 'T', Up, 'T'},
      {"Down from the perimeter: nothing", true, -1, Down, 'P'},
      {"Left from the area: nothing", true, 0, Left, 'A'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = add_area(c.clockwise ? clockwise : counter);
    const Sides s = c.clockwise ? cw : ccw;
    // Turns a side letter into a label index. The table counts points from 1, so the first point's
    // id less 1 is added: with ids from 1 the base is 0 and the clockwise top edge is 1. 'P' takes
    // the default branch.
    const auto id_of = [&](char side) {
      const int base = a->get_ctrl_points()[0].id - 1;
      switch (side) {
        case 'T': return base + s.top;
        case 'R': return base + s.right;
        case 'B': return base + s.bottom;
        case 'L': return base + s.left;
        case 'A': return 0;
        default: return -1;
      }
    };
    // The edge's id is known once the area exists, so 'T' is resolved here, while 0 and -1 are
    // label indices already and pass unchanged.
    a->activate_label(c.start == 'T' ? id_of('T') : c.start);
    a->nudge(c.key);
    EXPECT_EQ(a->get_active_label_index(), id_of(c.expected));
    // The index and the label's own flag are separate states and have to agree, also when the key
    // moved nothing.
    EXPECT_TRUE(a->get_label_dimension(id_of(c.expected))->is_active());
  }
}

// One area runs through all the stages, and each builds on the labels hidden, points removed and
// edge remembered before it, so their order matters. Key 0 is Up.
TEST_F(GAreaStyle, UpFromTheAreaLabel) {
  auto a = add_area(square());
  // No edge label activated yet: the first point's.
  a->activate_label(0);
  a->nudge(0);
  EXPECT_EQ(a->get_active_label_index(), 1);
  // The last activated one, also from the perimeter past a hidden area label.
  a->activate_label(3);
  a->set_show_area(false);
  a->activate_label(-1);
  a->nudge(0);
  EXPECT_EQ(a->get_active_label_index(), 3);
  // A removed last edge label: back to the first point, stepping past hidden ones.
  a->remove_point(3);
  // Point 3, the remembered one, is gone and label 1 is hidden, so the walk from the first point
  // ends at 2.
  a->get_edge_label(1)->set_hidden(true);
  a->activate_label(-1);
  a->nudge(0);
  EXPECT_EQ(a->get_active_label_index(), 2);
  // Every edge label hidden: nothing.
  a->set_show_edge_labels(0);
  a->activate_label(-1);
  a->nudge(0);
  EXPECT_EQ(a->get_active_label_index(), -1);
}

TEST_F(GAreaStyle, ActivationTellsTheUserInterface) {
  auto a = add_area(square());
  a->activate_label(3);
  // Stops the test here if nothing was reported, since back() on an empty vector is undefined.
  ASSERT_FALSE(ui.activated_labels.empty());
  EXPECT_EQ(ui.activated_labels.back().first, a);
  EXPECT_EQ(ui.activated_labels.back().second, 3);
  EXPECT_EQ(a->get_last_edge_label(), 3);
  // An id no point has: every label inactive, the index kept.
  a->activate_label(42);
  EXPECT_EQ(a->get_active_label_index(), 42);
  for (const auto& l : a->get_labels(kLabelTypeAny, false)) EXPECT_FALSE(l->is_active());
}

// The search starts behind the active edge and wraps round the border. With edge 2 active it tries
// 3, 4 and 1, and stays on 2 when they have values. From the area label it starts at edge 1, so
// with 1 and 3 filled it finds 2. From the perimeter it goes to the area label whatever the edges
// hold.
TEST_F(GAreaStyle, AfterAValueTheNextEmptyEdge) {
  struct {
    const char* name;
    std::vector<bool> filled;  // edges 1..4
    int active;
    int expected;
  } cases[] = {
      {"edge 2 typed, 3 and 4 empty", {false, true, false, false}, 2, 3},
      {"3, 4 and 1 have values", {true, true, true, true}, 2, 2},
      {"from the area label: the first empty", {true, false, true, false}, 0, 2},
      {"from the perimeter: the area label", {true, true, true, true}, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = add_area(square());
    for (int id = 1; id <= 4; ++id)
      if (c.filled[static_cast<size_t>(id - 1)]) a->get_dimension(id)->set_value(mm(id));
    a->activate_label(c.active);
    // Called directly after the activation, because the label active at this moment decides where
    // the search begins.
    a->on_dimension_value_set();
    EXPECT_EQ(a->get_active_label_index(), c.expected);
    core->remove_element_by_id(a->get_id());
  }
}

// The area label asks for an area unit and the perimeter label for a length. The entry for an edge
// has to carry the edge's label index, so that the typed value finds its way back.
TEST_F(GAreaStyle, ValueEntryUnits) {
  auto a = add_area(square());
  a->request_value_entry(0);
  a->request_value_entry(-1);
  a->request_value_entry(2);
  ASSERT_EQ(ui.value_entries.size(), 3u);
  EXPECT_EQ(ui.value_entries[0].options, static_cast<uint32_t>(UnitClass::Area));
  EXPECT_EQ(ui.value_entries[1].options, static_cast<uint32_t>(UnitClass::Length));
  EXPECT_EQ(ui.value_entries[2].dimension, 2);
}

}  // namespace g_area_style_test
