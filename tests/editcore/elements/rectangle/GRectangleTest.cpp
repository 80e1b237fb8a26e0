// The measured rectangle's model: corners from two corners and an angle,
// the corner, side, rotate and centre operations, the values measured
// through a reference or typed without one, the label layout, transfer of
// settings, indices out of range, snap targets for other elements, and a
// property walk of random drags on a perspective plane.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/rectangle/RectangleFixture.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/interaction/Interaction_DragLine.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/style/FillColorMode.h"
#include "editcore/support/TestPreferences.h"
#include "editcore/support/TouchGraphics.h"
#include "editcore/units/LabelType.h"

namespace g_rectangle_test {

using GRectangleModel = RectangleFixture;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Touch touch_at(EditCoreGraphics& graphics, const GPoint& at, double time) {
  Touch t;
  t.id = 31;
  t.image_position = at;
  t.view_position = at;
  t.time = time;
  t.graphics = &graphics;
  return t;
}

// Presses on p, moves to p + d in steps and releases, activating the drag
// itself once it is ready; whether it ran.
bool drag(Interaction& interaction, EditCoreGraphics& graphics, const GPoint& p, const GVector& d) {
  interaction.touchDown(touch_at(graphics, p, 0));
  // The first third decides: a short d may leave the interaction waiting, and then the finger is
  // lifted where it went down and the drag does not run.
  interaction.touchMove(touch_at(graphics, p + d * (1.0 / 3), 0.1));
  if (interaction.get_state() != InteractionState::Ready) {
    interaction.touchUp(touch_at(graphics, p, 0.2));
    return false;
  }
  interaction.activate();
  interaction.touchMove(touch_at(graphics, p + d * (2.0 / 3), 0.2));
  interaction.touchMove(touch_at(graphics, p + d, 0.3));
  interaction.touchUp(touch_at(graphics, p + d, 0.4));
  return true;
}

// Relative difference: 100 and 101 give 1/101 ≈ 0.0099. Two zeros give 0/0, which is no number and
// fails EXPECT_LT, so a rectangle without size does not pass as true.
double rel(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(a), std::fabs(b)); }

// The image corners mapped through the reference's own plane form a
// rectangle, and the labels measure its sides.
void expect_true_rectangle(const GRectangle& r, const PlaneTransform& t) {
  std::array<GPoint, 4> p;
  // Mapped through t and not taken from get_plane_corners(), so the rectangle's own plane
  // coordinates are not used to check themselves.
  for (size_t i = 0; i < 4; ++i) p[i] = t.image_to_plane(r.get_corners()[i]);
  const auto len = [](const GPoint& a, const GPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); };
  const double a = len(p[0], p[1]), b = len(p[0], p[3]);
  EXPECT_LT(rel(a, len(p[3], p[2])), 1e-9);
  EXPECT_LT(rel(b, len(p[1], p[2])), 1e-9);
  const GVector e1 = p[1] - p[0], e3 = p[3] - p[0];
  // The dot product over both lengths is the cosine of the angle at corner 0. Equal opposite sides
  // alone would also admit a slanted parallelogram.
  EXPECT_LT(std::fabs(e1.x * e3.x + e1.y * e3.y) / (a * b), 1e-9);
  // Dimension 0 is side 0-1, 1 is side 0-3, 2 the area and 3 the perimeter: sides of 40 and 20
  // give 800 and 120.
  EXPECT_LT(rel(RectangleFixture::value(r, 0), a), 1e-9);
  EXPECT_LT(rel(RectangleFixture::value(r, 1), b), 1e-9);
  EXPECT_LT(rel(RectangleFixture::value(r, 2), a * b), 1e-9);
  EXPECT_LT(rel(RectangleFixture::value(r, 3), 2 * (a + b)), 1e-9);
}

// The side closer to vertical is the height, from whichever corner the
// rectangle is drawn and however it is turned.
TEST_F(GRectangleModel, CornersAndSideKindsFromTwoCorners) {
  const auto& t = label_types();
  // The plane axes of a rectangle turned by 30 degrees; v is u turned by 90.
  const GVector u(std::cos(M_PI / 6), std::sin(M_PI / 6));
  const GVector v(-u.y, u.x);
  const GPoint o(0, 0);
  // Corner 0 is the corner drawn from, and corner 1 lies from it along the axis at the angle. With
  // a quarter turn that axis runs down the image, so from (0, 0) to (20, 40) corner 1 is (0, 40)
  // and side 0-1 the height. At 120 degrees side 0-1 is 60 degrees from horizontal, hence a height
  // as well; at 30 it is a width.
  struct {
    const char* name;
    GPoint c0, c2;
    double angle;
    std::array<GPoint, 4> corners;
    LabelType first;
  } cases[] = {
      {"down and right", GPoint(10, 10), GPoint(50, 30), 0,
       {GPoint(10, 10), GPoint(50, 10), GPoint(50, 30), GPoint(10, 30)}, t.width},
      {"up and left", GPoint(50, 30), GPoint(10, 10), 0,
       {GPoint(50, 30), GPoint(10, 30), GPoint(10, 10), GPoint(50, 10)}, t.width},
      {"up and right", GPoint(0, 502), GPoint(1000, 0), 0,
       {GPoint(0, 502), GPoint(1000, 502), GPoint(1000, 0), GPoint(0, 0)}, t.width},
      {"down and left", GPoint(1000, 0), GPoint(0, 502), 0,
       {GPoint(1000, 0), GPoint(0, 0), GPoint(0, 502), GPoint(1000, 502)}, t.width},
      {"a quarter turn", GPoint(0, 0), GPoint(20, 40), M_PI / 2,
       {GPoint(0, 0), GPoint(0, 40), GPoint(20, 40), GPoint(20, 0)}, t.height},
      {"turned 30 degrees, drawn down", o, o + u * 40 + v * 20, M_PI / 6,
       {o, o + u * 40, o + u * 40 + v * 20, o + v * 20}, t.width},
      {"turned 30 degrees, drawn up", o, o + u * 40 - v * 20, M_PI / 6,
       {o, o + u * 40, o + u * 40 - v * 20, o - v * 20}, t.width},
      {"turned 120 degrees", o, o + v * 40 + u * 20, 2 * M_PI / 3,
       {o, o + v * 40, o + v * 40 + u * 20, o + u * 20}, t.height},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = add_rectangle(c.c0, c.c2, c.angle);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(near(r->get_corners()[i], c.corners[i], 1e-12)) << i;
    EXPECT_EQ(r->get_label(0)->get_label_type(), c.first);
    EXPECT_EQ(r->get_label(1)->get_label_type(), c.first == t.width ? t.height : t.width);
    EXPECT_EQ(r->get_label(2)->get_label_type(), t.area);
    EXPECT_EQ(r->get_label(3)->get_label_type(), t.perimeter);
    // Points 0 to 3 are the corners, 4 is the handle for turning and 5 the centre.
    EXPECT_EQ(r->get_num_points(), 6);
    EXPECT_TRUE(near(r->get_point(5), GPoint((c.c0.x + c.c2.x) / 2, (c.c0.y + c.c2.y) / 2), 1e-12));
  }
}

TEST_F(GRectangleModel, OperationsKeepWhatTheyShould) {
  auto reference = add_perspective();
  struct {
    const char* name;
    std::function<void(GRectangle&)> apply;
    bool keeps_corner0, keeps_angle, keeps_center, keeps_extents;
  } cases[] = {
      {"corner 2 moved", [](GRectangle& r) { r.move_point(2, false, GPoint(150, 120)); }, true, true, false, false},
      {"centre moved", [](GRectangle& r) { r.move_point(5, false, GPoint(100, 90)); }, false, true, false, true},
      {"rotated", [](GRectangle& r) { r.move_point(4, false, GPoint(150, 40)); }, false, false, true, true},
      {"side 0-1 over side 2-3", [](GRectangle& r) { r.move_edge(0, GPoint(110, 140)); }, false, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = add_rectangle(GPoint(60, 50), GPoint(120, 100), 0.3, reference->get_id());
    // Centre and side lengths are compared in the plane: under perspective the middle of the image
    // diagonal is in general not the middle of the rectangle, and image lengths change with the
    // place.
    const auto before = r->get_plane_corners();
    const GPoint corner0 = r->get_corners()[0];
    const double angle = r->get_angle();
    const GPoint center((before[0].x + before[2].x) / 2, (before[0].y + before[2].y) / 2);
    const double a = std::hypot(before[1].x - before[0].x, before[1].y - before[0].y);
    const double b = std::hypot(before[3].x - before[0].x, before[3].y - before[0].y);
    c.apply(*r);
    const auto after = r->get_plane_corners();
    expect_true_rectangle(*r, reference->transform);
    if (c.keeps_corner0) {
      EXPECT_TRUE(near(r->get_corners()[0], corner0, 1e-9));
    }
    if (c.keeps_angle) {
      // Compared exactly: these operations must leave the stored angle alone and not work it out
      // anew from the corners. This holds for a side moved past its opposite as well, which adds
      // no half turn.
      EXPECT_EQ(r->get_angle(), angle);
    }
    if (c.keeps_center) {
      EXPECT_TRUE(near(GPoint((after[0].x + after[2].x) / 2, (after[0].y + after[2].y) / 2), center, 1e-9));
    }
    if (c.keeps_extents) {
      EXPECT_LT(rel(value(*r, 0), a), 1e-9);
      EXPECT_LT(rel(value(*r, 1), b), 1e-9);
    }
  }
}

TEST_F(GRectangleModel, ImageTurnsAndFlipsMoveTheCornersWithTheImage) {
  struct {
    const char* name;
    AffineTransform t;
  } cases[] = {
      {"a quarter turn", AffineTransform::rotation(M_PI / 2)},
      {"a flip", AffineTransform::flip_horizontal()},
      {"a move", AffineTransform::translation(5, -7)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = add_rectangle(GPoint(10, 10), GPoint(60, 50), 0.5);
    const auto before = r->get_corners();
    r->apply_transform(c.t);
    const auto after = r->get_corners();
    // The same four corners, corners 1 and 3 possibly swapped.
    EXPECT_TRUE(near(after[0], c.t.apply(before[0]), 1e-9));
    EXPECT_TRUE(near(after[2], c.t.apply(before[2]), 1e-9));
    // Corners 0 and 2 span the same rectangle whether the angle follows side 0-1 or side 0-3, so
    // either order is right. Both corners must agree on it, which rules out a shape where 1 and 3
    // fall on one point.
    const bool same = near(after[1], c.t.apply(before[1]), 1e-9) && near(after[3], c.t.apply(before[3]), 1e-9);
    const bool swapped = near(after[1], c.t.apply(before[3]), 1e-9) && near(after[3], c.t.apply(before[1]), 1e-9);
    EXPECT_TRUE(same || swapped);
  }
}

TEST_F(GRectangleModel, ASideDraggedAcrossItsOppositeTurnsTheRectangleOver) {
  auto r = add_rectangle(GPoint(0, 0), GPoint(100, 50));
  // Side 0-1 (y = 0) to below side 2-3 (y = 50).
  r->move_edge(0, GPoint(40, 80));
  const auto c = r->get_corners();
  // The corners keep their numbers and only the distance across the side counts: y goes from 0 to
  // 80, while the 40 in x is ignored. The result is 100 by 30 with corner 0 now at the bottom.
  EXPECT_TRUE(near(c[0], GPoint(0, 80)));
  EXPECT_TRUE(near(c[1], GPoint(100, 80)));
  EXPECT_TRUE(near(c[2], GPoint(100, 50)));
  EXPECT_TRUE(near(c[3], GPoint(0, 50)));
}

TEST_F(GRectangleModel, ValuesWithoutAReferenceFollowTheTypedSides) {
  struct {
    const char* name;
    int32_t reference;  // -1: an id naming no element
    std::optional<double> a, b;
    bool defined;
  } cases[] = {
      {"both typed", 0, 40, 20, true},
      {"one side undefined", 0, 40, std::nullopt, false},
      {"neither", 0, std::nullopt, std::nullopt, false},
      {"an id naming no reference", -1, 40, 20, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = add_rectangle(GPoint(10, 10), GPoint(50, 30));
    if (c.reference == -1) r->set_reference_id(4711);
    // The plane is the image's own.
    EXPECT_TRUE(near(r->get_corners()[1], GPoint(50, 10), 1e-12));
    if (c.a) r->get_dimension(0)->set_value(mm(*c.a));
    if (c.b) r->get_dimension(1)->set_value(mm(*c.b));
    // The move has the area and the perimeter worked out again. In the image the sides are now 50
    // and 30, yet the results stay at 40 × 20 = 800 and 2 × (40 + 20) = 120, since without a
    // reference the typed sides count.
    r->move_point(2, true, GPoint(60, 40));
    EXPECT_EQ(undefined(*r, 2), !c.defined);
    EXPECT_EQ(undefined(*r, 3), !c.defined);
    if (c.defined) {
      EXPECT_DOUBLE_EQ(value(*r, 2), 800);
      EXPECT_DOUBLE_EQ(value(*r, 3), 120);
      // The typed sides stay.
      EXPECT_DOUBLE_EQ(value(*r, 0), 40);
    }
  }
}

TEST_F(GRectangleModel, AnInvalidPlaneMeasuresNothing) {
  auto reference = add_perspective();
  auto r = add_rectangle(GPoint(60, 50), GPoint(120, 100), 0, reference->get_id());
  EXPECT_FALSE(undefined(*r, 0));
  // Set without a notice, so it is the move on the next line that has the rectangle measure again.
  // The matrices still hold their numbers at this point: the flag alone decides.
  reference->valid = false;
  r->move_point(2, false, GPoint(130, 110));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(undefined(*r, i)) << i;
  // A plane whose matrices are no numbers maps corners 1 and 3 nowhere.
  reference->transform.to_plane.m.fill(kNaN);
  reference->transform.to_image.m.fill(kNaN);
  core->notify_reference_changed(reference->get_id());
  EXPECT_TRUE(std::isnan(r->get_corners()[1].x));
  // The corners that were given are kept in image coordinates, so they outlast a plane that maps
  // nothing.
  EXPECT_EQ(r->get_corners()[0], GPoint(60, 50));
}

TEST_F(GRectangleModel, TheNextValueGoesToTheFirstUndefinedSide) {
  auto r = add_rectangle(GPoint(10, 10), GPoint(50, 30));
  // An inactive rectangle offers no dimension and gives this value instead of an index.
  EXPECT_EQ(r->get_editable_dimension_index(), -99999);
  r->set_active(true);
  EXPECT_EQ(r->get_editable_dimension_index(), 0);
  r->get_dimension(0)->set_value(mm(40));
  r->on_dimension_value_set();
  EXPECT_EQ(r->get_editable_dimension_index(), 1);
  r->activate_label(3);
  // A label chosen by hand wins over the first undefined side, which is still 1.
  EXPECT_EQ(r->get_editable_dimension_index(), 3);
  ASSERT_FALSE(ui.activated_labels.empty());
  EXPECT_EQ(ui.activated_labels.back().second, 3);
  r->request_value_entry(2);
  r->request_value_entry(1);
  r->request_value_entry(4);
  ASSERT_EQ(ui.value_entries.size(), 2u);
  // The area's entry has bit 8 set (256) beside its unit class, a side's entry has the unit class
  // alone.
  EXPECT_EQ(ui.value_entries[0].options, static_cast<uint32_t>(UnitClass::Area) | (1u << 8));
  EXPECT_EQ(ui.value_entries[1].options, static_cast<uint32_t>(UnitClass::Length));
}

TEST_F(GRectangleModel, IndicesOutOfRangeGiveNothingAndChangeNothing) {
  auto r = add_rectangle(GPoint(10, 10), GPoint(50, 30));
  const auto corners = r->get_corners();
  // Labels, dimensions and sides have the indices 0 to 3, points 0 to 5. Both loops take the first
  // index below and above the range and one far off.
  for (int i : {-1, 4, 99}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r->get_label(i), nullptr);
    EXPECT_EQ(r->get_dimension(i), nullptr);
    r->set_dimension(i, std::make_shared<Dimension>(UnitClass::Length, DimensionFormat()));
    r->request_value_entry(i);
  }
  for (int i : {-1, 6, 99}) {
    r->set_point(i, GPoint(500, 500));
    r->set_point_drag_state(i, true);
    EXPECT_EQ(r->get_point(i), GPoint(0, 0));
    EXPECT_EQ(r->get_display_point(i), GPoint(0, 0));
  }
  r->move_edge(4, GPoint(500, 500));
  EXPECT_EQ(r->get_corners(), corners);
  // A drag mark on a valid point would show on point 0 as well, so this one query covers the bad
  // indices above.
  EXPECT_FALSE(r->get_point_drag_state(0));
  EXPECT_TRUE(ui.value_entries.empty());
}

TEST_F(GRectangleModel, OneDraggedPointMarksThemAll) {
  auto r = add_rectangle(GPoint(10, 10), GPoint(50, 30));
  // The mark is shared by the points of the rectangle: set through point 4 it shows on all six,
  // and it can be cleared through point 4 again.
  r->set_point_drag_state(4, true);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(r->get_point_drag_state(i)) << i;
  r->set_point_drag_state(4, false);
  EXPECT_FALSE(r->get_point_drag_state(4));
}

TEST_F(GRectangleModel, FontMagnificationOfTheShownLabels) {
  auto r = add_rectangle(GPoint(10, 10), GPoint(50, 30));
  MultiValue m = r->get_font_magnification_multi();
  EXPECT_TRUE(m.uniform);
  EXPECT_EQ(m.value, 1);
  r->get_label(1)->set_font_magnification(2);
  m = r->get_font_magnification_multi();
  EXPECT_FALSE(m.uniform);
  // The mean of the labels shown, those of the two sides: (1 + 2) / 2 = 1.5. Counting the hidden
  // area and perimeter labels at 1 would give 1.25.
  EXPECT_EQ(m.value, 1.5);
  r->set_show_edge_lengths(false);
  m = r->get_font_magnification_multi();
  EXPECT_TRUE(m.uniform);
  // With no label shown there is nothing to average and the result is a uniform 1, although label
  // 1 was set to 2.
  EXPECT_EQ(m.value, 1);
}

TEST_F(GRectangleModel, LabelLayout) {
  auto r = add_rectangle(GPoint(0, 0), GPoint(400, 300));
  r->set_show_area(true);
  r->set_show_circumference(true);
  const double fs = r->get_font_size();
  // Area and perimeter share the middle of the rectangle, each moved by g from (200, 150), the
  // area up and the perimeter down. The distance grows with the outline and the font.
  const double g = 3 * r->get_outline_width() + 0.5 * fs;
  EXPECT_TRUE(near(r->get_label(2)->get_anchor_position(), GPoint(200, 150 - g), 1e-9));
  EXPECT_TRUE(near(r->get_label(3)->get_anchor_position(), GPoint(200, 150 + g), 1e-9));
  r->set_show_area(false);
  EXPECT_TRUE(near(r->get_label(3)->get_anchor_position(), GPoint(200, 150), 1e-9));
  EXPECT_TRUE(near(r->get_label(0)->get_anchor_position(), GPoint(200, 0), 1e-9));
  EXPECT_TRUE(near(r->get_label(1)->get_anchor_position(), GPoint(0, 150), 1e-9));
  // Side labels sit inside a long enough side; off, neither fits.
  EXPECT_TRUE(r->get_edge_label_fits(0));
  EXPECT_TRUE(r->get_edge_label_fits(1));
  r->set_labels_within_line(false);
  EXPECT_FALSE(r->get_edge_label_fits(0));
  EXPECT_FALSE(r->get_edge_label_fits(1));
}

TEST_F(GRectangleModel, ASideLabelFitsOnlyWhenTheSideIsLonger) {
  auto r = add_rectangle(GPoint(0, 0), GPoint(400, 300));
  const auto label = r->get_label_dimension(0);
  label->update_layout();
  // The room a label takes: its text and 0.6 of the font size. The side must be longer than this;
  // a side of exactly this length gets no label inside it.
  const double need = 0.6 * r->get_font_size() + label->get_text_width();
  struct {
    const char* name;
    double length;
    bool fits;
  } cases[] = {{"exactly the room", need, false}, {"a little more", need + 0.01, true}, {"less", need - 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    r->move_point(1, false, GPoint(c.length, 0));
    // The text width does not depend on the side.
    label->update_layout();
    // Checked because the limit was measured on a side of 400; a label text that changed with the
    // side would move the limit being tested.
    ASSERT_DOUBLE_EQ(0.6 * r->get_font_size() + label->get_text_width(), need);
    EXPECT_EQ(r->get_edge_label_fits(0), c.fits);
  }
}

TEST_F(GRectangleModel, SettingsCopiedWithoutGeometryAndWithoutTheDocument) {
  auto source = add_rectangle(GPoint(0, 0), GPoint(100, 50));
  source->set_show_area(true);
  source->set_show_edge_lengths(false);
  source->set_fill_color(FillColorMode::custom, ElementColor::from_index(5));
  source->set_color(ElementColor::from_index(3));
  // A style prototype: no document of its own.
  auto prototype = std::make_shared<GRectangle>();
  // The lowest bit of 0x6FE is clear, so the geometry is left out and the corners stay at the
  // origin, while the label, fill and colour settings come over.
  prototype->copy_settings_from(source, 0x6FE, {});
  EXPECT_EQ(prototype->get_edit_core(), nullptr);
  EXPECT_EQ(prototype->get_corners()[2], GPoint(0, 0));
  EXPECT_FALSE(prototype->get_label(2)->is_hidden());
  EXPECT_TRUE(prototype->get_label(0)->is_hidden());
  EXPECT_EQ(prototype->get_fill_color(), ElementColor::from_index(5));
  EXPECT_EQ(prototype->get_color(), ElementColor::from_index(3));
  // Its setters record nothing in the editor's history.
  const int before = steps();
  prototype->set_line_width(7);
  EXPECT_EQ(steps(), before);
  // With the geometry bit the corners come too.
  auto copy = add_rectangle(GPoint(5, 5), GPoint(6, 6));
  copy->copy_settings_from(source, 0x1, {});
  EXPECT_EQ(copy->get_corners(), source->get_corners());
}

TEST_F(GRectangleModel, OtherElementsSnapToCornersAndEdges) {
  TouchGraphics g(1.0);
  for (double angle : {0.0, 0.5}) {
    SCOPED_TRACE(angle);
    auto r = add_rectangle(GPoint(0, 0), GPoint(100, 60), angle);
    auto other = std::make_shared<GMeasure>();
    core->add_element(other);
    // A list for each search: a snapped target sticks in its list.
    const auto snap = [&](const GPoint& p) {
      SnapElementList list;
      // Corners and sides compete in one list. Beside corner 0 at angle 0 the side is nearer, 0.2
      // against √0.13 ≈ 0.36, and still the corner has to win.
      list.add_object_corner_snaps(*core, other.get());
      list.add_object_outline_snaps(*core, other.get(), 0, false, GPoint(0, 0));
      return list.snap(g, p, 1.5);
    };
    const auto c = r->get_corners();
    for (size_t i = 0; i < 4; ++i) {
      const SnapResult s = snap(c[i] + GVector(0.3, -0.2));
      EXPECT_TRUE(s.snapped);
      EXPECT_TRUE(near(s.point, c[i], 1e-9)) << i;
    }
    // Near the middle of side 1-2, off it: onto the side.
    const GPoint m = midpoint(c[1], c[2]);
    // Square to side 1-2 and 0.5 long: for (100, 0) and (100, 60) it is (-60, 0) × 0.5 / 60 =
    // (-0.5, 0). The foot of the perpendicular is then m itself, within the radius of 1.5.
    const GVector out = GVector(c[1].y - c[2].y, c[2].x - c[1].x) * (0.5 / point_distance(c[1], c[2]));
    const SnapResult s = snap(m + out);
    EXPECT_TRUE(s.snapped);
    EXPECT_TRUE(near(s.point, m, 1e-6));
    core->remove_element(r);
    core->remove_element(other);
  }
}

TEST_F(GRectangleModel, RandomDragsKeepATrueRectangleOnAPerspectivePlane) {
  auto reference = add_perspective();
  auto r = add_rectangle(GPoint(60, 50), GPoint(130, 110), 0.2, reference->get_id());
  core->activateGElement(r->get_id());
  TouchGraphics g(1.0);
  std::mt19937 random(5);
  std::uniform_real_distribution<double> step(-12, 12);
  int ran = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const int kind = static_cast<int>(random() % 4);
    const GVector d(step(random), step(random));
    const int i = static_cast<int>(random() % 4);
    const auto c = r->get_corners();
    // Keep the rectangle well inside the reference's side of the horizon.
    if (c[0].x < 20 || c[0].x > 180 || c[2].x < 20 || c[2].x > 180) {
      // Moving the centre brings back a rectangle that has wandered too far to the left or right;
      // such a round drags nothing and does not count.
      r->move_point(5, false, GPoint(100, 80));
      continue;
    }
    bool done = false;
    switch (kind) {
      case 0: done = drag(r->get_corner_drag(i), g, c[static_cast<size_t>(i)], d); break;
      case 1: done = drag(r->get_edge_drag(i), g, midpoint(c[static_cast<size_t>(i)], c[(i + 1) % 4]), d); break;
      case 2: done = drag(r->get_rotate_drag(), g, r->get_point(4), d); break;
      default: done = drag(r->get_move_drag(), g, r->get_point(5), d); break;
    }
    ran += done ? 1 : 0;
    expect_true_rectangle(*r, reference->transform);
  }
  // Without this the test would pass even if hardly a drag started: of 60 rounds more than half
  // have to run.
  EXPECT_GT(ran, 30);
}

TEST_F(GRectangleModel, SidesStayWholeStepsThroughCornerAndSideDrags) {
  ScopedTestPreferences prefs;
  prefs.set_step(5);
  auto reference = add_perspective();
  auto r = std::make_shared<GRectangle>();
  core->add_element(r);
  r->set_reference_id(reference->get_id());
  r->set_geometry(GPoint(60, 50), GPoint(60, 50), 0);
  r->set_point(2, GPoint(123.4, 97.1));
  core->activateGElement(r->get_id());
  TouchGraphics g(1.0);
  // Whole to one part in 1e9 of the count of steps: 35 is 7 steps, 35.1 is 7.02 and fails. A
  // length of 0 fails too, since 0 is not less than 0.
  const auto whole = [](double v) { return std::fabs(v / 5 - std::round(v / 5)) < 1e-9 * std::fabs(v / 5); };
  std::mt19937 random(11);
  std::uniform_real_distribution<double> step(-9, 9);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    const auto c = r->get_corners();
    const int i = static_cast<int>(random() % 4);
    const GVector d(step(random), step(random));
    // Odd rounds drag a corner, even rounds a side. Whether the drag ran is not looked at: one
    // that did not start must leave whole steps as well.
    if (round % 2) drag(r->get_corner_drag(i), g, c[static_cast<size_t>(i)], d);
    else drag(r->get_edge_drag(i), g, midpoint(c[static_cast<size_t>(i)], c[(i + 1) % 4]), d);
    EXPECT_TRUE(whole(value(*r, 0))) << value(*r, 0);
    EXPECT_TRUE(whole(value(*r, 1))) << value(*r, 1);
  }
}

}  // namespace g_rectangle_test
