/*
 * Checks the settings of a measurement point apart from its picture: defaults, JSON in both
 * directions, undo steps, copying, and the taps and drags it offers. Cases about a single object
 * use a bare point. Those that count undo steps, activate the point or open a value entry put it
 * into a Document, whose core keeps the history and the active state. JSON texts go through
 * read(), which also checks that parsing succeeded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "editcore/support/GElementsTestSupport.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/measurementpoint/GMeasurementPoint.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/interaction/Interaction_ClickOnSomething_Functions.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"

namespace gmeasurement_point_test {

using MP = GMeasurementPoint;

// A core with one point at (100, 50) and a UI control that records requests. The control is
// declared first, so it is destroyed after the core that points to it.
struct Document {
  RecordingUIControl ui;
  std::shared_ptr<EditCore> core = std::make_shared<EditCore>();
  std::shared_ptr<MP> point = std::make_shared<MP>();
  Document() {
    core->set_ui_control(&ui);
    point->set_point(0, GPoint(100, 50));
    core->add_element(point);
  }
  ~Document() { core->set_ui_control(nullptr); }
  // The history also holds the state before the first edit, so three snapshots mean two steps. An
  // empty history counts as zero, not as minus one. Tests compare differences, since adding the
  // point may itself be a step.
  int steps() {
    const int32_t n = core->get_undo_history().snapshot_count();
    return n > 0 ? n - 1 : 0;
  }
};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// read the caller therefore still gets a point, and the text in the message tells which input it
// was. Format version 4 is assumed unless a test asks for another.
std::shared_ptr<MP> read(const std::string& text, CoreVersion version = 4) {
  auto p = std::make_shared<MP>();
  JsonParser parser(text);
  EXPECT_TRUE(p->readJson(parser, version, 0xFFFF)) << text;
  EXPECT_EQ(parser.get_error(), nullptr) << text;
  return p;
}

TEST(MeasurementPoint, NewPointDefaults) {
  MP p;
  EXPECT_EQ(p.get_shape(), MP::Shape_Cross45);
  EXPECT_EQ(p.get_label_placement(), MP::Placement_Right);
  EXPECT_EQ(p.get_line_width(), 3.0);
  // This is 0.9 in single precision, written out as a double, so the exact comparison holds.
  EXPECT_EQ(p.get_outline_width(), 0.8999999761581421);
  EXPECT_EQ(p.get_category(), 2);
  EXPECT_EQ(p.get_num_points(), 1);
  ASSERT_TRUE(p.get_value_label());
  // The label exists from construction on, before the point belongs to any core.
  EXPECT_EQ(p.get_value_label()->get_label_type(), label_types().length);
  EXPECT_FALSE(p.can_attach_to_reference());
  // Every index names the one point and the one label.
  p.set_point(5, GPoint(3, 4));
  EXPECT_EQ(p.get_point(0), GPoint(3, 4));
  EXPECT_EQ(p.get_label(3), p.get_value_label());
}

// Magnifications at their default of 1 are left out, whereas the line width and the placement are
// written even at their defaults.
TEST(MeasurementPoint, DefaultJsonWithAllFlags) {
  MP p;
  FileVersionInfo version;
  const nlohmann::json j = p.writeJson(version, 0xFFFF);
  EXPECT_EQ(j["class"], "measurement-point");
  EXPECT_TRUE(j.contains("position"));
  EXPECT_EQ(j["shape"], "cross45");
  EXPECT_FALSE(j.contains("shape-magnification"));
  ASSERT_TRUE(j.contains("style"));
  EXPECT_TRUE(j["style"].contains("color"));
  // Must be written even though it is false: a style without this key is read as true, and the
  // line width would then be fixed.
  EXPECT_EQ(j["style"]["line-width-bug-fallback"], false);
  EXPECT_EQ(j["style"]["line-width"], 3.0);
  EXPECT_FALSE(j["style"].contains("line-width-magnification"));
  EXPECT_EQ(j["label"]["placement"], "right");
  EXPECT_EQ(j["label"]["class"], "dimension");
}

TEST(MeasurementPoint, WritingNewerShapesRaisesTheFormatVersion) {
  struct {
    MP::Shape shape;
    bool raises;
  } cases[] = {{MP::Shape_NoSymbol, true}, {MP::Shape_VTiltLeft, true}, {MP::Shape_VTiltRight, true},
               {MP::Shape_Dot, false},     {MP::Shape_TiltLeft, false}};
  for (const auto& c : cases) {
    MP p;
    p.set_shape(c.shape);
    // Writing raises the version in this object, so each case starts with a new one; otherwise the
    // first raise would carry over to the shapes that need none.
    FileVersionInfo version;
    p.writeJson(version, 0xFFFF);
    EXPECT_EQ(version.get_version("test") >= 4, c.raises) << c.shape;
  }
}

// Each value set here differs from what the reader falls back to, so a setting lost on the way
// would show. Going through the dumped text tests the parser as well as the keys.
TEST(MeasurementPoint, JsonRoundTripKeepsEverySetting) {
  Document d;
  d.point->set_shape(MP::Shape_TiltRight);
  d.point->set_shape_magnification(2.5);
  d.point->set_label_placement(MP::Placement_BottomLeft);
  d.point->set_line_width(4);
  d.point->set_line_width_magnification(1.5);
  d.point->set_color(ElementColor::from_index(3));
  FileVersionInfo version;
  const nlohmann::json j = d.point->writeJson(version, 0xFFFF);
  const auto back = read(j.dump());
  EXPECT_EQ(back->get_point(0), GPoint(100, 50));
  EXPECT_EQ(back->get_shape(), MP::Shape_TiltRight);
  EXPECT_EQ(back->get_shape_magnification(), 2.5);
  EXPECT_EQ(back->get_label_placement(), MP::Placement_BottomLeft);
  EXPECT_EQ(back->get_line_width(), 4);
  EXPECT_EQ(back->get_line_width_magnification(), 1.5);
  EXPECT_EQ(back->get_color(), ElementColor::from_index(3));
  EXPECT_FALSE(back->get_line_width_bug_fallback());
}

// The fallbacks differ from the defaults of a new point. A missing or unknown shape becomes the
// encircled cross, not the diagonal one. Without any label the placement is right, but a label
// whose placement is missing or unknown gets top right. A style without the flag fixes the line
// width, while no style at all does not. A label of another class still supplies its placement.
TEST(MeasurementPoint, ReaderDefaultsOfOlderAndOddFiles) {
  struct {
    const char* name;
    const char* text;
    MP::Shape shape;
    MP::LabelPlacement placement;
    bool fallback;
    double line_width;
  } cases[] = {
      {"no shape", R"({"position":{"x":1.0,"y":2.0}})", MP::Shape_EncircledCross0, MP::Placement_Right, false, 3},
      {"unknown shape", R"({"position":{"x":1.0,"y":2.0},"shape":"star"})", MP::Shape_EncircledCross0,
       MP::Placement_Right, false, 3},
      {"label without placement", R"({"position":{"x":1.0,"y":2.0},"label":{"class":"dimension"}})",
       MP::Shape_EncircledCross0, MP::Placement_TopRight, false, 3},
      {"unknown placement", R"({"position":{"x":1.0,"y":2.0},"label":{"class":"dimension","placement":"up"}})",
       MP::Shape_EncircledCross0, MP::Placement_TopRight, false, 3},
      {"other label class", R"({"position":{"x":1.0,"y":2.0},"label":{"class":"text","placement":"left"}})",
       MP::Shape_EncircledCross0, MP::Placement_Left, false, 3},
      {"style without the flag", R"({"position":{"x":1.0,"y":2.0},"style":{"line-width":5}})",
       MP::Shape_EncircledCross0, MP::Placement_Right, true, 5},
      {"style with the flag", R"({"position":{"x":1.0,"y":2.0},"style":{"line-width":5,"line-width-bug-fallback":false}})",
       MP::Shape_EncircledCross0, MP::Placement_Right, false, 5},
      {"huge line width", R"({"position":{"x":1.0,"y":2.0},"style":{"line-width":1e300,"line-width-bug-fallback":false}})",
       MP::Shape_EncircledCross0, MP::Placement_Right, false, 3},
  };
  for (const auto& c : cases) {
    const auto p = read(c.text);
    EXPECT_EQ(p->get_shape(), c.shape) << c.name;
    EXPECT_EQ(p->get_label_placement(), c.placement) << c.name;
    EXPECT_EQ(p->get_line_width_bug_fallback(), c.fallback) << c.name;
    EXPECT_EQ(p->get_line_width(), c.line_width) << c.name;
    EXPECT_EQ(p->get_point(0), GPoint(1, 2)) << c.name;
    // Even without a usable label entry the point keeps a value label, so later code need not
    // expect null here.
    ASSERT_TRUE(p->get_value_label()) << c.name;
  }
}

// The number is a finite double but lies beyond the single-precision range. The reader falls back
// to 1 and the read as a whole still succeeds.
TEST(MeasurementPoint, HugeShapeMagnificationFromAFileGivesTheDefault) {
  const auto p = read(R"({"position":{"x":1.0,"y":2.0},"shape-magnification":1e300})");
  EXPECT_EQ(p->get_shape_magnification(), 1.0);
}

// The numeric colour id counts in format version 1. In version 4 the same key is ignored and the
// colour stays at index 0.
TEST(MeasurementPoint, ColourIdOfFirstFormatFiles) {
  const auto p = read(R"({"position":{"x":0.0,"y":0.0},"style":{"color-id":4}})", 1);
  EXPECT_EQ(p->get_color(), ElementColor::from_index(4));
  const auto q = read(R"({"position":{"x":0.0,"y":0.0},"style":{"color-id":4}})", 4);
  EXPECT_EQ(q->get_color(), ElementColor::from_index(0));
}

// The style lacks the flag, so the width of 5 is fixed: the setter changes nothing and records no
// step. Leaving the flag out when writing keeps this state, since its absence is what marks it.
TEST(MeasurementPoint, FixedLineWidthIgnoresSettersAndIsNotWritten) {
  Document d;
  auto p = read(R"({"position":{"x":0.0,"y":0.0},"style":{"line-width":5}})");
  d.core->add_element(p);
  // Taken after the point was added, so that adding it does not count as a step of the setter.
  const int before = d.steps();
  p->set_line_width(7);
  EXPECT_EQ(p->get_line_width(), 5);
  EXPECT_EQ(d.steps(), before);
  FileVersionInfo version;
  const nlohmann::json j = p->writeJson(version, 0xFFFF);
  EXPECT_FALSE(j["style"].contains("line-width"));
  EXPECT_FALSE(j["style"].contains("line-width-bug-fallback"));
}

// Two different values in a row give one step, and setting the second again gives none. Choice 0
// differs from the point's default in each row, so the first call is a real change. All rows share
// one document, so each setter must also start its own step instead of joining that of the row
// before.
TEST(MeasurementPoint, SettersRecordOneMergingStepAndNothingWhenUnchanged) {
  Document d;
  struct {
    const char* name;
    std::function<void(MP&, int)> set;  // the int picks one of two distinct values
  } cases[] = {
      {"shape", [](MP& p, int i) { p.set_shape(i ? MP::Shape_Dot : MP::Shape_Cross0); }},
      {"magnification", [](MP& p, int i) { p.set_shape_magnification(i ? 2 : 3); }},
      {"placement", [](MP& p, int i) { p.set_label_placement(i ? MP::Placement_Top : MP::Placement_Left); }},
      {"line width", [](MP& p, int i) { p.set_line_width(i ? 4 : 5); }},
      {"line width magnification", [](MP& p, int i) { p.set_line_width_magnification(i ? 2 : 3); }},
      {"colour", [](MP& p, int i) { p.set_color(ElementColor::from_index(i ? 2 : 5)); }},
      {"font magnification", [](MP& p, int i) { p.set_font_magnification(i ? 1.5 : 2); }},
  };
  for (const auto& c : cases) {
    const int before = d.steps();
    c.set(*d.point, 0);
    c.set(*d.point, 1);
    EXPECT_EQ(d.steps(), before + 1) << c.name;
    c.set(*d.point, 1);
    EXPECT_EQ(d.steps(), before + 1) << c.name;
  }
}

// A value that is not finite, or that is too large for single precision, leaves the old one in
// place. NaN needs a check of its own, as it compares unequal to everything and would pass as a
// change.
TEST(MeasurementPoint, UnusableFactorsFromSettersAreIgnored) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  Document d;
  for (double bad : {kInf, -kInf, std::nan(""), 1e300}) {
    d.point->set_shape_magnification(bad);
    d.point->set_line_width(bad);
    d.point->set_line_width_magnification(bad);
  }
  EXPECT_EQ(d.point->get_shape_magnification(), 1);
  EXPECT_EQ(d.point->get_line_width(), 3);
  EXPECT_EQ(d.point->get_line_width_magnification(), 1);
  // Zero and negative values are kept.
  d.point->set_shape_magnification(-2);
  EXPECT_EQ(d.point->get_shape_magnification(), -2);
  d.point->set_line_width(0);
  EXPECT_EQ(d.point->get_line_width(), 0);
}

// The clearance is half the magnified line width plus 0.9: 3 * 1 * 0.5 + 0.9 = 2.4, and 3.9 with
// magnification 2. It must already hold before any setter has run, or the first call would shift
// the label.
TEST(MeasurementPoint, LabelClearanceIsTheSameAfterEveryLineWidthCall) {
  MP p;
  const double first = p.get_value_label()->get_line_clearance();
  EXPECT_DOUBLE_EQ(first, 3 * 1 * 0.5 + double(0.9f));
  p.set_line_width(3);  // no change: the label must not move
  EXPECT_EQ(p.get_value_label()->get_line_clearance(), first);
  p.set_line_width_magnification(2);
  EXPECT_DOUBLE_EQ(p.get_value_label()->get_line_clearance(), 3 * 2 * 0.5 + double(0.9f));
}

// An empty result means that the user may choose freely. The elevation shapes name the side on
// which their body lies: ElevationUp extends below the point and forces bottom, ElevationDown the
// reverse. The point only reports the placement, so applying it is left to the caller.
TEST(MeasurementPoint, ForcedPlacementsOfTheShapes) {
  struct {
    MP::Shape shape;
    std::optional<MP::LabelPlacement> placement;
  } cases[] = {{MP::Shape_EncircledCross0, std::nullopt}, {MP::Shape_Cross0, std::nullopt},
               {MP::Shape_Cross45, std::nullopt},         {MP::Shape_Dot, std::nullopt},
               {MP::Shape_ElevationUp, MP::Placement_Bottom}, {MP::Shape_ElevationDown, MP::Placement_Top},
               {MP::Shape_TiltLeft, MP::Placement_Top},   {MP::Shape_TiltRight, MP::Placement_Top},
               {MP::Shape_VTiltLeft, MP::Placement_Top},  {MP::Shape_VTiltRight, MP::Placement_Top},
               {MP::Shape_NoSymbol, MP::Placement_Right}};
  for (const auto& c : cases) {
    MP p;
    p.set_shape(c.shape);
    EXPECT_EQ(p.forced_label_placement(), c.placement) << c.shape;
    EXPECT_EQ(p.get_label_placement(), MP::Placement_Right) << c.shape;  // the element never applies it
  }
}

// Flag 1 covers the position and flag 2 the style, which here includes the shape, its
// magnification and the label placement. The source differs from a new point in all of them, so an
// equal result must have been copied.
TEST(MeasurementPoint, CopyWithPositionAndStyleFlags) {
  auto source = std::make_shared<MP>();
  source->set_point(0, GPoint(7, 8));
  source->set_color(ElementColor::from_index(6));
  source->set_line_width(5);
  source->set_shape(MP::Shape_Dot);
  source->set_shape_magnification(2);
  source->set_label_placement(MP::Placement_Left);
  MP target;
  target.copy_settings_from(source, 1 | 2, {});
  EXPECT_EQ(target.get_point(0), GPoint(7, 8));
  EXPECT_EQ(target.get_color(), ElementColor::from_index(6));
  EXPECT_EQ(target.get_line_width(), 5);
  EXPECT_EQ(target.get_shape(), MP::Shape_Dot);
  EXPECT_EQ(target.get_shape_magnification(), 2);
  EXPECT_EQ(target.get_label_placement(), MP::Placement_Left);
}

// The source needs a defined value, or an undefined one in the target would prove nothing.
TEST(MeasurementPoint, CopyingTheStyleLeavesTheValueAlone) {
  auto source = std::make_shared<MP>();
  auto value = std::make_shared<Dimension>(*source->get_dimension(0));
  DimensionValue v;
  v.unit_class = UnitClass::Length;
  v.value = 42;
  v.undefined = false;
  value->set_value(v);
  source->set_dimension(0, value);
  MP target;
  target.copy_settings_from(source, 1790, {});
  EXPECT_TRUE(target.get_dimension(0)->value().undefined);
}

// The interaction is collected once and used for all three taps, so it must look at the point's
// state when tapped, not when collected. The first tap only activates; the second opens the entry
// for dimension 0. With the value locked the third adds nothing and the count stays at 1.
TEST(MeasurementPoint, TapActivatesThenOpensTheValueEntryUnlessValueLocked) {
  Document d;
  std::vector<InteractionEntry> entries;
  d.point->collect_interactions(entries);
  Interaction_ClickOnSomething_Functions* click = nullptr;
  for (auto& e : entries)
    if (auto* c = dynamic_cast<Interaction_ClickOnSomething_Functions*>(e.get_interaction())) click = c;
  ASSERT_TRUE(click);
  click->on_click();
  EXPECT_TRUE(d.point->is_active());
  EXPECT_TRUE(d.ui.value_entries.empty());
  click->on_click();
  ASSERT_EQ(d.ui.value_entries.size(), 1u);
  EXPECT_EQ(d.ui.value_entries[0].element_id, d.point->get_id());
  EXPECT_EQ(d.ui.value_entries[0].dimension, 0);
  EXPECT_EQ(d.ui.value_entries[0].options, 0x01010002u);
  d.point->set_locks(GElement::kLockValue, true);
  click->on_click();
  EXPECT_EQ(d.ui.value_entries.size(), 1u);
}

TEST(MeasurementPoint, OffersTheDragOnlyWhileActiveAndNotGeometryLocked) {
  Document d;
  // Collects afresh on each call, because whether the drag is offered is decided at collection.
  const auto count = [&] {
    std::vector<InteractionEntry> entries;
    d.point->collect_interactions(entries);
    int drags = 0;
    for (auto& e : entries) drags += dynamic_cast<Interaction_DragPoint*>(e.get_interaction()) != nullptr;
    return drags;
  };
  EXPECT_EQ(count(), 0);
  d.core->activateGElement(d.point->get_id());
  EXPECT_EQ(count(), 1);
  // The point is still active here, so the geometry lock alone withdraws the drag.
  d.point->set_locks(GElement::kLockGeometry, true);
  EXPECT_EQ(count(), 0);
}

// Needs neither a core nor a render. The marker reaches 15 to each side, so the box must cover at
// least 85 to 115 on both axes; the limits are one-sided because the label may widen it.
TEST(MeasurementPoint, BoundingBoxHoldsThePointAndTheShownLabel) {
  MP p;
  p.set_point(0, GPoint(100, 100));
  const OptionalBoundingBox b = p.get_bounding_box();
  ASSERT_TRUE(b.present);
  EXPECT_LE(b.box.x, 85);
  EXPECT_LE(b.box.y, 85);
  EXPECT_GE(b.box.x + b.box.width, 115);
  EXPECT_GE(b.box.y + b.box.height, 115);
}

}  // namespace gmeasurement_point_test
