// The angle: its measurement in the image and through references, the
// orientation, the point rules, transforms, setters and its JSON.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/elements/implicitref/GImplicitRef.h"
#include "editcore/elements/ElementFixture.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/support/JsonProblems.h"
#include "editcore/support/PerspectiveReference.h"

namespace {

using GAngleTest = ElementFixture;

constexpr uint32_t kAll = kAllJson;
// The version for every read that should not follow the rules of version 1.
constexpr CoreVersion kCurrent = 11;

nlohmann::json write(const GElement& e, uint32_t flags = kAll) { return write_json(e, flags); }

// Reads with all the parts enabled. The version selects the reading rules, and problems may stay
// null when a test does not look at them.
std::shared_ptr<GAngle> read(const nlohmann::json& j, CoreVersion version,
                             std::vector<std::string>* problems = nullptr) {
  return read_json<GAngle>(j, "angle", version, kAll, problems);
}

TEST_F(GAngleTest, ANewAngle) {
  auto a = std::make_shared<GAngle>();
  EXPECT_EQ(a->get_class_name(), "angle");
  EXPECT_TRUE(a->get_orientation_ccw());
  EXPECT_EQ(a->get_color(), ElementColor::from_index(0));
  EXPECT_EQ(a->get_num_points(), 3);
  a->set_points({{0, GPoint(100, 0)}, {1, GPoint(0, 0)}, {2, GPoint(0, -100)}});
  // get_points gives the vertex alone, although the angle has three points. The ends are reached
  // through get_point.
  EXPECT_EQ(a->get_points(), std::vector<GPoint>{GPoint(0, 0)});
  EXPECT_EQ(write(*a)["orientationCCW"], true);
  // The class table has to create the angle under the same name that get_class_name returns.
  EXPECT_NE(std::dynamic_pointer_cast<GAngle>(ElementClassTable::create("angle")), nullptr);
}

// The sweep runs counter-clockwise on the screen from point 0 to point 2. Because y runs down, (0,
// -100) is above the vertex and gives 90, while (0, 100) gives 270. A toggle takes the rest of the
// turn, 360 - 90 = 270. Ends in the same direction give a full 360, not 0.
TEST_F(GAngleTest, MeasuresInTheImageWithEitherOrientation) {
  struct {
    GPoint p0, v, p2;
    bool toggle;
    double degrees;
  } cases[] = {
      {GPoint(100, 0), GPoint(0, 0), GPoint(0, -100), false, 90},
      {GPoint(100, 0), GPoint(0, 0), GPoint(0, -100), true, 270},
      {GPoint(100, 0), GPoint(0, 0), GPoint(0, 100), false, 270},
      {GPoint(100, 0), GPoint(0, 0), GPoint(-100, 0), false, 180},
      {GPoint(100, 0), GPoint(0, 0), GPoint(100, 0), false, 360},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    auto a = add_angle(c.p0, c.v, c.p2);
    if (c.toggle) a->toggle_orientation();
    EXPECT_NEAR(degrees(*a), c.degrees, 1e-9);
    EXPECT_FALSE(a->get_dimension(0)->get_value().undefined);
    core->remove_element(a);
  }
}

// The anchor is 48 from the vertex in the middle of the sweep. For the quarter above the x axis
// that is 45° up, about (33.9, -33.9). After the toggle the middle of the other 270° lies exactly
// opposite, so both signs change.
TEST_F(GAngleTest, TheLabelSitsOnTheBisectorOfTheShownSweep) {
  auto a = add_angle(GPoint(100, 0), GPoint(0, 0), GPoint(0, -100));
  const GPoint p = a->get_label(0)->get_anchor_position();
  EXPECT_NEAR(p.x, 48 / std::sqrt(2), 1e-9);
  EXPECT_NEAR(p.y, -48 / std::sqrt(2), 1e-9);
  a->toggle_orientation();
  const GPoint q = a->get_label(0)->get_anchor_position();
  EXPECT_NEAR(q.x, -48 / std::sqrt(2), 1e-9);
  EXPECT_NEAR(q.y, 48 / std::sqrt(2), 1e-9);
}

// The angle's degrees are what the reference answers for (vertex, point 0,
// point 2), turned by the orientation, bit for bit: it never maps points itself.
TEST_F(GAngleTest, ThroughEveryReferenceBitForBit) {
  auto sheet = add_sheet();
  auto flat = std::make_shared<GFlatRef>();
  core->add_element(flat);
  flat->set_point(0, GPoint(0, 0));
  flat->set_point(1, GPoint(100, 10));
  flat->get_dimension(0)->set_value(mm(50));
  auto perspective = std::make_shared<PerspectiveReference>();
  core->add_element(perspective);
  // Three kinds of reference answer the same question: the rectangle of the sheet, a flat
  // reference with a known length, and the perspective one.
  const std::shared_ptr<GElement> references[] = {sheet, flat, perspective};
  const GPoint p0 = PhotographedSheet::to_image(150, 50), v = PhotographedSheet::to_image(50, 60),
               p2 = PhotographedSheet::to_image(80, 200);
  for (const auto& ref : references) {
    SCOPED_TRACE(ref->get_class_name());
    const auto* reference = dynamic_cast<const GElement_Reference*>(ref.get());
    ASSERT_TRUE(reference->is_valid());
    // The vertex goes first here, unlike in add_angle, where it is the middle point.
    const DimensionValue r = reference->measure_angle(v, p0, p2);
    ASSERT_FALSE(r.undefined);
    for (bool ccw : {true, false}) {
      auto a = add_angle(p0, v, p2, ref->get_id());
      if (!ccw) a->toggle_orientation();
      // The reference answers in radians. Counter-clockwise takes the rest of the turn: an answer
      // of π/2 gives 270 degrees, and 90 after the toggle.
      const double expected = (ccw ? 2 * M_PI - r.value : r.value) * 180 / M_PI;
      // Exact equality on purpose. The expression above has to use the same operations in the same
      // order as the angle does, or the last bits may differ.
      EXPECT_EQ(degrees(*a), expected) << ccw;
      core->remove_element(a);
    }
  }
}

TEST_F(GAngleTest, ARightAngleOfThePhotographedSheet) {
  auto sheet = add_sheet();
  auto a = add_angle(PhotographedSheet::to_image(150, 50), PhotographedSheet::to_image(50, 50),
                     PhotographedSheet::to_image(50, 150), sheet->get_id());
  // The three points form a right angle on the sheet, though not in the photograph. Depending on
  // the orientation the angle reads 90 or 270, and the smaller side is 90 in both cases.
  EXPECT_NEAR(std::min(degrees(*a), 360 - degrees(*a)), 90, 1e-9);
  EXPECT_EQ(a->get_editable_dimension_index(), -99999);
  // Moving a sheet corner re-measures the attached angle.
  const double before = degrees(*a);
  // Nothing is called on the angle itself: the change of the sheet alone has to reach it.
  sheet->set_point(2, GPoint(sheet->get_point(2).x + 40, sheet->get_point(2).y));
  EXPECT_NE(degrees(*a), before);
}

// Two outcomes are kept apart. An id that leads to no reference is treated as if there were none,
// and the angle is measured in the image. A real reference that cannot measure leaves the value
// undefined.
TEST_F(GAngleTest, ReferencesThatCannotMeasure) {
  struct {
    const char* name;
    std::function<int32_t(ElementFixture&)> reference;
    bool defined;
  } cases[] = {
      {"no such element", [](ElementFixture&) { return 999; }, true},
      {"not a reference",
       [](ElementFixture& f) {
         auto other = std::make_shared<GAngle>();
         f.core->add_element(other);
         return other->get_id();
       },
       true},
      {"a rectangle without sides",
       [](ElementFixture& f) {
         return f.add_rect(PhotographedSheet::corners(), std::nullopt, std::nullopt)->get_id();
       },
       false},
      {"a rectangle with a side of 0",
       [](ElementFixture& f) { return f.add_rect(PhotographedSheet::corners(), 0.0, 297.0)->get_id(); }, false},
      {"an invalid perspective",
       [](ElementFixture& f) {
         auto p = std::make_shared<PerspectiveReference>();
         p->valid = false;
         f.core->add_element(p);
         return p->get_id();
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs first, so that the element exists before an angle is attached to its id.
    const int32_t id = c.reference(*this);
    auto a = add_angle(GPoint(100, 0), GPoint(0, 0), GPoint(0, -100), id);
    EXPECT_EQ(!a->get_dimension(0)->get_value().undefined, c.defined);
    EXPECT_EQ(a->is_value_defined(), c.defined);
    // The image's value all the same.
    EXPECT_NEAR(a->get_angle(), M_PI / 2, 1e-12);
    // The image's 90 must not show up in the label, where it would pass for a measurement through
    // the reference.
    if (!c.defined) EXPECT_EQ(a->get_label_dimension(0)->get_text().find("90"), std::string::npos);
    core->remove_element(a);
  }
}

// A leg may not be made shorter than 40 by a move. An end that comes too close is pushed out along
// its direction, from (30, 0) to (40, 0). On the vertex itself there is no direction, so the move
// is dropped. The vertex is not pushed: at (0, -70) it would be 30 from point 2, so it stays where
// it was.
TEST_F(GAngleTest, PointMovesKeepTheLegs) {
  struct {
    const char* name;
    int index;
    GPoint to, expected;
  } cases[] = {
      {"an end to 30 from the vertex goes to 40", 0, GPoint(30, 0), GPoint(40, 0)},
      {"an end onto the vertex stays", 0, GPoint(0, 0), GPoint(100, 0)},
      {"the vertex 30 from an end stays", 1, GPoint(0, -70), GPoint(0, 0)},
      {"a free vertex move", 1, GPoint(10, 10), GPoint(10, 10)},
      {"an end not finite stays", 2, GPoint(std::numeric_limits<double>::quiet_NaN(), 5), GPoint(0, -100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = add_angle(GPoint(100, 0), GPoint(0, 0), GPoint(0, -100));
    a->set_point(c.index, c.to);
    EXPECT_EQ(a->get_point(c.index), c.expected);
    core->remove_element(a);
  }
}

// A loaded angle may have a short leg; moving the other end never moves it.
TEST_F(GAngleTest, AShortLoadedLegNeverMovesTheOtherEnd) {
  // One leg of 10 and one of 0, both below the least length for moves. The rule is applied to the
  // point being moved, not to the leg that was already short.
  struct {
    GPoint p0, p2;
  } cases[] = {{GPoint(10, 0), GPoint(0, -100)}, {GPoint(0, 0), GPoint(0, -100)}};
  for (const auto& c : cases) {
    auto a = add_angle(c.p0, GPoint(0, 0), c.p2);
    a->set_point(2, GPoint(-100, 5));
    EXPECT_EQ(a->get_point(0), c.p0);
    EXPECT_EQ(a->get_point(2), GPoint(-100, 5));
    core->remove_element(a);
  }
}

// Point 2 starts about 10° above the x axis and goes to about 5° below it. With the orientation
// kept, the angle would jump to 355. The move turns the orientation instead, and the value goes on
// to 5.
TEST_F(GAngleTest, ASmallAngleDraggedThroughZeroStaysSmall) {
  auto a = add_angle(GPoint(100, 0), GPoint(0, 0), GPoint(100 * std::cos(0.1745), -100 * std::sin(0.1745)));
  ASSERT_NEAR(degrees(*a), 10, 1e-2);
  a->set_point(2, GPoint(100 * std::cos(0.0873), 100 * std::sin(0.0873)));
  EXPECT_NEAR(degrees(*a), 5, 1e-2);
  EXPECT_FALSE(a->get_orientation_ccw());
}

// The typed text, 45, differs from the geometry, which is 90 before the move and 180 after it. The
// move leaves the text alone. The toggle drops it and measures again, and since 360 - 180 is also
// 180, the result does not depend on the orientation.
TEST_F(GAngleTest, ATypedValueSurvivesPointMovesButNotAToggle) {
  auto a = add_angle(GPoint(100, 0), GPoint(0, 0), GPoint(0, -100));
  DisplayedValue typed;
  typed.unit_class = UnitClass::Angle;
  typed.set_decimal_text("45", a->get_dimension(0)->format().get_unit(UnitClass::Angle));
  a->get_dimension(0)->set_displayed_value(typed);
  a->set_point(2, GPoint(-100, 0));
  EXPECT_EQ(a->get_dimension(0)->get_displayed_value().text, typed.text);
  a->toggle_orientation();
  EXPECT_NEAR(degrees(*a), 180, 1e-9);
}

// A mirror turns the stored orientation too: the value and the side of the
// arc stay, with and without a reference.
TEST_F(GAngleTest, AMirrorKeepsTheValueAndTheSideOfTheArc) {
  auto sheet = add_sheet();
  for (int32_t reference : {0, sheet->get_id()}) {
    SCOPED_TRACE(reference);
    auto a = add_angle(GPoint(220, 200), GPoint(150, 150), GPoint(160, 260), reference);
    const double before = degrees(*a);
    const GPoint label_before = a->get_label(0)->get_anchor_position();
    AffineTransform mirror = AffineTransform::scaling(1);
    mirror.a = -1;
    a->apply_transform(mirror);
    a->update_angle_value();
    // Checked without a reference only: the sheet is not mirrored along with the angle, so the
    // points then lie elsewhere on it and may measure differently.
    if (reference == 0) {
      EXPECT_NEAR(degrees(*a), before, 1e-9);
    }
    const GPoint label_after = a->get_label(0)->get_anchor_position();
    // The anchor is mirrored with the points: x changes sign and y stays. Had the orientation not
    // been turned, the label would lie on the other side of the vertex.
    EXPECT_NEAR(label_after.x, -label_before.x, 1e-9);
    EXPECT_NEAR(label_after.y, label_before.y, 1e-9);
    core->remove_element(a);
  }
}

// The first call of a setter adds a step. A second call with another value joins that step, and a
// third with the same value adds nothing. A different setter starts a step of its own.
TEST_F(GAngleTest, SettersAreMergedUndoSteps) {
  auto a = add_angle(GPoint(100, 0), GPoint(0, 0), GPoint(0, -100));
  struct {
    const char* name;
    std::function<void(GAngle&, int)> set;
  } cases[] = {
      {"angle:set-color", [](GAngle& e, int k) { e.set_color(ElementColor::from_index(k + 1)); }},
      {"angle:line-width", [](GAngle& e, int k) { e.set_line_width(k + 2); }},
      {"angle:line-width-magnification", [](GAngle& e, int k) { e.set_line_width_magnification(k + 2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = steps();
    c.set(*a, 0);
    EXPECT_EQ(steps(), before + 1);
    c.set(*a, 1);
    c.set(*a, 1);
    EXPECT_EQ(steps(), before + 1);
  }
  EXPECT_DOUBLE_EQ(a->get_outline_width(), 1.0);
}

// Without a user interface the request does nothing, and the same goes for an angle that was never
// added to a core.
TEST_F(GAngleTest, WithoutAUserInterfaceNoValueEntry) {
  core->set_ui_control(nullptr);
  auto a = add_angle(GPoint(100, 0), GPoint(0, 0), GPoint(0, -100));
  a->request_value_entry(0);
  std::make_shared<GAngle>()->request_value_entry(0);
  core->set_ui_control(&ui);
  a->request_value_entry(0);
  // Exactly one entry: the two earlier requests were dropped, not kept until the interface came
  // back.
  ASSERT_EQ(ui.value_entries.size(), 1u);
  EXPECT_EQ(ui.value_entries[0].options, static_cast<uint32_t>(UnitClass::Angle));
}

// The orientation toggle is offered only while the angle is active and its geometry is not locked.
TEST_F(GAngleTest, InteractionsWhileActive) {
  auto a = add_angle(GPoint(100, 0), GPoint(0, 0), GPoint(0, -100));
  std::vector<InteractionEntry> entries;
  a->collect_interactions(entries);
  for (auto& e : entries) EXPECT_NE(e.get_interaction(), &a->get_toggle());
  a->set_active(true);
  entries.clear();
  a->collect_interactions(entries);
  // Checked before entries[3] is read. The position is fixed as well as the presence, so a change
  // in the order of collection fails here.
  ASSERT_GE(entries.size(), 4u);
  EXPECT_EQ(entries[3].get_interaction(), &a->get_toggle());
  a->set_locks(GElement::kLockGeometry, true);
  entries.clear();
  a->collect_interactions(entries);
  for (auto& e : entries) EXPECT_NE(e.get_interaction(), &a->get_toggle());
}

TEST_F(GAngleTest, JsonRoundTripsAndTheFirstVersion) {
  auto a = add_angle(GPoint(100, 0), GPoint(0, 0), GPoint(0, -100));
  a->set_color(ElementColor::from_index(2));
  a->set_line_width(3);
  a->toggle_orientation();
  // Each set of flags is used for both writing and reading. Parts that were not written keep their
  // defaults in the new angle and are left out again when it is written.
  for (uint32_t flags : {1u | GElement::kJsonIdentity, 2u | GElement::kJsonIdentity, kAll}) {
    SCOPED_TRACE(flags);
    const nlohmann::json j = write(*a, flags);
    auto back = std::make_shared<GAngle>();
    JsonParser parser(j, "angle");
    back->readJson(parser, kCurrent, flags);
    EXPECT_EQ(write(*back, flags), j);
  }
  const nlohmann::json j = write(*a);
  // Only a counter-clockwise orientation is written. A missing key is read as clockwise, although
  // a newly made angle is counter-clockwise, so the reader must not leave the constructor's value
  // in place.
  EXPECT_FALSE(j.contains("orientationCCW"));
  EXPECT_FALSE(j["style"].contains("line-width-magnification"));
  EXPECT_FALSE(read(j, kCurrent)->get_orientation_ccw());
  // A fresh angle writes what it reads.
  const nlohmann::json fresh = write(GAngle());
  EXPECT_EQ(write(*read(fresh, kCurrent)), fresh);

  // The same JSON is read under both sets of rules. Version 1 stores the vertex first, so pts[0]
  // becomes point 1 and pts[1] becomes point 0.
  const nlohmann::json old = {
      {"pts", {{{"x", 0.0}, {"y", 0.0}}, {{"x", 100.0}, {"y", 0.0}}, {{"x", 0.0}, {"y", -100.0}}}},
      {"label", {{"class", "text"}, {"text", "right"}}},
      {"style", {{"color-id", 3}, {"line-width", 2.0}, {"outline-width", 9.0}}}};
  const auto legacy = read(old, 1);
  EXPECT_EQ(legacy->get_point(1), GPoint(0, 0));
  EXPECT_EQ(legacy->get_point(0), GPoint(100, 0));
  // A text label and the color-id are honoured in version 1 only; the read as the current version
  // below gives a dimension label and colour 0.
  EXPECT_TRUE(legacy->get_label_dimension(0)->is_text_mode());
  EXPECT_EQ(legacy->get_color(), ElementColor::from_index(3));
  // The 9.0 in the file is not taken over as the outline width.
  EXPECT_DOUBLE_EQ(legacy->get_outline_width(), 0.6);
  const auto later = read(old, kCurrent);
  // Now the list is taken by index, so the second entry, (100, 0), is the vertex.
  EXPECT_EQ(later->get_point(1), GPoint(100, 0));
  EXPECT_FALSE(later->get_label_dimension(0)->is_text_mode());
  EXPECT_EQ(later->get_color(), ElementColor::from_index(0));
}

TEST_F(GAngleTest, WhatIsReadWritesBackTheSame) {
  const nlohmann::json p3 = {{{"x", 200.0}, {"y", 10.0}}, {{"x", 0.0}, {"y", 0.0}}, {{"x", 30.0}, {"y", 180.0}}};
  struct {
    const char* name;
    nlohmann::json j;
  } cases[] = {
      {"a label without a dimension, no style",
       {{"pts", p3}, {"orientationCCW", true}, {"label", {{"class", "dimension"}, {"outline-width", 0.5}}}}},
      {"a dimension that is not an object",
       {{"pts", p3}, {"label", {{"class", "dimension"}, {"font-base-size", 14.0}, {"dimension", 2.0}}}}},
      {"no label", {{"pts", p3}}},
      {"a style alone", {{"style", {{"line-width", 2.0}, {"line-width-magnification", 2.0}}}}},
      {"a text label", {{"pts", p3}, {"label", {{"class", "text"}, {"text", "90"}}}}},
  };
  // The input may be incomplete or odd, and the first write may differ from it. What counts is
  // that this first write is stable: reading and writing it once more gives the same JSON.
  for (const auto& c : cases)
    for (CoreVersion version : {1, kCurrent})
      for (uint32_t flags : {~0u, kAll}) {
        SCOPED_TRACE(std::string(c.name) + " version " + std::to_string(version) + " flags " + std::to_string(flags));
        const nlohmann::json first = write(*read_json<GAngle>(c.j, "angle", version, flags, nullptr), flags);
        // Always read as the current version, whatever the input was read as, because the writer
        // uses the current layout. Reading it as version 1 would swap the points.
        const nlohmann::json second = write(*read_json<GAngle>(first, "angle", kCurrent, flags, nullptr), flags);
        EXPECT_EQ(second, first) << first.dump() << "\n" << second.dump();
      }
}

// Bad input is recorded as a problem, and the read still returns an angle that can be used. A text
// label outside version 1 is ignored without a problem.
TEST_F(GAngleTest, BadJsonIsRecorded) {
  const nlohmann::json p3 = {{{"x", 0.0}, {"y", 0.0}}, {{"x", 100.0}, {"y", 0.0}}, {{"x", 0.0}, {"y", -100.0}}};
  struct {
    const char* name;
    nlohmann::json j;
    bool problem;
  } cases[] = {
      {"pts missing", nlohmann::json::object(), true},
      {"pts of 2", {{"pts", {{{"x", 1.0}, {"y", 1.0}}, {{"x", 2.0}, {"y", 2.0}}}}}, true},
      {"orientation of another type", {{"pts", p3}, {"orientationCCW", "yes"}}, true},
      {"label without class", {{"pts", p3}, {"label", {{"text", "x"}}}}, true},
      {"text label outside version 1", {{"pts", p3}, {"label", {{"class", "text"}, {"text", "x"}}}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> problems;
    const auto a = read(c.j, kCurrent, &problems);
    EXPECT_EQ(!problems.empty(), c.problem);
    // The label's dimension has to exist even after a label that could not be read, and it must
    // not have become a text.
    EXPECT_FALSE(a->get_label_dimension(0)->is_text_mode());
  }
}

}  // namespace
