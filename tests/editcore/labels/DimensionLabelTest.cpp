/*
 * Drives Label_Dimension from outside and checks the path from a Dimension's value through the
 * label's formatter template to the text shown. Setting a value on the label's dimension 0
 * refreshes the text, and in the dual modes also derives dimension 1 by a model scale or another
 * format. Later tests cover undo steps, copying settings by flag bits, and the JSON form, where
 * writing, reading back and reported problems are compared exactly. The dual mode and the scale
 * are assigned as bare fields, so several tests call update_template afterwards to bring the label
 * in line. Many cases sit in tables whose row name is printed when a check fails.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/support/JsonProblems.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TestElementHost.h"
#include "editcore/support/TestLabel.h"
#include "editcore/units/Dimension.h"

namespace {

// Builds a defined value. The number is in millimetres whatever unit the label shows later, so 125
// comes out as "12.50 cm". A default DimensionValue counts as undefined, hence the flag is cleared
// here.
DimensionValue length_mm(double mm) {
  DimensionValue v;
  v.unit_class = UnitClass::Length;
  v.value = mm;
  v.undefined = false;
  return v;
}

// Starts from length_mm to get the undefined flag cleared, then replaces the unit class. The
// number is taken as square millimetres without conversion.
DimensionValue area_mm2(double mm2) {
  DimensionValue v = length_mm(mm2);
  v.unit_class = UnitClass::Area;
  return v;
}

// Writes with every flag bit set unless the caller narrows them, so a member absent from the
// result was left out because of the label's state, not because of the flags.
nlohmann::json write(const Label_Dimension& l, uint32_t flags = ~0u) {
  FileVersionInfo info;
  return l.writeJson(info, flags);
}

// Label types without a unit class of their own, such as perimeter, radius and the "any" type,
// fall back to Length. A new label has an undefined dimension and shows "?" both as its free text
// and as its text.
TEST(DimensionLabel, UnitClassFromTheLabelType) {
  const RegisteredLabelTypes& k = label_types();
  struct {
    const char* name;
    LabelType type;
    UnitClass expected;
  } cases[] = {{"length", k.length, UnitClass::Length}, {"edge", k.edge, UnitClass::Length},
               {"area", k.area, UnitClass::Area},       {"angle", k.angle, UnitClass::Angle},
               {"perimeter", k.perimeter, UnitClass::Length}, {"radius", k.radius, UnitClass::Length},
               {"any", kLabelTypeAny, UnitClass::Length}};
  for (const auto& c : cases) {
    Label_Dimension l(c.type);
    EXPECT_EQ(l.get_label_type(), c.type) << c.name;
    ASSERT_NE(l.get_dimension(0), nullptr) << c.name;
    EXPECT_EQ(l.get_dimension(0)->get_unit_class(), c.expected) << c.name;
    EXPECT_TRUE(l.get_dimension(0)->get_value().undefined) << c.name;
    EXPECT_EQ(l.get_free_text(), "?") << c.name;
    EXPECT_EQ(l.get_text(), "?") << c.name;
  }
  // Constructing from a unit class leaves the label type at "any" but keeps the given class,
  // whereas constructing from the "any" type gives Length. With no argument the class stays
  // Undefined.
  Label_Dimension by_class(UnitClass::Area);
  EXPECT_EQ(by_class.get_label_type(), kLabelTypeAny);
  EXPECT_EQ(by_class.get_dimension(0)->get_unit_class(), UnitClass::Area);
  EXPECT_EQ(Label_Dimension().get_dimension(0)->get_unit_class(), UnitClass::Undefined);
}

// In the templates %s0 and %s1 hold prefix and postfix, %s2 the free text, and %D or %d a
// dimension with or without its unit. Text mode wins over both other settings: its first row asks
// for units and a scale and still gets plain "%s2".
TEST(DimensionLabel, TemplatesByMode) {
  struct {
    bool text_mode, show_unit;
    Label_Dimension::DualLabelMode dual;
    const char* expected;
  } cases[] = {{true, true, Label_Dimension::DualLabelMode_Scale, "%s2"},
               {true, false, Label_Dimension::DualLabelMode_Off, "%s2"},
               {false, true, Label_Dimension::DualLabelMode_Off, "%s0 %D0 %s1"},
               {false, true, Label_Dimension::DualLabelMode_Units, "%s0 %D0 / %D1 %s1"},
               {false, false, Label_Dimension::DualLabelMode_Off, "%s0 %d0 %s1"},
               {false, false, Label_Dimension::DualLabelMode_MultiMeasurement, "%s0 %d0 / %d1 %s1"}};
  for (const auto& c : cases) {
    Label_Dimension l(UnitClass::Length);
    l.dual_label_mode = c.dual;
    l.set_text_mode(c.text_mode);
    l.set_show_unit(c.show_unit);
    // The dual mode was assigned directly, which rebuilds nothing by itself; this call carries it
    // into the template.
    l.update_template();
    EXPECT_EQ(l.get_formatter().get_template(), c.expected) << c.text_mode << c.show_unit << c.dual;
  }
}

TEST(DimensionLabel, RefreshChainFromTheDimensionToTheText) {
  TestElementHost host;
  auto l = std::make_shared<TestLabel>(label_types().length);
  host.add(l);
  std::vector<int> events;
  auto sub = l->label_listeners().subscribe([&](int code) { events.push_back(code); });
  l->get_dimension(0)->set_value(length_mm(125));
  EXPECT_EQ(l->get_text(), "12.50 cm");
  // One value change must give exactly one event, so a refresh that notified twice would fail
  // here.
  EXPECT_EQ(events, std::vector<int>{Label::kEventTextChanged});
  EXPECT_TRUE(l->is_layout_needed());

  l->set_prefix_text("L =");
  l->set_postfix_text("!");
  EXPECT_EQ(l->get_text(), "L = 12.50 cm !");
  l->set_show_unit(false);
  EXPECT_EQ(l->get_formatter().get_template(), "%s0 %d0 %s1");
  // Number and unit are looked up separately, which leaves the exact blanks around a number
  // without unit open.
  EXPECT_NE(l->get_text().find("12.50"), std::string::npos);
  EXPECT_EQ(l->get_text().find("cm"), std::string::npos);
  // The style name reaches the same switch as set_show_unit, and the text regains its unit without
  // any further call.
  l->set_bool_style("label:show-unit", true);
  EXPECT_EQ(l->get_text(), "L = 12.50 cm !");
  // Passing false under another name shows that the name is really compared; otherwise the unit
  // would be switched off here.
  l->set_bool_style("label:other", false);
  EXPECT_TRUE(l->is_show_unit());

  l->set_text_mode(true);
  // The dimension still holds 125, but text mode shows the free text, which is "?" until one is
  // set.
  EXPECT_EQ(l->get_text(), "?");
  // An empty string is not kept as free text; it turns back into "?", so a label in text mode does
  // not become blank through this setter.
  l->set_text("");
  EXPECT_EQ(l->get_free_text(), "?");
  l->set_text("free");
  EXPECT_EQ(l->get_text(), "free");
  // The switch is stored while text mode is on, but the template has to stay on the free text.
  l->set_show_unit(false);
  EXPECT_EQ(l->get_formatter().get_template(), "%s2");

  // A replaced Dimension takes over; the old one no longer reaches the label.
  auto old = l->get_dimension(0);
  l->set_text_mode(false);
  l->set_dimension(0, std::make_shared<Dimension>(UnitClass::Length, DimensionFormat()));
  // The local pointer keeps the replaced Dimension alive so that it can still change. If the label
  // were still listening, a number would appear in place of the new Dimension's "?".
  old->set_value(length_mm(500));
  EXPECT_EQ(l->get_text(), "L = ? !");
}

// Setting an equal prefix must not mark the formatter as dirty, so no needless rebuild of the text
// follows.
TEST(DimensionLabel, SamePrefixAgainChangesNothing) {
  Label_Dimension l(UnitClass::Length);
  l.set_prefix_text("A");
  const std::string text = l.get_text();
  l.set_prefix_text("A");
  EXPECT_FALSE(l.get_formatter().is_dirty());
  EXPECT_EQ(l.get_text(), text);
}

// Counts undo steps: two show-unit changes in a row merge into one, even though the second returns
// to the starting value, and a repeated value adds none. Two text-mode changes add one step
// apiece, which makes three.
TEST(DimensionLabel, UndoStepsOfTheSetters) {
  TestElementHost host;
  auto l = std::make_shared<TestLabel>(label_types().length);
  host.add(l);
  l->set_show_unit(false);
  l->set_show_unit(true);  // merged
  EXPECT_EQ(host.steps(), 1);
  l->set_show_unit(true);  // unchanged: no step
  EXPECT_EQ(host.steps(), 1);
  l->set_text_mode(true);
  l->set_text_mode(false);  // never merged
  EXPECT_EQ(host.steps(), 3);
  ASSERT_TRUE(host.undo());
  // The element is fetched from the host again instead of going through l, so the check sees what
  // the host holds after the undo. Only the last step is taken back, which leaves text mode on.
  const auto& restored = static_cast<TestLabel&>(*host.elements()[0]);
  EXPECT_TRUE(restored.is_text_mode());
}

// Lengths are divided by the factor and areas by its square: 2500 mm / 100 = 25 mm, and 1e6 mm² /
// (100 * 100) = 100 mm². An undefined first value gives an undefined second one.
TEST(DimensionLabel, SecondValueAtAModelScale) {
  struct {
    const char* name;
    UnitClass unit_class;
    DimensionValue first;
    double factor;
    bool undefined;
    double second;
  } cases[] = {{"length", UnitClass::Length, length_mm(2500), 100, false, 25},
               {"area", UnitClass::Area, area_mm2(1e6), 100, false, 100},
               {"undefined", UnitClass::Length, DimensionValue(), 100, true, 0}};
  for (const auto& c : cases) {
    Label_Dimension l(c.unit_class);
    l.dual_label_mode = Label_Dimension::DualLabelMode_Scale;
    l.scaling_factor = c.factor;
    l.update_template();
    // The undefined row sets no value and so triggers no refresh; update_text(0) is called by hand
    // so that dimension 1 gets derived there too.
    if (!c.first.undefined) l.get_dimension(0)->set_value(c.first);
    else l.update_text(0);
    auto second = l.get_dimension(1);
    ASSERT_NE(second, nullptr) << c.name;
    EXPECT_EQ(second->get_value().undefined, c.undefined) << c.name;
    if (!c.undefined) {
      EXPECT_DOUBLE_EQ(second->get_value().value, c.second) << c.name;
      EXPECT_TRUE(second->format().AutomaticMetricLengthPrefix) << c.name;
    }
  }
  Label_Dimension l(UnitClass::Length);
  l.dual_label_mode = Label_Dimension::DualLabelMode_Scale;
  l.scaling_factor = 100;
  l.update_template();
  l.get_dimension(0)->set_value(length_mm(2500));
  // The derived value picks its own prefix: 2500 mm shows as 250.00 cm on the left, while the
  // scaled 25 mm is shown in millimetres on the right.
  EXPECT_EQ(l.get_dimension(1)->format().get_unit(UnitClass::Length), Unit(BaseUnit::Meter, MetricPrefix::Milli));
  EXPECT_EQ(l.get_text(), "250.00 cm / 25.00 mm");
}

TEST(DimensionLabel, SecondValueInOtherUnits) {
  Label_Dimension l(UnitClass::Length);
  DimensionFormat inches;
  inches.LengthTemplate = DimensionTemplate::LengthDecimalImperial;
  l.dual_label_mode = Label_Dimension::DualLabelMode_Units;
  l.set_alternative_dimformat(inches);
  l.update_template();
  l.get_dimension(0)->set_value(length_mm(254));
  auto second = l.get_dimension(1);
  ASSERT_NE(second, nullptr);
  // In this mode the value is carried over unscaled, still 254 mm; the difference lies in the
  // format alone.
  EXPECT_EQ(second->get_value().value, 254);
  EXPECT_EQ(second->format().LengthTemplate, DimensionTemplate::LengthDecimalImperial);
  EXPECT_NE(l.get_text().find(" / "), std::string::npos);
  const std::string before = l.get_text();
  // Off: dimension 1 stays as it was.
  l.dual_label_mode = Label_Dimension::DualLabelMode_Off;
  l.get_dimension(0)->set_value(length_mm(100));
  // Compares pointers, so the very same Dimension object must remain in place after the first
  // value changes.
  EXPECT_EQ(l.get_dimension(1), second);
}

// A factor of 0 would mean dividing by zero, and -2 would turn 2500 mm into -1250 mm. Both must
// show "---" for the second value and leave the first one untouched.
TEST(DimensionLabel, ScaleThatIsNoPositiveNumberShowsTheInvalidText) {
  for (double factor : {0.0, -2.0}) {
    Label_Dimension l(UnitClass::Length);
    l.dual_label_mode = Label_Dimension::DualLabelMode_Scale;
    l.scaling_factor = factor;
    l.update_template();
    l.get_dimension(0)->set_value(length_mm(2500));
    EXPECT_EQ(l.get_dimension(1)->get_displayed_value().text, "---") << factor;
    // rfind with position 0 tests how the text begins, which leaves open whatever follows the
    // dashes.
    EXPECT_EQ(l.get_text().rfind("250.00 cm / ---", 0), 0u) << factor;
  }
}

// The source differs from a new label in every setting checked below, so each block can tell what
// one flag bit carries over and what stays at the target's default.
TEST(DimensionLabel, CopySettingsByFlags) {
  auto source = std::make_shared<Label_Dimension>(UnitClass::Length);
  DimensionFormat mm;
  mm.MetricLengthUnit = Unit(BaseUnit::Meter, MetricPrefix::Milli);
  source->get_dimension(0)->set_format(mm);
  source->get_dimension(0)->set_value(length_mm(42));
  source->set_show_unit(false);
  source->set_prefix_text("P");
  source->set_postfix_text("Q");
  source->dual_label_mode = Label_Dimension::DualLabelMode_Scale;
  source->scaling_factor = 10;

  {
    Label_Dimension l(UnitClass::Length);
    std::vector<int> events;
    auto sub = l.label_listeners().subscribe([&](int code) { events.push_back(code); });
    l.copy_settings_from(source, 0x200, {});
    EXPECT_EQ(l.get_dimension(0)->format(), mm);
    EXPECT_FALSE(l.is_show_unit());
    // Looks at the last event only; text changes may be reported before it.
    EXPECT_EQ(events.back(), Label::kEventFormatCopied);
    EXPECT_EQ(l.dual_label_mode, Label_Dimension::DualLabelMode_Off);
  }
  {
    Label_Dimension l(UnitClass::Length);
    l.copy_settings_from(source, 0x400, {});
    EXPECT_EQ(l.dual_label_mode, Label_Dimension::DualLabelMode_Scale);
    EXPECT_EQ(l.scaling_factor, 10);
    // Copying rebuilds the target's template without an update_template call. The units stay in it
    // because the source's hidden unit does not travel with this bit.
    EXPECT_EQ(l.get_formatter().get_template(), "%s0 %D0 / %D1 %s1");
    EXPECT_TRUE(l.is_show_unit());
  }
  {
    Label_Dimension l(UnitClass::Length);
    l.copy_settings_from(source, 0x100, {});
    // The labels must not share one Dimension, or a later change to either would show up in both.
    ASSERT_NE(l.get_dimension(0), source->get_dimension(0));  // a copy
    EXPECT_EQ(l.get_dimension(0)->get_value().value, 42);
    EXPECT_EQ(l.get_prefix_text(), "P");
    EXPECT_EQ(l.get_postfix_text(), "Q");
    // The millimetre format arrives with the copied dimension, while the unit is visible because
    // show-unit was not copied.
    EXPECT_EQ(l.get_text(), "P 42.00 mm Q");
  }
}

// Settings at their defaults are left out of the JSON, so the reader has to supply the same
// defaults. The dimension is written in value mode and only if the flags ask for it.
TEST(DimensionLabelJson, WritingByFlagsAndModes) {
  Label_Dimension l(UnitClass::Length);
  nlohmann::json j = write(l);
  EXPECT_EQ(j.at("class"), "dimension");
  EXPECT_TRUE(j.contains("dimension"));
  for (const char* key : {"text-mode", "show-unit", "prefix-text", "postfix-text", "text", "dual-label"})
    EXPECT_FALSE(j.contains(key)) << key;
  EXPECT_FALSE(write(l, 2).contains("dimension"));

  l.set_text_mode(true);
  // Goes straight to the formatter because set_text("") would store "?"; this is how the test gets
  // a truly empty free text, which is then not written.
  l.get_formatter().set_fixed_text(2, "");
  j = write(l);
  EXPECT_EQ(j.at("text-mode"), true);
  EXPECT_FALSE(j.contains("text"));
  EXPECT_FALSE(j.contains("dimension"));

  l.dual_label_mode = Label_Dimension::DualLabelMode_Scale;
  l.scaling_factor = 50;
  j = write(l);
  // Comparing the whole object also proves that scale mode writes no alternative format.
  EXPECT_EQ(j.at("dual-label"), (nlohmann::json{{"mode", "scale"}, {"scaling-factor", 50.0}}));
  l.dual_label_mode = Label_Dimension::DualLabelMode_Units;
  j = write(l);
  EXPECT_EQ(j.at("dual-label").at("mode"), "units");
  EXPECT_TRUE(j.at("dual-label").contains("alternative-dimformat"));
  // The field still holds 50, but the factor is written only for the mode that uses it.
  EXPECT_FALSE(j.at("dual-label").contains("scaling-factor"));
}

TEST(DimensionLabelJson, RoundTrip) {
  Label_Dimension l(UnitClass::Length);
  l.get_dimension(0)->set_value(length_mm(125));
  l.set_prefix_text("a");
  l.set_postfix_text("b");
  l.set_show_unit(false);
  l.dual_label_mode = Label_Dimension::DualLabelMode_Scale;
  l.scaling_factor = 20;
  // Mode and scale were assigned after the value was set, so template and second value (125 / 20 =
  // 6.25 mm) are refreshed by hand before the text serves as the reference below.
  l.update_template();
  l.update_text(0);
  const nlohmann::json j = write(l);
  Label_Dimension again(UnitClass::Length);
  JsonParser parser(j, "[root]");
  again.readJson(parser, 11, ~0u);
  EXPECT_TRUE(json_problems(parser).empty());
  // Writing the label that was read must give the same JSON, which also catches members that are
  // read but stored wrongly.
  EXPECT_EQ(write(again), j);
  EXPECT_EQ(again.get_text(), l.get_text());
  // In value mode the read makes the current text the free text.
  EXPECT_EQ(again.get_free_text(), again.get_text());
}

// One row of the reading table. The version matters because the class "text" is accepted in
// version 1 and rejected in 11. The check runs on the resulting label, replaced or not, and the
// problems must match in number, order and wording.
struct ReadCase {
  const char* name;
  const char* json;  // the element object holding member "label"
  CoreVersion version;
  bool replaced;
  std::function<bool(const Label_Dimension&)> check;
  std::vector<std::string> problems;
};

TEST(DimensionLabelJson, ReadingTheLabelMember) {
  const auto any = [](const Label_Dimension&) { return true; };
  // Rows fall into three groups. A missing member yields a new label without a problem. A missing
  // or unusable class, or a label that is no object, is reported and leaves the old label in
  // place. Once the class is known the label is replaced, and a bad member inside is reported
  // while its field keeps the default; a scale of 0 or -3.5 is the exception, being stored as read
  // and reported as a detail.
  const ReadCase cases[] = {
      {"missing_member_gives_a_new_label", R"({})", 11, true,
       [](const Label_Dimension& l) { return l.get_label_type() == label_types().area; }, {}},
      {"dimension", R"({"label": {"class": "dimension", "text-mode": true, "text": "hi"}})", 11, true,
       [](const Label_Dimension& l) { return l.is_text_mode() && l.get_text() == "hi"; }, {}},
      {"text_class_in_version_1", R"({"label": {"class": "text", "text": "old"}})", 1, true,
       [](const Label_Dimension& l) { return l.is_text_mode() && l.get_text() == "old"; }, {}},
      {"free_text_keeps_its_trailing_blank", R"({"label": {"class": "dimension", "text-mode": true, "text": "9 "}})",
       11, true, [](const Label_Dimension& l) { return l.get_free_text() == "9 " && l.get_text() == "9"; }, {}},
      {"blank_free_text_keeps_its_blanks", R"({"label": {"class": "dimension", "text-mode": true, "text": "  "}})", 11,
       true, [](const Label_Dimension& l) { return l.get_free_text() == "  "; }, {}},
      {"text_class_in_version_1_without_text", R"({"label": {"class": "text"}})", 1, true,
       [](const Label_Dimension& l) { return l.is_text_mode() && l.get_text() == "?"; },
       {"[root]/label/text: node does not exist"}},
      {"text_class_later", R"({"label": {"class": "text", "text": "old"}})", 11, false, any,
       {"[root]/label/class: unknown enum"}},
      {"unknown_class", R"({"label": {"class": "circle"}})", 11, false, any, {"[root]/label/class: unknown enum"}},
      {"class_missing", R"({"label": {"text": "x"}})", 11, false, any, {"[root]/label/class: node does not exist"}},
      {"class_not_a_string", R"({"label": {"class": 3}})", 11, false, any, {"[root]/label/class: wrong type"}},
      {"class_null", R"({"label": {"class": null}})", 11, false, any, {"[root]/label/class: unknown enum"}},
      {"label_not_an_object", R"({"label": 5})", 11, false, any, {"[root]/label: wrong type"}},
      {"unknown_dual_mode", R"({"label": {"class": "dimension", "dual-label": {"mode": "triple"}}})", 11, true,
       [](const Label_Dimension& l) { return l.dual_label_mode == Label_Dimension::DualLabelMode_Off; },
       {"[root]/label/dual-label: unknown enum"}},
      {"dual_mode_not_a_string", R"({"label": {"class": "dimension", "dual-label": {"mode": 1}}})", 11, true,
       [](const Label_Dimension& l) { return l.dual_label_mode == Label_Dimension::DualLabelMode_Off; },
       {"[root]/label/dual-label: wrong type"}},
      {"zero_scale", R"({"label": {"class": "dimension", "dual-label": {"mode": "scale", "scaling-factor": 0}}})",
       11, true, [](const Label_Dimension& l) { return l.scaling_factor == 0; },
       {"detail: [root]/label/dual-label/scaling-factor: not a positive scale"}},
      {"negative_scale", R"({"label": {"class": "dimension", "dual-label": {"mode": "scale", "scaling-factor": -3.5}}})",
       11, true, [](const Label_Dimension& l) { return l.scaling_factor == -3.5; },
       {"detail: [root]/label/dual-label/scaling-factor: not a positive scale"}},
      {"scale_of_wrong_type", R"({"label": {"class": "dimension", "dual-label": {"mode": "scale", "scaling-factor": "x"}}})",
       11, true, [](const Label_Dimension& l) { return l.scaling_factor == 1; },
       {"[root]/label/dual-label/scaling-factor: wrong type"}},
      {"alternative_format_not_a_format",
       R"({"label": {"class": "dimension", "dual-label": {"mode": "units", "alternative-dimformat": [1]}}})", 11,
       true, [](const Label_Dimension& l) { return l.alternative_format == DimensionFormat(); },
       {"[root]/label/dual-label/alternative-dimformat: wrong type"}},
      {"texts_of_wrong_type", R"({"label": {"class": "dimension", "prefix-text": 1, "text-mode": "yes"}})", 11, true,
       [](const Label_Dimension& l) { return l.get_prefix_text().empty() && !l.is_text_mode(); },
       {"[root]/label/text-mode: wrong type", "[root]/label/prefix-text: wrong type"}},
  };
  for (const auto& c : cases) {
    const nlohmann::json doc = nlohmann::json::parse(c.json);
    JsonParser parser(doc, "[root]");
    // Holding the old label in a second pointer keeps it alive, so a new label cannot land at the
    // same address and the pointer comparison below reliably shows a replacement.
    auto before = std::make_shared<Label_Dimension>(UnitClass::Angle);
    std::shared_ptr<Label_Dimension> out = before;
    read_label_dimension(out, parser, "label", label_types().area, c.version, ~0u);
    EXPECT_EQ(out != before, c.replaced) << c.name;
    ASSERT_NE(out, nullptr) << c.name;
    // The label type comes from the argument, not from the JSON, and reaches only a newly made
    // label; the kept one was built from a unit class.
    if (c.replaced) {
      EXPECT_EQ(out->get_label_type(), label_types().area) << c.name;
    }
    EXPECT_TRUE(c.check(*out)) << c.name;
    EXPECT_EQ(json_problems(parser), c.problems) << c.name;
  }
}

TEST(DimensionLabelJson, ZeroScaleFromAFileShowsTheInvalidText) {
  Label_Dimension source(UnitClass::Length);
  source.get_dimension(0)->set_value(length_mm(2500));
  nlohmann::json doc = write(source);
  // Patches the factor into otherwise valid output, so the zero arrives through the reader instead
  // of by assignment.
  doc["dual-label"] = {{"mode", "scale"}, {"scaling-factor", 0}};
  Label_Dimension l(UnitClass::Length);
  JsonParser parser(doc, "[root]");
  l.readJson(parser, 11, ~0u);
  // No update call comes before this, so readJson itself has to leave the template and dimension 1
  // up to date.
  EXPECT_EQ(l.get_dimension(1)->get_displayed_value().text, "---");
}

}  // namespace
