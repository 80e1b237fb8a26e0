// The rectangle reference: its plane, its sides and their labels, its
// setters and their undo steps, the label placement and the index checks.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/ElementFixture.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/prefs/ReferenceObjectSize.h"

namespace {

using GRectRefTest = ElementFixture;

// NaN and infinity stand in the side and corner tables below as lengths and coordinates that must
// not yield a plane.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Corners run 0-1-2-3 round the outline: 0-1 is the horizontal side the width belongs to, 0-3 the
// vertical side the height belongs to. The image size 420 by 594 is twice 210 by 297, so with
// those sides entered one plane unit covers two image units, and expected values can be checked by
// halving.
const std::array<GPoint, 4> kUpright{GPoint(0, 0), GPoint(420, 0), GPoint(420, 594), GPoint(0, 594)};

// With no side entered each side counts as one unit, so a rectangle can map points before it can
// measure. The image centre (210, 297) lands at 210/420 = 0.5 and 297/594 = 0.5. The measure still
// answers with its unit class, but as undefined and with value 0.
TEST_F(GRectRefTest, ANewRectangleMeasuresNothingButMapsInUnitsOfItsSides) {
  auto r = std::make_shared<GRectRef>();
  EXPECT_EQ(r->get_class_name(), "rectangle-reference");
  EXPECT_FALSE(r->is_valid());
  const DimensionValue v = r->measure_length(GPoint(0, 0), GPoint(10, 0));
  EXPECT_EQ(v.unit_class, UnitClass::Length);
  EXPECT_TRUE(v.undefined);
  EXPECT_EQ(v.value, 0);
  EXPECT_TRUE(r->get_label(2)->is_hidden());
  EXPECT_EQ(r->get_label_dimension(0)->get_prefix_text(), "H:");
  EXPECT_EQ(r->get_label_dimension(1)->get_prefix_text(), "V:");
  for (int i = 0; i < 4; ++i) r->set_point(i, kUpright[static_cast<size_t>(i)]);
  const GPoint p = r->image_to_plane(210, 297);
  EXPECT_DOUBLE_EQ(p.x, 0.5);
  EXPECT_DOUBLE_EQ(p.y, 0.5);
}

// Two image units make one plane unit here, so (100, 60) maps to (50, 30). Dimension 2 is not
// entered: it is the product of the other two, 210 * 297 = 62370.
TEST_F(GRectRefTest, EnteredSidesDefineThePlaneAndTheArea) {
  auto r = add_rect(kUpright, 210, 297);
  EXPECT_TRUE(r->is_valid());
  const GPoint p = r->image_to_plane(100, 60);
  EXPECT_NEAR(p.x, 50, 1e-9);
  EXPECT_NEAR(p.y, 30, 1e-9);
  const DimensionValue area = r->get_dimension(2)->get_value();
  EXPECT_FALSE(area.undefined);
  EXPECT_DOUBLE_EQ(area.value, 62370);
}

// Entry is guided: the active label moves from the width to the height once the width is known,
// because one side alone does not make the rectangle valid.
TEST_F(GRectRefTest, OnlyTheWidthLeavesItInvalidAndLeadsToTheHeight) {
  auto r = add_rect(kUpright, std::nullopt, std::nullopt);
  r->set_active(true);
  EXPECT_TRUE(r->get_label(0)->is_active());
  // The value goes into the dimension first and the rectangle is told afterwards; the checks that
  // follow cover the state after both calls.
  r->get_dimension(0)->set_value(mm(210));
  r->on_dimension_value_set();
  EXPECT_FALSE(r->is_valid());
  EXPECT_FALSE(r->get_label(0)->is_active());
  EXPECT_TRUE(r->get_label(1)->is_active());
  EXPECT_EQ(r->get_editable_dimension_index(), 1);
  r->activate_label(2);
  EXPECT_EQ(r->get_editable_dimension_index(), 2);
  // There are labels 0 to 2, so 5 selects none of them, and the editable index becomes -99999
  // instead of keeping the 2 from before.
  r->activate_label(5);
  EXPECT_EQ(r->get_editable_dimension_index(), -99999);
}

// The photographed sheet's plane, checked against the homography that made
// its corners: plane points mapped into the image measure what they are apart.
TEST_F(GRectRefTest, ThePlaneIsThePhotographedSheets) {
  auto r = add_sheet();
  ASSERT_TRUE(r->is_valid());
  // The pairs are plane coordinates on a sheet of 210 by 297. The last one lies partly outside the
  // sheet, so the mapping is also tested beyond the corners that define it: its ends are 350 and
  // 420 apart per axis, about 546.7 in all.
  struct {
    long double x0, y0, x1, y1;
  } cases[] = {{0, 0, 210, 0}, {0, 0, 0, 297}, {10, 20, 200, 280}, {105, 0, 105, 297}, {-50, 400, 300, -20}};
  for (const auto& c : cases) {
    const GPoint a = PhotographedSheet::to_image(c.x0, c.y0), b = PhotographedSheet::to_image(c.x1, c.y1);
    const double expected = static_cast<double>(std::hypot(c.x1 - c.x0, c.y1 - c.y0));
    // The tolerance is relative, about 2e-7 for a length of 210, so short and long distances are
    // held to the same precision.
    EXPECT_NEAR(r->measure_length(a, b).value, expected, expected * 1e-9) << c.x0 << "," << c.y0;
  }
  // The opposite direction from the pairs above: a plane point sent to the image has to come back
  // to its own coordinates.
  const GPoint q = r->image_to_plane(PhotographedSheet::to_image(30, 40).x, PhotographedSheet::to_image(30, 40).y);
  EXPECT_NEAR(q.x, 30, 1e-9);
  EXPECT_NEAR(q.y, 40, 1e-9);
  // A right angle of the sheet and its area.
  const GPoint v = PhotographedSheet::to_image(50, 50), e0 = PhotographedSheet::to_image(150, 50),
               e2 = PhotographedSheet::to_image(50, 120);
  // The vertex is the first argument. From (50, 50) one arm runs 100 along x and the other 70
  // along y, which is a right angle on the sheet although perspective bends it in the image.
  EXPECT_NEAR(r->measure_angle(v, e0, e2).value, M_PI / 2, 1e-9);
  EXPECT_NEAR(r->measure_area({PhotographedSheet::to_image(0, 0), PhotographedSheet::to_image(100, 0),
                               PhotographedSheet::to_image(100, 50), PhotographedSheet::to_image(0, 50)})
                  .value,
              5000, 5000 * 1e-9);
}

// The measures are the plane transform's own, bit for bit: the angle with
// the points p0, p2, p1 and the area as an absolute value.
TEST_F(GRectRefTest, TheMeasuresAreThePlaneTransformsBitForBit) {
  auto r = add_sheet();
  const PlaneTransform& t = r->get_plane_transform();
  // Three points without symmetry, so that swapping two of them or dropping a sign changes the
  // result.
  const GPoint a(130, 100), b(300, 250), c(180, 320);
  EXPECT_EQ(r->measure_length(a, b).value, t.measure_length(a, b));
  // The last two arguments trade places between the two calls: the rectangle takes (a, b, c) and
  // the transform receives (a, c, b). Passing them straight through would compare a different
  // angle.
  EXPECT_EQ(r->measure_angle(a, b, c).value, t.measure_angle(a, c, b));
  EXPECT_EQ(r->measure_angle(a, b, c).unit_class, UnitClass::Angle);
  // Clockwise, so the signed area is negative.
  const std::vector<GPoint> polygon{a, c, b};
  // In image coordinates the shoelace sum for this order is 23600 - 51000 - 2500 = -29900.
  // Checking the sign first makes sure the absolute value in the next check has something to do.
  EXPECT_LT(t.measure_area(polygon), 0);
  EXPECT_EQ(r->measure_area(polygon).value, std::abs(t.measure_area(polygon)));
  EXPECT_EQ(r->measure_area(polygon).unit_class, UnitClass::Area);
}

// A side that is not a finite length above 0 defines no plane: the
// rectangle measures nothing, elements attached to it show no number, and
// the area label shows no product.
TEST_F(GRectRefTest, SidesThatDefineNoPlane) {
  // Each case spoils one side and leaves the other usable, so a check that looked at only one of
  // them would be noticed.
  struct {
    const char* name;
    std::optional<double> w, h;
  } cases[] = {{"width undefined", std::nullopt, 297}, {"height undefined", 210, std::nullopt},
               {"width 0", 0, 297},                    {"height 0", 210, 0},
               {"width negative", -210, 297},          {"height NaN", 210, kNaN},
               {"width infinite", kInf, 297}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = add_rect(kUpright, c.w, c.h);
    // The attached measure learns of its reference by id. With end points 100 apart it would show
    // a number if the rectangle gave it a plane.
    auto measure = std::make_shared<GMeasure>();
    core->add_element(measure);
    measure->set_end_points(0, 0, 100, 0);
    measure->set_reference_id(r->get_id());
    EXPECT_FALSE(r->is_valid());
    // The same outcome is required of length, angle and area: undefined and a value of 0, so a NaN
    // or infinite side never reaches the result.
    for (const DimensionValue& v :
         {r->measure_length(GPoint(0, 0), GPoint(1, 1)), r->measure_angle(GPoint(0, 0), GPoint(1, 0), GPoint(0, 1)),
          r->measure_area({GPoint(0, 0), GPoint(1, 0), GPoint(0, 1)})}) {
      EXPECT_TRUE(v.undefined);
      EXPECT_EQ(v.value, 0);
    }
    EXPECT_TRUE(measure->get_dimension(0)->get_value().undefined);
    EXPECT_TRUE(r->get_dimension(2)->get_value().undefined);
    // The map stays finite in units of the side.
    const GPoint p = r->image_to_plane(210, 297);
    // Mapping is not refused when measuring is. Even a NaN or infinite side must not leak into the
    // coordinates.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // Both elements leave the core before the next case, so each case starts without an earlier
    // rectangle or measure in it.
    core->remove_element(measure);
    core->remove_element(r);
  }
}

// Here both sides are good lengths and the corners are at fault: all in one point, all on one
// line, or one with a NaN coordinate. Validity therefore depends on corners as well as on sides.
TEST_F(GRectRefTest, CornersThatDefineNoPlane) {
  struct {
    const char* name;
    std::array<GPoint, 4> corners;
  } cases[] = {
      {"coincident", {GPoint(5, 5), GPoint(5, 5), GPoint(5, 5), GPoint(5, 5)}},
      {"collinear", {GPoint(0, 0), GPoint(10, 0), GPoint(20, 0), GPoint(30, 0)}},
      {"not finite", {GPoint(0, 0), GPoint(kNaN, 0), GPoint(20, 20), GPoint(0, 20)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = add_rect(c.corners, 210, 297);
    EXPECT_FALSE(r->is_valid());
    EXPECT_TRUE(r->measure_length(GPoint(0, 0), GPoint(1, 0)).undefined);
    // The recorded lines are emptied first, so anything found afterwards comes from this
    // rectangle. It is then rendered and drawn while active, and neither may add a line.
    graphics->lines.clear();
    render(*r, *graphics);
    r->set_active(true);
    r->draw(*graphics, 0);
    EXPECT_TRUE(graphics->lines.empty());
    core->remove_element(r);
  }
}

// The valid indices of dimensions and labels are 0 to 2. Getters answer null outside them, while
// the calls that act must leave the rectangle and the user interface untouched.
TEST_F(GRectRefTest, IndicesOutsideTheRangeAnswerEmptyAndDoNothing) {
  auto r = add_rect(kUpright, 210, 297);
  for (int i : {-99999, -1, 3, 4, 1000}) {
    SCOPED_TRACE(i);
    // Index 3 is left out of the null checks but still goes through the two calls below.
    if (i != 3) {
      EXPECT_EQ(r->get_dimension(i), nullptr);
      EXPECT_EQ(r->get_label(i), nullptr);
      EXPECT_EQ(r->get_label_dimension(i), nullptr);
    }
    // The offered dimension is a fresh one without the entered value. Had it been stored in a
    // neighbouring slot, the 210 or 297 checked after the loop would be lost.
    r->set_dimension(i, std::make_shared<Dimension>(UnitClass::Length, DimensionFormat()));
    r->request_value_entry(i);
  }
  EXPECT_TRUE(ui.value_entries.empty());
  EXPECT_DOUBLE_EQ(r->get_dimension(0)->get_value().value, 210);
  EXPECT_DOUBLE_EQ(r->get_dimension(1)->get_value().value, 297);
}

// Both sides are lengths and send the same options, while the area sends others. The entry also
// carries the element's id and the dimension's index, which tie it to its origin.
TEST_F(GRectRefTest, ValueEntriesNameTheUnitClass) {
  auto r = add_rect(kUpright, std::nullopt, std::nullopt);
  for (int i = 0; i < 3; ++i) r->request_value_entry(i);
  ASSERT_EQ(ui.value_entries.size(), 3u);
  EXPECT_EQ(ui.value_entries[0].options, 2u);
  EXPECT_EQ(ui.value_entries[1].options, 2u);
  EXPECT_EQ(ui.value_entries[2].options, 0x103u);
  EXPECT_EQ(ui.value_entries[2].element_id, r->get_id());
  EXPECT_EQ(ui.value_entries[2].dimension, 2);
}

// Render tasks and tests have no user interface: every call to it is skipped.
TEST_F(GRectRefTest, WithoutAUserInterfaceNothingIsAsked) {
  // The fixture's ui object still exists but the core no longer points to it, so its empty records
  // at the end show that no call got through.
  core->set_ui_control(nullptr);
  auto r = add_rect(kUpright, std::nullopt, std::nullopt);
  r->request_value_entry(0);
  r->activate_label(1);
  EXPECT_TRUE(r->get_label(1)->is_active());
  // This rectangle was never added to a core, which is a second way to have no user interface and
  // needs its own null check.
  auto loose = std::make_shared<GRectRef>();
  loose->request_value_entry(0);
  loose->activate_label(0);
  EXPECT_TRUE(ui.value_entries.empty());
  EXPECT_TRUE(ui.activated_labels.empty());
}

// Exactly one notice is expected, so adding the rectangle must not report an activation by itself.
// The notice holds the element and the label's index.
TEST_F(GRectRefTest, ActivatingALabelTellsTheUserInterface) {
  auto r = add_rect(kUpright, 210, 297);
  r->activate_label(1);
  ASSERT_EQ(ui.activated_labels.size(), 1u);
  EXPECT_EQ(ui.activated_labels[0].first, r);
  EXPECT_EQ(ui.activated_labels[0].second, 1);
}

TEST_F(GRectRefTest, AStandardSizeGoesLongerSideToLongerLookingSide) {
  ReferenceObjectSize a4(4);
  // The corners decide which side looks longer. In kUpright 594 is more than 420, so 297 goes to
  // the height; in the wide case 594 lies across and the width gets it. Equal sides count as
  // taller.
  struct {
    const char* name;
    std::array<GPoint, 4> corners;
    double width, height;
  } cases[] = {
      {"taller than wide", kUpright, 210, 297},
      {"wider than tall", {GPoint(0, 0), GPoint(594, 0), GPoint(594, 420), GPoint(0, 420)}, 297, 210},
      {"square: the height gets the larger", {GPoint(0, 0), GPoint(100, 0), GPoint(100, 100), GPoint(0, 100)}, 210,
       297},
  };
  // Each case's element is kept until the end: a step merges with the one
  // before when its element has the same address, which a freed one can pass on.
  std::vector<std::shared_ptr<GRectRef>> kept;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = add_rect(c.corners, std::nullopt, std::nullopt);
    kept.push_back(r);
    // Counted after the rectangle was added, so the difference of one below belongs to the
    // standard size alone, although it sets both sides.
    const int before = steps();
    r->set_standard_size(a4);
    // The standard size's texts convert through single precision.
    EXPECT_NEAR(r->get_dimension(0)->get_value().value, c.width, 1e-4);
    EXPECT_NEAR(r->get_dimension(1)->get_value().value, c.height, 1e-4);
    EXPECT_FALSE(r->get_dimension(0)->value_is_master());
    EXPECT_TRUE(r->is_valid());
    EXPECT_EQ(steps(), before + 1);
    core->remove_element(r);
  }
}

TEST_F(GRectRefTest, MovingACornerReanchorsTheLabelsOnItsSides) {
  auto r = add_rect(kUpright, 210, 297);
  auto anchor = [&](int i) { return r->get_label(i)->get_anchor_position(); };
  const GPoint w = anchor(0), h = anchor(1), a = anchor(2);
  // Corner 2 belongs to neither of the two labelled sides, so only the area label's anchor may
  // follow it.
  r->set_point(2, GPoint(500, 700));
  EXPECT_EQ(anchor(0), w);
  EXPECT_EQ(anchor(1), h);
  EXPECT_NE(anchor(2), a);
  // Corner 0 is shared by both labelled sides, so both anchors move. The width's is the midpoint
  // of (-20, -30) and (420, 0): x = 400/2 = 200 and y = -30/2 = -15.
  r->set_point(0, GPoint(-20, -30));
  EXPECT_NE(anchor(0), w);
  EXPECT_NE(anchor(1), h);
  EXPECT_EQ(anchor(0), GPoint(200, -15));
}

// A side of 20 leaves no room for the label, a side of 600 does. Each side is judged by its own
// length, and the label's vertical alignment goes from 3 to 1 when it moves into the line.
TEST_F(GRectRefTest, ASideLabelMovesIntoItsLineWhenItFits) {
  auto r = add_rect({GPoint(0, 0), GPoint(20, 0), GPoint(20, 600), GPoint(0, 600)}, 210, 297);
  ASSERT_TRUE(r->get_labels_within_line());
  EXPECT_FALSE(r->is_label_within_line(0));
  EXPECT_EQ(r->get_label_dimension(0)->get_v_alignment(), 3);
  EXPECT_TRUE(r->is_label_within_line(1));
  // Stretching the top side from 20 to 600 must be enough to decide again, without any call about
  // labels.
  r->set_point(1, GPoint(600, 0));
  EXPECT_TRUE(r->is_label_within_line(0));
  EXPECT_EQ(r->get_label_dimension(0)->get_v_alignment(), 1);
  // Placement 0 takes both labels out of their lines, however long the sides are.
  r->set_label_placement(0);
  EXPECT_FALSE(r->is_label_within_line(0));
  EXPECT_FALSE(r->is_label_within_line(1));
}

TEST_F(GRectRefTest, CopyingTheStyleKeepsTheGridMode) {
  auto source = std::make_shared<GRectRef>();
  source->set_grid_visibility(GRectRef::grid_always);
  source->set_h_subdivisions(5);
  source->set_v_subdivisions(7);
  // The source's mode differs from that of a new rectangle, so the last check can tell a copied
  // mode from a kept one.
  source->set_grid_mode(GRectRef::grid_none);
  auto r = std::make_shared<GRectRef>();
  r->copy_settings_from(source, 2, {});
  EXPECT_EQ(r->get_grid_visibility(), GRectRef::grid_always);
  EXPECT_EQ(r->get_h_subdivisions(), 5);
  EXPECT_EQ(r->get_v_subdivisions(), 7);
  EXPECT_EQ(r->get_grid_mode(), GRectRef::grid_subdivisions);
}

TEST_F(GRectRefTest, FontMagnificationOfTheVisibleLabels) {
  auto r = std::make_shared<GRectRef>();
  // With edge labels off there is no magnification to collect, and the answer falls back to a
  // uniform 1.0.
  r->set_edge_labels(false);
  EXPECT_EQ(r->get_font_magnification_multi().uniform, true);
  EXPECT_EQ(r->get_font_magnification_multi().value, 1.0);
  r->set_edge_labels(true);
  r->set_show_area(true);
  // The values 1, 2 and 4 give 2, the middle one, where their mean would be about 2.33. Hiding the
  // area leaves 1 and 2, and an even count gives the midpoint 1.5. Hidden labels do not take part.
  r->get_label(0)->set_font_magnification(1);
  r->get_label(1)->set_font_magnification(2);
  r->get_label(2)->set_font_magnification(4);
  EXPECT_FALSE(r->get_font_magnification_multi().uniform);
  EXPECT_EQ(r->get_font_magnification_multi().value, 2);
  r->set_show_area(false);
  EXPECT_EQ(r->get_font_magnification_multi().value, 1.5);
}

// Counts are clamped to 0 … 100 wherever they come from: a huge count would
// hang every frame, and the grid's first line index overflows.
TEST_F(GRectRefTest, SubdivisionCountsAreClamped) {
  // The table holds both bounds, their nearest neighbours and the extremes of int: 100 stays, 101
  // becomes 100, -1 becomes 0.
  struct {
    int given, kept;
  } cases[] = {{3, 3}, {0, 0}, {100, 100}, {101, 100}, {-1, 0}, {std::numeric_limits<int>::max(), 100},
               {std::numeric_limits<int>::min(), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    auto r = std::make_shared<GRectRef>();
    r->set_h_subdivisions(c.given);
    r->set_v_subdivisions(c.given);
    EXPECT_EQ(r->get_h_subdivisions(), c.kept);
    EXPECT_EQ(r->get_v_subdivisions(), c.kept);
    auto copy = std::make_shared<GRectRef>();
    copy->copy_settings_from(r, 2, {});
    EXPECT_EQ(copy->get_h_subdivisions(), c.kept);
  }
}

// Each setter is one merged step named after its property; nothing changed, no step.
TEST_F(GRectRefTest, SettersAreMergedUndoSteps) {
  auto r = add_rect(kUpright, 210, 297);
  // The setters take k so that k = 0 and k = 1 give different values. The value for 0 must also
  // differ from what the rectangle starts with, or the first call would change nothing and add no
  // step.
  struct {
    const char* name;
    std::function<void(GRectRef&, int)> set;
  } cases[] = {
      {"rectref:color", [](GRectRef& e, int k) { e.set_color(ElementColor::from_index(k + 1)); }},
      {"rectref:line-width", [](GRectRef& e, int k) { e.set_line_width(k + 2); }},
      {"rectref:line-width-magnification", [](GRectRef& e, int k) { e.set_line_width_magnification(k + 2); }},
      {"rectref:h-subdivisions", [](GRectRef& e, int k) { e.set_h_subdivisions(k + 3); }},
      {"rectref:v-subdivisions", [](GRectRef& e, int k) { e.set_v_subdivisions(k + 3); }},
      {"rectref:grid-visibility",
       [](GRectRef& e, int k) { e.set_grid_visibility(k ? GRectRef::grid_never : GRectRef::grid_always); }},
      {"rectref:font-magnification", [](GRectRef& e, int k) { e.set_font_magnification(k + 2); }},
      {"rectref:font-size", [](GRectRef& e, int k) { e.set_font_base_size(k + 20); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = steps();
    // Traced for the line width: 2 opens a step, 3 joins it because the same property of the same
    // element changes again, and the second 3 changes nothing.
    c.set(*r, 0);
    EXPECT_EQ(steps(), before + 1);
    c.set(*r, 1);
    EXPECT_EQ(steps(), before + 1);
    c.set(*r, 1);
    EXPECT_EQ(steps(), before + 1);
  }
}

TEST_F(GRectRefTest, LineWidthSetsTheLabelClearanceAndTheOutline) {
  auto r = std::make_shared<GRectRef>();
  // The drawn width is 2 * 1.5 = 3. The labels keep clear by half of it plus the outline, 1.5 +
  // 0.9 = 2.4, so they stay off the line and its border.
  r->set_line_width(2);
  r->set_line_width_magnification(1.5);
  EXPECT_DOUBLE_EQ(r->get_outline_width(), 0.9);
  EXPECT_DOUBLE_EQ(r->get_label_dimension(0)->get_line_clearance(), 2 * 1.5 * 0.5 + 0.9);
  EXPECT_DOUBLE_EQ(r->get_label_dimension(1)->get_line_clearance(), 2 * 1.5 * 0.5 + 0.9);
  // The drawn width is now 15, five times as much, but the outline grows only to its upper limit
  // of 1.0.
  r->set_line_width(10);
  EXPECT_DOUBLE_EQ(r->get_outline_width(), 1.0);
}

TEST_F(GRectRefTest, ATransformMovesTheCornersAndThePlane) {
  auto r = add_rect(kUpright, 210, 297);
  // After scaling, the top side is 210 image units long and still stands for 210. A plane kept
  // from before the transform would give 105 for it.
  r->apply_transform(AffineTransform::scaling(0.5));
  EXPECT_EQ(r->get_point(2), GPoint(210, 297));
  EXPECT_NEAR(r->measure_length(GPoint(0, 0), GPoint(210, 0)).value, 210, 1e-9);
}

// An inactive rectangle offers only its activation. An active one offers corner and edge drags in
// turn, corner i at 2i and edge i at 2i + 1, which puts edge 3 at index 7, with the activation at
// the very end.
TEST_F(GRectRefTest, InteractionsWhileActive) {
  auto r = add_rect(kUpright, 210, 297);
  std::vector<InteractionEntry> entries;
  r->collect_interactions(entries);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].get_interaction(), &r->get_activation());
  r->set_active(true);
  entries.clear();
  r->collect_interactions(entries);
  ASSERT_GE(entries.size(), 9u);
  EXPECT_EQ(entries[0].get_interaction(), &r->get_corner_drag(0));
  EXPECT_EQ(entries[1].get_interaction(), &r->get_edge_drag(0));
  EXPECT_EQ(entries[7].get_interaction(), &r->get_edge_drag(3));
  EXPECT_EQ(entries.back().get_interaction(), &r->get_activation());
  // Locking the geometry takes away the drags although the rectangle is still active, which leaves
  // a single entry.
  r->set_locks(GElement::kLockGeometry, true);
  entries.clear();
  r->collect_interactions(entries);
  EXPECT_EQ(entries.size(), 1u);
}

}  // namespace
