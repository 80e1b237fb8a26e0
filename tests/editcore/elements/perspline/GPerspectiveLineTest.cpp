// The perspective line's model: the length transfer against the cross-ratio
// oracle, where values are undefined, the drag rules, measurement points
// added and removed, the keys, and the labels' ids and positions.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "editcore/element/ElementClassTable.h"
#include "editcore/elements/perspline/PerspLineFixture.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/support/TouchScript.h"
#include "editcore/units/DimensionValueOf.h"

namespace gperspectiveline_test {

using GPerspLine = PerspLineFixture;
using State = GPerspectiveLine::LengthTransferState;
using R = TouchRow;

TEST_F(GPerspLine, ANewLine) {
  GPerspectiveLine l;
  EXPECT_EQ(l.get_num_points(), 4);
  for (int id = 0; id < 4; ++id) {
    EXPECT_EQ(l.get_label_dimension(id)->get_id(), id);
    EXPECT_EQ(l.get_point(id), GPoint(0, 0));
  }
  EXPECT_EQ(value(l, 0), 0);
  for (int id = 1; id < 4; ++id) EXPECT_TRUE(std::isnan(value(l, id)));
  EXPECT_EQ(l.get_category(), 2);
  EXPECT_EQ(l.get_transfer_state(), State::Degenerate);
  EXPECT_EQ(l.get_grid_visibility(), GRectRef::grid_if_active);
  EXPECT_FALSE(l.is_reference());
  EXPECT_FALSE(l.can_attach_to_reference());
  // The zero point shows its whole number.
  EXPECT_EQ(l.get_dimension(0)->format().NMetricLengthDecimals, 0);
  EXPECT_NE(std::dynamic_pointer_cast<GPerspectiveLine>(ElementClassTable::create("perspective-line")), nullptr);
}

TEST_F(GPerspLine, TheWorkedExample) {
  auto l = add_line({0, 100, 150, 50});
  l->insert_measurement_point(0);  // id 4, 100 beyond the far end: at 250
  set_values(*l, 0, 1000, 2000);
  struct {
    double at;
    double expected;  // NaN: undefined
  } cases[] = {{-50, -2000.0 / 7}, {50, 400}, {200, 4000}, {250, 10000}, {290, 58000}, {300.5, NAN}, {400, NAN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    l->set_point(3, GPoint(c.at, 0));
    if (std::isnan(c.expected)) EXPECT_TRUE(std::isnan(value(*l, 3)));
    else EXPECT_NEAR(value(*l, 3), c.expected, 1e-9 * std::fabs(c.expected) + 1e-9);
  }
  EXPECT_NEAR(value(*l, 4), 10000, 1e-6);
  EXPECT_EQ(l->get_transfer_state(), State::Valid);
}

// Random foreshortened lines in any direction: every measurement value is
// the cross-ratio oracle's, in long double.
TEST_F(GPerspLine, TheTransferAgreesWithTheCrossRatio) {
  std::mt19937 random(1204);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int n = 0; n < 300; ++n) {
    const ForeshortenedLine camera{0.2L + 5 * unit(random), (n % 5 == 0 ? 0 : 0.0005L + 0.02L * unit(random))};
    const long double x1 = 10 + 1000 * unit(random), x2 = x1 * (1.2 + 3 * unit(random));
    const long double v0 = n % 2 ? 0 : -500 + 1000 * unit(random);
    const double turn = 2 * M_PI * unit(random);
    const GVector u(std::cos(turn), std::sin(turn));
    const GPoint origin(2000 * unit(random) - 1000, 2000 * unit(random) - 1000);
    std::vector<double> d{0, static_cast<double>(camera.image(x1)), static_cast<double>(camera.image(x2))};
    std::vector<long double> real;
    for (int k = 0; k < 5; ++k) {
      // Up to six times point 2's distance, and a point behind the zero point.
      // Behind the zero point only as far as the camera still sees the line.
      const long double behind = camera.beta > 0 ? std::min(x1 / 2, 0.5L / camera.beta) : x1 / 2;
      const long double x = k == 0 ? -behind : x2 * 6 * unit(random);
      real.push_back(x);
      d.push_back(static_cast<double>(camera.image(x)));
    }
    auto l = add_line(d, origin, u);
    set_values(*l, static_cast<double>(v0), static_cast<double>(v0 + x1), static_cast<double>(v0 + x2));
    ASSERT_EQ(l->get_transfer_state(), State::Valid);
    const std::vector<PerspectiveLinePoint> pts = l->get_line_points();
    const long double f = (pts[1].position - pts[0].position).dot(u);
    const long double h = (pts[2].position - pts[0].position).dot(u);
    for (size_t k = 3; k < pts.size(); ++k) {
      const long double s = (pts[k].position - pts[0].position).dot(u);
      const long double oracle = cross_ratio_value(f, h, v0, v0 + x1, v0 + x2, s);
      const double got = value(*l, pts[k].id);
      ASSERT_FALSE(std::isnan(got)) << n << " " << k;
      EXPECT_NEAR(got, static_cast<double>(oracle), 1e-7 * (std::fabs(static_cast<double>(oracle)) + x2)) << n;
    }
    core->remove_element(l);
  }
}

TEST_F(GPerspLine, WhereValuesAreUndefined) {
  struct {
    const char* name;
    std::vector<double> distances;
    std::function<void(GPerspectiveLine&)> values;
    State state;
  } cases[] = {
      {"point 1 undefined", {0, 100, 150, 50}, [](GPerspectiveLine& l) { l.get_dimension(2)->set_value(mm(2000)); },
       State::Undefined},
      {"point 2 equal to point 1", {0, 100, 150, 50}, [](GPerspectiveLine& l) { set_values(l, 0, 1000, 1000); },
       State::Undefined},
      {"point 2 below point 1", {0, 100, 150, 50}, [](GPerspectiveLine& l) { set_values(l, 0, 1000, 900); },
       State::Undefined},
      // V1 = V0 makes the matrix singular: the map is no number.
      {"points 0 and 1 equal", {0, 100, 150, 50}, [](GPerspectiveLine& l) { set_values(l, 500, 500, 2000); },
       State::Undefined},
      {"points 1 and 2 at one place", {0, 100, 100, 50}, [](GPerspectiveLine& l) { set_values(l, 0, 1000, 2000); },
       State::Degenerate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto l = add_line(c.distances);
    c.values(*l);
    EXPECT_EQ(l->get_transfer_state(), c.state);
    EXPECT_TRUE(std::isnan(value(*l, 3)));
    core->remove_element(l);
  }
}

// A point at the vanishing point within rounding reads no huge value.
// Values equal to the image distances: no foreshortening, c = 0 and
// a + c + d = 0, where inverting the rows over (1, 1, 1) would fail.
TEST_F(GPerspLine, ValuesEqualToTheImageDistances) {
  auto l = add_line({0, 100, 200, 350});
  set_values(*l, 0, 100, 200);
  EXPECT_EQ(l->get_transfer_state(), State::Valid);
  EXPECT_NEAR(value(*l, 3), 350, 1e-9);
  EXPECT_EQ(l->get_transfer()[2], 0);
}

TEST_F(GPerspLine, AtTheVanishingPointWithinRounding) {
  auto l = add_line({0, 100, 150, 299.99999999999});
  set_values(*l, 0, 1000, 2000);
  EXPECT_GT(value(*l, 3), 1e12);  // still before it: a real, huge value
  for (double s : {300.0, std::nextafter(300.0, 0.0), std::nextafter(300.0, 400.0)}) {
    l->set_point(3, GPoint(s, 0));
    EXPECT_TRUE(std::isnan(value(*l, 3))) << s;
  }
}

TEST_F(GPerspLine, AnOffsetAddsToEveryValue) {
  auto l = add_line({0, 100, 150, 50});
  set_values(*l, 0, 1000, 2000);
  auto offset = std::make_shared<Dimension>(UnitClass::Length, DimensionFormat());
  offset->set_value(mm(25));
  l->set_offset(offset);
  EXPECT_NEAR(value(*l, 3), 425, 1e-9);
  l->set_offset(nullptr);
  EXPECT_NEAR(value(*l, 3), 400, 1e-9);
}

// Drags by point: reference points stay ordered, inner points slide along
// the line, ends turn and stretch it; every distance stays the position's.
TEST_F(GPerspLine, Drags) {
  struct {
    const char* name;
    int id;
    GPoint to;
    std::vector<GPoint> positions;  // by list position afterwards
  } cases[] = {
      {"point 1 beyond point 2 stops there", 1, GPoint(200, 30),
       {GPoint(0, 0), GPoint(200, 0), GPoint(200, 0), GPoint(300, 0)}},
      {"point 1 before point 0 stops there", 1, GPoint(-50, 0),
       {GPoint(0, 0), GPoint(0, 0), GPoint(200, 0), GPoint(300, 0)}},
      {"point 2 below point 1 stops there", 2, GPoint(20, -5),
       {GPoint(0, 0), GPoint(100, 0), GPoint(100, 0), GPoint(300, 0)}},
      {"an inner point slides along", 2, GPoint(250, 40), {GPoint(0, 0), GPoint(100, 0), GPoint(250, 0), GPoint(300, 0)}},
      {"the far end turns the line about point 0", 3, GPoint(0, 600),
       {GPoint(0, 0), GPoint(0, 100), GPoint(0, 200), GPoint(0, 600)}},
      {"point 0 turns the line about the far end", 0, GPoint(300, -400),
       {GPoint(300, -400), GPoint(300, -300), GPoint(300, -200), GPoint(300, 0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto l = add_line({0, 100, 200, 300});
    l->set_point(c.id, c.to);
    const auto pts = l->get_line_points();
    const GVector u = l->get_direction();
    EXPECT_NEAR(vector_length(u), 1, 1e-15);
    for (size_t i = 0; i < pts.size(); ++i) {
      EXPECT_NEAR(pts[i].position.x, c.positions[i].x, 1e-9) << i;
      EXPECT_NEAR(pts[i].position.y, c.positions[i].y, 1e-9) << i;
      EXPECT_NEAR(pts[i].distance, (pts[i].position - pts[0].position).dot(u), 1e-9) << i;
    }
    core->remove_element(l);
  }
}

// Point 0 dragged while a measurement point lies behind it: the others
// keep their places, and their distances follow the new zero point.
TEST_F(GPerspLine, PointZeroInsideTheLine) {
  auto l = add_line({0, 100, 200, -100});
  ASSERT_EQ(l->get_min_end(), 3);
  l->set_point(0, GPoint(50, 10));
  const auto pts = l->get_line_points();
  EXPECT_EQ(pts[0].position, GPoint(50, 0));
  EXPECT_DOUBLE_EQ(pts[1].distance, 50);
  EXPECT_DOUBLE_EQ(pts[2].distance, 150);
  EXPECT_DOUBLE_EQ(pts[3].distance, -150);
  EXPECT_EQ(pts[3].position, GPoint(-100, 0));
}

TEST_F(GPerspLine, InsertingAndRemovingMeasurementPoints) {
  const double L = 300;
  auto l = add_line({0, L / 3, 2 * L / 3, L});
  EXPECT_EQ(l->insert_measurement_point(1), 4);
  EXPECT_NEAR(l->get_point(4).x, 5 * L / 6, 1e-9);
  EXPECT_EQ(l->get_max_end(), 3);  // the ends do not change
  EXPECT_EQ(l->insert_measurement_point(0), 5);
  EXPECT_NEAR(l->get_point(5).x, L + 100, 1e-9);
  EXPECT_EQ(l->get_max_end(), 5);
  // Ids 0-5; removing 3 lets the last take its place.
  l->remove_measurement_point(3);
  std::vector<int> ids;
  for (const auto& p : l->get_line_points()) ids.push_back(p.id);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 5, 4}));
  EXPECT_EQ(l->insert_measurement_point(1), 6);
  // The new point's label takes the measurement labels' style and gets its
  // value once the transfer is valid.
  set_values(*l, 0, 100, 200);
  EXPECT_FALSE(std::isnan(value(*l, 6)));
  EXPECT_EQ(l->get_label_dimension(6)->get_id(), 6);
}

TEST_F(GPerspLine, TheDeleteKey) {
  struct {
    const char* name;
    int active;
    bool line_stays;
    int points;
  } cases[] = {{"point 1: the whole line", 1, false, 0}, {"a measurement point: only it", 3, true, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto l = add_line({0, 100, 200, 300, 400});
    core->activateGElement(l->get_id());
    l->activate_label(c.active);
    core->on_delete_key();
    const bool stays = core->get_element_by_id(l->get_id()) == l;
    EXPECT_EQ(stays, c.line_stays);
    if (stays) {
      EXPECT_EQ(l->get_num_points(), c.points);
      EXPECT_EQ(l->index_of_point(c.active), -1);
      // The active label moved to the previous point along the line.
      EXPECT_EQ(l->get_active_label(), std::optional<int>(2));
      core->remove_element(l);
    }
  }
}

// A measurement point removed while its drag runs: the drag ends first, so
// the touches that follow reach no freed interaction.
TEST_F(GPerspLine, DeleteDuringADrag) {
  auto l = add_line({0, 100, 200, 300, 400});
  l->set_line_width(10);  // the labels 50 units off the line
  core->activateGElement(l->get_id());
  render(*l, *graphics);
  l->activate_label(4);
  std::vector<TouchRow> press{{R::down, 1, 400, 0, 0}, {R::timer, 0, 0, 0, 0.3}};
  for (int k = 1; k <= 8; ++k) press.push_back({R::move, 1, 400.0 + 10 * k, 0, 0.3 + 0.01 * k});
  play(*core, graphics.get(), press);
  ASSERT_TRUE(l->get_point_drag_state(4));
  core->on_delete_key();
  EXPECT_EQ(l->index_of_point(4), -1);
  play(*core, graphics.get(), {{R::move, 1, 490, 0, 0.4}, {R::timer, 0, 0, 0, 0.5}, {R::up, 1, 490, 0, 0.6}});
  EXPECT_EQ(l->get_num_points(), 4);
  EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
}

TEST_F(GPerspLine, ArrowKeysWalkAlongTheLine) {
  struct {
    const char* name;
    int active;
    int direction;
    int expected;
  } cases[] = {{"up", 1, 0, 2},     {"up past a far point", 2, 0, 4}, {"up at the farthest", 3, 0, 3},
               {"down", 4, 1, 2},   {"down at point 0", 0, 1, 0},     {"left", 2, 2, 2},
               {"right", 2, 3, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Along the line: 0, 1, 2, 4 at 250, 3 at 300.
    auto l = add_line({0, 100, 200, 300, 250});
    l->activate_label(c.active);
    ui.activated_labels.clear();
    l->nudge(c.direction);
    EXPECT_EQ(l->get_active_label(), std::optional<int>(c.expected));
    EXPECT_EQ(ui.activated_labels.size(), c.expected == c.active ? 0u : 1u);
    core->remove_element(l);
  }
}

TEST_F(GPerspLine, DimensionsArePositionsAndLabelsIds) {
  auto l = add_line({0, 100, 200, 300, 400});
  l->remove_measurement_point(3);  // ids 0, 1, 2, 4
  auto d = std::make_shared<Dimension>(UnitClass::Length, DimensionFormat());
  l->set_dimension(3, d);
  EXPECT_EQ(l->get_label_dimension(4)->get_dimension(0), d);
  EXPECT_NE(l->get_label_dimension(0)->get_dimension(0), d);
  EXPECT_EQ(l->get_label(3), nullptr);
  EXPECT_EQ(l->get_display_point(9), GPoint(0, 0));
  EXPECT_FALSE(l->get_point_drag_state(9));
  l->set_point_drag_state(9, true);
  l->activate_label(4);
  EXPECT_EQ(l->get_editable_dimension_index(), 3);
  l->activate_label(-1);
  EXPECT_EQ(l->get_editable_dimension_index(), -99999);
}

TEST_F(GPerspLine, ValueEntriesTellComputedPointsApart) {
  auto l = add_line({0, 100, 200, 300});
  for (int id : {1, 3}) {
    l->activate_label(id);
    l->confirm();
  }
  ASSERT_EQ(ui.value_entries.size(), 2u);
  EXPECT_EQ(ui.value_entries[0].options, 2u);
  EXPECT_EQ(ui.value_entries[1].options, 2u | (1u << 8));
  EXPECT_EQ(ui.value_entries[1].dimension, 3);
  // An entered value moves on to the first point still without one.
  l->get_dimension(1)->set_value(mm(100));
  l->on_dimension_value_set();
  EXPECT_EQ(l->get_active_label(), std::optional<int>(2));
}

// More distances than points: the new points come with labels and drags.
TEST_F(GPerspLine, GeometryWithMorePoints) {
  auto l = add_line({0, 100, 200, 300, 400, 500});
  ASSERT_EQ(l->get_num_points(), 6);
  for (const auto& p : l->get_line_points()) {
    EXPECT_NE(p.label, nullptr);
    EXPECT_NE(p.drag_interaction, nullptr);
    EXPECT_EQ(p.label->get_id(), p.id);
  }
  l->set_geometry({0, 10, 20}, GPoint(5, 5), GVector(0, 1));
  EXPECT_EQ(l->get_num_points(), 3);
  EXPECT_EQ(l->get_point(2), GPoint(5, 25));
}

TEST_F(GPerspLine, StyleSettersRecordOnlyChanges) {
  struct {
    const char* name;
    std::function<void(GPerspectiveLine&)> set;
    bool changes;
  } cases[] = {
      {"colour", [](GPerspectiveLine& l) { l.set_color(ElementColor::from_index(3)); }, true},
      {"same colour", [](GPerspectiveLine& l) { l.set_color(ElementColor::from_index(0)); }, false},
      {"line width", [](GPerspectiveLine& l) { l.set_line_width(3); }, true},
      {"magnification", [](GPerspectiveLine& l) { l.set_line_width_magnification(2); }, true},
      {"grid", [](GPerspectiveLine& l) { l.set_grid_visibility(GRectRef::grid_always); }, true},
      {"same grid", [](GPerspectiveLine& l) { l.set_grid_visibility(GRectRef::grid_if_active); }, false},
      {"font size", [](GPerspectiveLine& l) { l.set_font_base_size(30); }, true},
      {"font magnification", [](GPerspectiveLine& l) { l.set_font_magnification(2); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto l = add_line({0, 100, 200, 300});
    const int before = std::max(0, core->get_undo_history().get_current_index());
    c.set(*l);
    EXPECT_EQ(std::max(0, core->get_undo_history().get_current_index()), before + (c.changes ? 1 : 0));
    core->remove_element(l);
  }
  auto l = add_line({0, 100, 200, 300});
  l->set_line_width(3);
  l->set_line_width_magnification(2);
  EXPECT_DOUBLE_EQ(l->get_outline_width(), 1);
  // Labels sit on the side of the line whose normal points right.
  const GPoint anchor = l->get_label_dimension(1)->get_anchor_position();
  EXPECT_DOUBLE_EQ(anchor.y, 30);  // (15 × 2 × 3) / 3 off the line
  EXPECT_DOUBLE_EQ(anchor.x, 100);
  l->set_geometry({0, 100, 200, 300}, GPoint(0, 0), GVector(0, -1));
  EXPECT_DOUBLE_EQ(l->get_label_dimension(1)->get_anchor_position().x, 30);
}

TEST_F(GPerspLine, ATransformTurnsTheDirectionAndScalesTheDistances) {
  auto l = add_line({0, 100, 200, 300}, GPoint(10, 20));
  l->apply_transform(AffineTransform::rotation(M_PI / 2) * AffineTransform::scaling(2));
  const GVector u = l->get_direction();
  EXPECT_NEAR(u.x, 0, 1e-15);
  EXPECT_NEAR(u.y, 1, 1e-15);
  const auto pts = l->get_line_points();
  EXPECT_NEAR(pts[3].distance, 600, 1e-9);
  EXPECT_NEAR(pts[3].position.x, -40, 1e-9);
  EXPECT_NEAR(pts[3].position.y, 620, 1e-9);
}

}  // namespace gperspectiveline_test
