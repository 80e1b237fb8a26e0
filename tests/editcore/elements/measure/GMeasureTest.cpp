// The measure element: its ends, what it measures through its reference,
// the line preset, its queries and the undo steps of its setters.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "MeasureFixture.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/undo/UndoHistory.h"
#include "editcore/elements/implicitref/GImplicitRef.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/style/LineCap_Arrow.h"
#include "editcore/style/LineCap_Flat.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/snapping/SnapElement_point.h"
#include "editcore/snapping/SnapResult.h"
#include "editcore/support/TouchScript.h"
#include "support/CrashLogRecorder.h"
#include "support/NonFinite.h"

namespace {

using GMeasureTest = MeasureFixture;

// Each coordinate is judged on its own: NaN, an infinity or a magnitude above 1e10 becomes 0 and
// the other coordinate is kept, so (3, inf) is stored as (3, 0). Exactly 1e10 still passes,
// 1.0000001e10 does not. Two bad coordinates in one call still give a single report.
TEST_F(GMeasureTest, CoordinatesThatAreNoNumbersOrTooLargeBecomeZeroWithOneWarning) {
  struct {
    double x, y;
    GPoint stored;
    bool warns;
  } cases[] = {
      {kNaN, 5, {0, 5}, true},        {3, kInf, {3, 0}, true},        {-kInf, -kInf, {0, 0}, true},
      {1e10, -1e10, {1e10, -1e10}, false}, {1.0000001e10, 2, {0, 2}, true}, {4, 5, {4, 5}, false},
  };
  for (const auto& c : cases) {
    auto m = add_measure({0, 0}, {1, 1});
    // Recording starts after the measure is built and added, so only reports of the setPoint call
    // below are counted.
    CrashLogRecorder log;
    m->setPoint(1, true, c.x, c.y);
    EXPECT_EQ(m->get_point(1), c.stored) << c.x << " " << c.y;
    const auto reports = log.reports();
    ASSERT_EQ(reports.size(), c.warns ? 1u : 0u) << c.x << " " << c.y;
    if (c.warns) {
      EXPECT_EQ(reports[0].tag, "GMeasure::setPoint");
      // Searching backwards from position 0 can match only at the very start, so this checks the
      // prefix of the payload.
      EXPECT_EQ(reports[0].payload.rfind("invalid input coordinate 1: ", 0), 0u) << reports[0].payload;
      EXPECT_NE(reports[0].payload.find(" viewSize: "), std::string::npos) << reports[0].payload;
    }
  }
}

// Line and measure are the same class and differ only by the preset passed to the constructor, so
// the two are built with equal ends and compared side by side.
TEST_F(GMeasureTest, TheLinePresetHasFlatCapsAHiddenLabelAndNoLengthSteps) {
  auto reference = add<PerspectiveReference>();
  auto line = add_measure({30, 30}, {100, 40}, GMeasure::kLinePreset);
  auto measure = add_measure({30, 30}, {100, 40});
  EXPECT_EQ(line->get_line_cap(0)->get_type(), LineCap::flat);
  EXPECT_EQ(line->get_line_cap(1)->get_type(), LineCap::flat);
  EXPECT_TRUE(line->is_label_hidden());
  EXPECT_EQ(line->get_category(), 0);
  EXPECT_EQ(measure->get_line_cap(0)->get_type(), LineCap::arrow);
  EXPECT_EQ(measure->get_category(), 1);
  // The preset has to survive new_instance, or a line's new instance would come out as a measure
  // with arrows and a label.
  EXPECT_EQ(line->new_instance()->get_preset(), "line");
}

// Values are compared with EXPECT_EQ instead of a tolerance. Measure, angle, area and circle must
// therefore pass on the reference's own doubles; a second computation of the same length could
// differ in the last bit and fail here.
TEST_F(GMeasureTest, LengthComesFromTheReferenceBitForBit) {
  auto perspective = add<PerspectiveReference>();
  auto invalid = add<PerspectiveReference>();
  invalid->valid = false;
  auto scaled = add<TestReference>();  // a reference that answers nothing defined
  // A canvas with a unit distance brings its implicit reference along.
  auto canvas = std::make_shared<GLBackgroundImage_Canvas>();
  core->set_background(canvas);
  canvas->set_unit_distance(core.get(), "7 mm");
  const std::shared_ptr<GImplicitRef> implicit = core->get_implicit_reference();
  // The case table below dereferences the implicit reference, so the test has to stop here when
  // the unit distance did not bring one.
  ASSERT_TRUE(implicit && implicit->is_valid());
  // Rectangles: a sheet seen in perspective, one without sides and one with a side of 0.
  auto rect = [&](std::optional<double> w, std::optional<double> h) {
    // The corners are the same for all three rectangles; only the sides differ, so a difference in
    // the outcome comes from the sides alone.
    auto r = add<GRectRef>();
    const GPoint c[4] = {{12, 8}, {190, 30}, {175, 160}, {25, 140}};
    for (int i = 0; i < 4; ++i) r->set_point(i, c[i]);
    for (int i = 0; i < 2; ++i) {
      const std::optional<double> side = i == 0 ? w : h;
      // A side that is not given keeps the dimension the rectangle was created with, which is how
      // the case without sides differs from the one with a side of 0.
      if (!side) continue;
      DimensionValue v;
      v.unit_class = UnitClass::Length;
      v.value = *side;
      v.undefined = false;
      r->get_dimension(i)->set_value(v);
    }
    return r;
  };
  auto sheet = rect(210, 297);
  auto sideless = rect(std::nullopt, std::nullopt);
  auto flat_side = rect(0.0, 297.0);
  struct {
    const char* name;
    std::shared_ptr<GElement> reference;
    // The same object as reference, seen through the interface that measures. The element pointer
    // supplies the id to attach to, this one the expected values.
    const GElement_Reference* plane;
    bool defined;
  } cases[] = {
      {"perspective", perspective, perspective.get(), true},
      {"invalid", invalid, invalid.get(), false},
      {"test reference", scaled, scaled.get(), false},
      {"implicit", implicit, implicit.get(), true},
      {"rectangle", sheet, sheet.get(), true},
      {"rectangle without sides", sideless, sideless.get(), false},
      {"rectangle with a side of 0", flat_side, flat_side.get(), false},
  };
  // The third pair has equal ends, so a reference that can measure must give a defined length for
  // it too, not an undefined one.
  const GPoint ends[][2] = {{{20, 20}, {180, 40}}, {{50, 140}, {60, 20}}, {{33.3, 33.3}, {33.3, 33.3}}};
  for (const auto& c : cases) {
    auto m = add_measure({0, 0}, {1, 1});
    m->set_reference_id(c.reference->get_id());
    for (const auto& e : ends) {
      m->set_point(0, e[0]);
      m->setPoint(1, false, e[1].x, e[1].y);
      const DimensionValue v = value_of(*m);
      // The expected length is taken from the ends the measure has stored, not from the table, so
      // the comparison holds even if a setter adjusts an end while attached.
      const DimensionValue want = c.plane->measure_length(m->get_point(0), m->get_point(1));
      EXPECT_EQ(v.undefined, !c.defined) << c.name;
      EXPECT_EQ(v.unit_class, UnitClass::Length) << c.name;
      if (c.defined) {
        // The plane's transform and the reference's own measure_length are both compared, so the
        // two ways to the length must agree to the last bit.
        EXPECT_EQ(v.value, c.plane->get_plane_transform().measure_length(m->get_point(0), m->get_point(1)))
            << c.name;
        EXPECT_EQ(v.value, want.value) << c.name;
      }
      // An undefined length shows the format's text, never a NaN.
      EXPECT_EQ(m->get_label_dimension(0)->get_text().find("nan"), std::string::npos) << c.name;
    }
  }
  // An angle attached to each reference shows what the reference answers
  // for (vertex, point 0, point 2), turned by its orientation, in degrees;
  // it never maps points itself.
  const GPoint legs[3] = {{150, 60}, {60, 70}, {90, 130}};
  for (const auto& c : cases) {
    // The two orientations show the two sides of the same angle and add up to 360 degrees: if the
    // reference answers a quarter turn, clockwise shows 90 and counter-clockwise 270.
    for (bool ccw : {true, false}) {
      auto a = add<GAngle>();
      a->set_points({{0, legs[0]}, {1, legs[1]}, {2, legs[2]}});
      a->set_reference_id(c.reference->get_id());
      // Toggled only when needed, so the test does not depend on the orientation a new angle
      // starts with.
      if (a->get_orientation_ccw() != ccw) a->toggle_orientation();
      const DimensionValue v = a->get_dimension(0)->get_value();
      EXPECT_EQ(v.undefined, !c.defined) << c.name;
      if (c.defined) {
        // The vertex is the angle's point 1, so it goes first here although it is the second entry
        // of legs.
        const double r = c.plane->measure_angle(legs[1], legs[0], legs[2]).value;
        EXPECT_EQ(v.value, (ccw ? 2 * M_PI - r : r) * 180 / M_PI) << c.name << " " << ccw;
      }
      EXPECT_EQ(a->get_label_dimension(0)->get_text().find("nan"), std::string::npos) << c.name;
    }
  }
  // An area attached to each reference shows the reference's absolute plane
  // area of its border, each edge's plane length, and their sum in border
  // order as its perimeter; it never maps points itself.
  const std::vector<GPoint> border{{20, 20}, {180, 40}, {150, 130}, {60, 140}, {33.3, 80}};
  for (const auto& c : cases) {
    auto a = add<GArea>();
    a->set_border_points(border);
    a->set_reference_id(c.reference->get_id());
    const DimensionValue area = a->get_dimension(0)->get_value();
    EXPECT_EQ(area.undefined, !c.defined) << c.name;
    // Dimension 0 is the area and -1 the perimeter; the edges are addressed further down by the
    // ids of the control points. A reference that cannot measure has to leave both totals
    // undefined.
    EXPECT_EQ(a->get_dimension(-1)->get_value().undefined, !c.defined) << c.name;
    if (!c.defined) continue;
    EXPECT_EQ(area.value, c.plane->measure_area(border).value) << c.name;
    // The sum is built up in border order, because adding doubles in another order can change the
    // last bits and the exact comparison below would fail.
    double perimeter = 0;
    const auto points = a->get_ctrl_points();
    for (size_t i = 0; i < points.size(); ++i) {
      // The modulo closes the border: with five points, edge 4 runs from point 4 back to point 0.
      const double l = c.plane->measure_length(border[i], border[(i + 1) % border.size()]).value;
      // An edge's length is found under the id of the control point it starts from, which need not
      // be the index i.
      EXPECT_EQ(a->get_dimension(points[i].id)->get_value().value, l) << c.name << " " << i;
      perimeter += l;
    }
    EXPECT_EQ(a->get_dimension(-1)->get_value().value, perimeter) << c.name;
  }
  // A circle attached to each reference lies in its plane: its plane points
  // are the reference's own map of its control points, its radius the
  // reference's length from point 0 to the centre, and area and
  // circumference follow from that radius and the swept angle.
  const std::array<GPoint, 3> rim{{{120, 60}, {70, 110}, {60, 50}}};
  for (const auto& c : cases) {
    auto circle = add<GCircle>();
    circle->set_reference_id(c.reference->get_id());
    circle->set_three_points(rim);
    circle->toggle_segment(1);
    const auto p = circle->get_points_array();
    const auto q = circle->get_plane_points();
    const DimensionValue r = circle->get_dimension(GCircle::kRadius)->get_value();
    EXPECT_EQ(r.undefined, !c.defined) << c.name;
    // The angle is a defined value in all seven cases, even with a reference that cannot measure;
    // only the lengths and areas depend on the reference.
    EXPECT_FALSE(circle->get_dimension(GCircle::kAngle)->get_value().undefined) << c.name;
    for (int i : {GCircle::kDiameter, GCircle::kArea, GCircle::kCircumference})
      EXPECT_EQ(circle->get_dimension(i)->get_value().undefined, !c.defined) << c.name << " " << i;
    if (!c.defined) continue;
    // Checked only for references that can measure, since the loop has already moved on for the
    // others.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(q[i], c.plane->image_to_plane(p[i].x, p[i].y)) << c.name << " " << i;
    EXPECT_EQ(r.value, c.plane->measure_length(p[0], circle->get_center()).value) << c.name;
    // Area and circumference are those of the swept part: theta * r * r / 2 and theta * r. A full
    // turn of 2 pi with radius 10 gives about 314.16 and 62.83, half a turn half of each. The
    // factors are multiplied in this order to match the circle's result exactly.
    const double theta = circle->swept_angle();
    EXPECT_EQ(circle->get_dimension(GCircle::kArea)->get_value().value, theta * r.value * r.value / 2) << c.name;
    EXPECT_EQ(circle->get_dimension(GCircle::kCircumference)->get_value().value, theta * r.value) << c.name;
    EXPECT_EQ(circle->get_dimension(GCircle::kDiameter)->get_value().value, 2 * r.value) << c.name;
  }
  // Both ends equal through a valid reference: length 0.
  auto zero = add_measure({40, 40}, {40, 40});
  zero->set_reference_id(perspective->get_id());
  // A length of 0 is a real result: the value is 0 and it is not marked undefined.
  EXPECT_EQ(value_of(*zero).value, 0);
  EXPECT_FALSE(value_of(*zero).undefined);
}

// Two ids lead to no reference: one belongs to an element that is itself a measure, the other to
// no element. In both cases the typed 123 has to stay when the id is set and again when the end
// moves from 10 to 20.
TEST_F(GMeasureTest, AReferenceIdWithoutAReferenceLeavesTheValue) {
  auto other = add_measure({0, 0}, {5, 5});
  for (int32_t id : {other->get_id(), 999}) {
    auto m = add_measure({0, 0}, {10, 0});
    DimensionValue typed;
    typed.unit_class = UnitClass::Length;
    typed.value = 123;
    typed.undefined = false;
    m->get_dimension(0)->set_value(typed);
    m->set_reference_id(id);
    // Moving an end is what makes an attached measure take a new length, so this step shows that
    // nothing is measured without a reference.
    m->set_point(1, GPoint(20, 0));
    EXPECT_EQ(value_of(*m).value, 123) << id;
    EXPECT_FALSE(value_of(*m).undefined) << id;
  }
}

// A free measure offers dimension 0 for editing. Once attached, its length comes from the
// reference, so the editable index becomes -99999, which is no dimension's index, and a free text
// no longer hides the measured value.
TEST_F(GMeasureTest, AttachingGivesTheMeasuredLengthAndLeavesTextMode) {
  auto reference = add<PerspectiveReference>();
  auto m = add_measure({20, 20}, {100, 100});
  m->get_label_dimension(0)->set_text_mode(true);
  m->get_label_dimension(0)->set_text("free");
  EXPECT_EQ(m->get_editable_dimension_index(), 0);
  m->set_reference_id(reference->get_id());
  EXPECT_FALSE(m->get_label_dimension(0)->is_text_mode());
  EXPECT_EQ(value_of(*m).value, reference->transform.measure_length({20, 20}, {100, 100}));
  EXPECT_EQ(m->get_editable_dimension_index(), -99999);
}

// The line width of a new measure is 4 here: a touch 10 away gives 10 - 4 = 6, and one 2 away
// gives 0 instead of -2. Past the end of the segment the distance counts to the end point, and a
// measure with equal ends is treated as that point.
TEST_F(GMeasureTest, ActivationDistanceIsTheSegmentDistanceLessTheLineWidth) {
  struct {
    GPoint a, b, touch;
    double distance;
  } cases[] = {
      {{0, 0}, {100, 0}, {50, 10}, 6},  {{0, 0}, {100, 0}, {50, 2}, 0},  {{0, 0}, {100, 0}, {110, 0}, 6},
      {{7, 7}, {7, 7}, {7, 17}, 6},     {{7, 7}, {7, 7}, {7, 8}, 0},
  };
  for (const auto& c : cases) {
    auto m = add_measure(c.a, c.b);
    EXPECT_DOUBLE_EQ(m->get_activation_distance(2, c.touch).distance, c.distance);
  }
}

// The measure of a running drag goes away from outside; the drag ends with
// it and nothing reaches the freed drag afterwards (AddressSanitizer).
TEST_F(GMeasureTest, ADragWhoseMeasureGoesEndsWithIt) {
  using R = TouchRow;
  const struct {
    const char* name;
    std::function<void(EditCore&)> take_away;
  } cases[] = {
      {"removed", [](EditCore& c) { c.remove_element(c.get_elements().back()); }},
      {"undone", [](EditCore& c) { c.undo(); }},
      {"restored from a snapshot", [](EditCore& c) { c.restore_state(c.get_undo_history().get_snapshot(0)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Run again for each case, so that every one starts with a fresh core and an empty document.
    // The control is not replaced and keeps its records from case to case.
    SetUp();
    // Tells whether the measure has really been freed. The strong pointer lives only in the block
    // below, so that the test itself does not keep the measure alive.
    std::weak_ptr<GMeasure> weak;
    {
      // The adding is wrapped in a step of its own, marked as changed, so that undoing removes the
      // measure and an earlier snapshot without it exists to restore.
      UndoOp step = core->begin_undo_step("test:add", false, nullptr);
      step.set_changed(true);
      auto m = add_measure({-300, 0}, {300, 0});
      step.close();
      core->activateGElement(m->get_id());
      weak = m;
    }
    play(*core, graphics.get(),
         {{R::down, 1, -300, 0, 0}, {R::move, 1, -250, 80, 0.1}, {R::move, 1, -200, 100, 0.2}});
    // Without a running drag at this point the rest of the case would pass without having tested
    // anything.
    ASSERT_TRUE(core->has_registered_interactions());
    c.take_away(*core);
    EXPECT_FALSE(core->has_registered_interactions());
    // Cleared before the check below, since a pointer held in these records would keep the measure
    // alive.
    ui.active_changes.clear();  // the control's record of it
    EXPECT_TRUE(weak.expired());
    // The finger is still down when the measure goes, so its later move and lift, and then the
    // escape key, arrive with no drag left to receive them.
    play(*core, graphics.get(), {{R::move, 1, -100, 120, 0.3}, {R::up, 1, -100, 120, 0.4}});
    core->on_escape_key();
    EXPECT_FALSE(core->has_registered_interactions());
  }
}

// Dragging either end blocks the swap of both. The refusal returns false, leaves the points alone
// and adds no step; after the release the same call exchanges the ends, so point 0 goes from (1,
// 2) to (3, 4), and adds exactly one.
TEST_F(GMeasureTest, SwapDuringADragRefusesAsAnUnchangedStep) {
  auto m = add_measure({1, 2}, {3, 4});
  const int before = steps();
  m->set_point_drag_state(1, true);
  EXPECT_FALSE(m->swap_endpoints());
  EXPECT_EQ(steps(), before);
  EXPECT_EQ(m->get_point(0), GPoint(1, 2));
  m->set_point_drag_state(1, false);
  EXPECT_TRUE(m->swap_endpoints());
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(m->get_point(0), GPoint(3, 4));
}

// Index -1 stands for both ends. Reading it gives the first cap's magnification unless that cap is
// flat, then the second's: 2.5 while cap 0 is flat, and 1 as soon as cap 0 is a new arrow.
TEST_F(GMeasureTest, CapMagnificationOfBothEndsSkipsAFlatFirstCap) {
  auto m = add_measure({0, 0}, {100, 0});
  m->set_line_cap(0, std::make_shared<LineCap_Flat>());
  m->set_line_cap_magnification(1, 2.5);
  EXPECT_EQ(m->get_line_cap_magnification(-1), 2.5);
  EXPECT_EQ(m->get_line_cap_magnification(0), 1);
  m->set_line_cap(0, std::make_shared<LineCap_Arrow>());
  EXPECT_EQ(m->get_line_cap_magnification(-1), 1);
}

// Copying settings leaves both measures pointing at the same cap object. The setter must therefore
// give the copy a cap of its own, since changing the shared one in place would make the source
// read 3 as well.
TEST_F(GMeasureTest, CapMagnificationReplacesASharedCap) {
  auto source = add_measure({0, 0}, {100, 0});
  auto copy = add_measure({0, 10}, {100, 10});
  copy->copy_settings_from(source, 0xe, {});
  // The sharing is a precondition: with separate caps the last expectation would hold for any
  // setter.
  ASSERT_EQ(copy->get_line_cap(0), source->get_line_cap(0));
  copy->set_line_cap_magnification(-1, 3);
  EXPECT_EQ(copy->get_line_cap_magnification(0), 3);
  EXPECT_EQ(source->get_line_cap_magnification(0), 1);
}

// The outline is 0.3 times the line width after magnification, and at most 1. Width 4 would give
// 1.2 and is held at 1, width 2 gives 0.6, and 1 at magnification 0.5 gives 0.15.
TEST_F(GMeasureTest, OutlineWidthFollowsTheLineWidth) {
  struct {
    double width, magnification, outline;
  } cases[] = {{4, 1, 1}, {2, 1, 0.6}, {1, 0.5, 0.15}, {10, 0.1, 0.3}};
  for (const auto& c : cases) {
    auto m = add_measure({0, 0}, {100, 0});
    m->set_line_width(c.width);
    m->set_line_width_magnification(c.magnification);
    EXPECT_DOUBLE_EQ(m->get_outline_width(), c.outline) << c.width << " " << c.magnification;
    // The outline width is always derived from the line, so setting it directly must not change
    // what is read back.
    m->set_outline_width(17);
    EXPECT_DOUBLE_EQ(m->get_outline_width(), c.outline);
  }
}

// One measure goes through all the cases, so its settings pile up, and each change needs a value
// that differs from the current one. Setting the same value again must leave the count as it is.
TEST_F(GMeasureTest, SettersRecordAStepOnlyWhenTheValueChanges) {
  auto m = add_measure({0, 0}, {100, 0});
  struct {
    const char* name;
    std::function<void()> change;
    std::function<void()> same;
  } cases[] = {
      {"color", [&] { m->set_color(ElementColor::from_index(3)); }, [&] { m->set_color(ElementColor::from_index(3)); }},
      {"width", [&] { m->set_line_width(7); }, [&] { m->set_line_width(7); }},
      {"magnification", [&] { m->set_line_width_magnification(2); }, [&] { m->set_line_width_magnification(2); }},
      {"font", [&] { m->set_font_base_size(30); }, [&] { m->set_font_base_size(30); }},
      {"font magnification", [&] { m->set_font_magnification(1.5); }, [&] { m->set_font_magnification(1.5); }},
      {"placement", [&] { m->set_label_placement(GMeasure::below_line); },
       [&] { m->set_label_placement(GMeasure::below_line); }},
      {"orientation", [&] { m->set_label_orientation(GMeasure::horizontal); },
       [&] { m->set_label_orientation(GMeasure::horizontal); }},
      {"hidden", [&] { m->set_label_hidden(true); }, [&] { m->set_label_hidden(true); }},
  };
  for (const auto& c : cases) {
    const int before = steps();
    c.change();
    EXPECT_EQ(steps(), before + 1) << c.name;
    // The step of an element's setting merges with its next change.
    c.same();
    EXPECT_EQ(steps(), before + 1) << c.name;
  }
}

// The direction is the offset from the other end to the given one, each axis rounded first and
// then reduced to its sign. (0.4, 0.5) becomes (0, 1), and -0.5 rounds away from zero to -1. Index
// 0 looks the opposite way from index 1.
TEST_F(GMeasureTest, MagnifierDirectionIsTheRoundedSignOfTheEnds) {
  struct {
    GPoint a, b;
    int index;
    int x, y;
  } cases[] = {{{0, 0}, {10, -10}, 1, 1, -1}, {{0, 0}, {10, -10}, 0, -1, 1}, {{0, 0}, {0.4, 0.5}, 1, 0, 1},
               {{0, 0}, {-0.5, 0.2}, 1, -1, 0}};
  for (const auto& c : cases) {
    auto m = add_measure(c.a, c.b);
    const MagnifierDirection d = m->get_magnifier_direction(c.index);
    EXPECT_EQ(d.get_x(), c.x);
    EXPECT_EQ(d.get_y(), c.y);
  }
}

TEST_F(GMeasureTest, InteractionsOfAnActiveMeasureFollowLocksAndTheLabelMoveMode) {
  auto m = add_measure({0, 0}, {100, 0});
  const auto count = [&] {
    std::vector<InteractionEntry> entries;
    m->collect_interactions(entries);
    return entries.size();
  };
  EXPECT_EQ(count(), 1u);  // the label's text
  m->set_active(true);
  EXPECT_EQ(count(), 4u);
  // This mode is static and applies to all measures at once, so the fixture switches it off before
  // and after each test.
  GMeasure::set_label_move_mode(true);
  EXPECT_EQ(count(), 5u);
  // The lock outweighs both the active state and the label move mode, which are still on: only the
  // entry for the label's text remains.
  m->set_locks(GElement::kLockGeometry, true);
  EXPECT_EQ(count(), 1u);
}

// The control records the request instead of opening anything, so the element id and the options
// can be read back here.
TEST_F(GMeasureTest, ValueEntryAsksForALengthEntry) {
  auto m = add_measure({0, 0}, {100, 0});
  m->confirm();
  ASSERT_EQ(ui.value_entries.size(), 1u);
  EXPECT_EQ(ui.value_entries[0].element_id, m->get_id());
  EXPECT_EQ(ui.value_entries[0].options, 0x00010002u);
}


// The snap distance is 2. Near (100.3, 100.4) both the end and the line are in reach, and the end
// wins. At (200.2, 100.4) only the line is, so the point drops onto it at (200.2, 100). At (200,
// 150) the line is 50 away and the point stays.
TEST_F(GMeasureTest, OtherMeasuresOfferTheirEndsAndLines) {
  auto other = add_measure({100, 100}, {300, 100});
  struct {
    const char* name;
    GPoint near;
    GPoint snapped;
  } cases[] = {
      {"end", {100.3, 100.4}, {100, 100}},
      {"on the line", {200.2, 100.4}, {200.2, 100}},
      {"nothing near", {200, 150}, {200, 150}},
  };
  for (const auto& c : cases) {
    auto m = add_measure({0, 0}, {10, 10});
    SnapElementList list;
    m->add_snap_elements(list, 1);
    const SnapResult r = list.snap(*graphics, c.near, 2.0);
    EXPECT_NEAR(r.point.x, c.snapped.x, 1e-9) << c.name;
    EXPECT_NEAR(r.point.y, c.snapped.y, 1e-9) << c.name;
    // A measure never snaps to itself.
    for (const auto& e : list.get_elements()) {
      if (auto* p = dynamic_cast<const SnapElement_point*>(e.get())) EXPECT_NE(p->point, m->get_point(0)) << c.name;
    }
    // Every m starts at (0, 0). If it stayed in the document, the next round would be offered its
    // end there and the check against get_point(0) would fail.
    core->remove_element(m);
  }
}

// The new label has to be tied to both the measure and its core, and it must not turn up in the
// document as an element of its own, so the count stays at 1.
TEST_F(GMeasureTest, AReplacedLabelBelongsToTheMeasure) {
  auto m = add_measure({0, 0}, {300, 0});
  auto label = std::make_shared<Label_Dimension>(label_types().length);
  m->replace_label(label);
  EXPECT_EQ(m->get_label(0), label);
  EXPECT_EQ(label->get_parent(), m.get());
  EXPECT_EQ(label->get_edit_core(), core.get());
  EXPECT_EQ(core->get_elements().size(), 1u);
}

}  // namespace
