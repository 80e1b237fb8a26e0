/*
 * Checks the snapping group and the small editor UI group of the settings, in memory and through a
 * JSON section. The raster step exists twice, as the typed text and as a parsed length in
 * millimetres; set_raster_snap_distance() updates both, and only the text is saved. Loading keeps
 * a field when its member is absent or has a wrong type. Saving replaces values that block the way
 * to the group, but fails if the section itself is not an object.
 */
#include "library/prefs/JsonPrefs_Snapping.h"

#include <gtest/gtest.h>

#include "GroupFixture.h"
#include "library/prefs/JsonPrefs_EditorUI.h"
#include "support/CrashLogRecorder.h"

namespace {

using nlohmann::json;

// TEST_F takes the class name as the name of the suite, so this empty class only gives the tests a
// suite of their own.
class Snapping : public GroupFixture {};

TEST_F(Snapping, AFreshGroupSavesItsSixMembersAndLeavesTheRest) {
  json before = other_groups();
  put(before);
  JsonPrefs_Snapping prefs;
  ASSERT_TRUE(prefs.save().ok());
  // The mode is stored by its name and not as a number. An unset raster step is written as an
  // empty text.
  EXPECT_EQ(file_section()["editor"]["snapping"], json::parse(R"({
      "snap-to-object-corners": true, "snap-to-object-outline": true,
      "snap-perpendicular-to-object-outline": true,
      "snap-to-hv-orientation-mode": "only-when-attached-to-reference",
      "snapping-radius-multiplier": 1.0, "raster-snap-distance": ""})"));
  before["editor"].erase("snapping");
  EXPECT_EQ(file_section_without("/editor/snapping"), before);
}

TEST_F(Snapping, ValuesSurviveASaveAndALoad) {
  JsonPrefs_Snapping prefs;
  prefs.snap_to_object_corners = false;
  prefs.snap_perpendicular_to_object_outline = false;
  prefs.snap_to_hv_orientation_mode = SnapToHVOrientationMode::UseNearestReference;
  prefs.snapping_radius_multiplier = 2.0f;
  prefs.set_raster_snap_distance("1ft");
  ASSERT_TRUE(prefs.save().ok());
  JsonPrefs_Snapping back;
  EXPECT_EQ(back.load(), nullptr);
  EXPECT_FALSE(back.snap_to_object_corners);
  EXPECT_TRUE(back.snap_to_object_outline);
  EXPECT_FALSE(back.snap_perpendicular_to_object_outline);
  EXPECT_EQ(back.snap_to_hv_orientation_mode, SnapToHVOrientationMode::UseNearestReference);
  EXPECT_EQ(back.snapping_radius_multiplier, 2.0f);
  EXPECT_EQ(back.raster_snap_distance_text, "1ft");
  EXPECT_FALSE(back.raster_snap_step.undefined);
  // The file holds only "1ft", so the load has to parse it again: 1 foot is 304.8 mm.
  EXPECT_DOUBLE_EQ(back.raster_snap_step.value, 304.8);
  EXPECT_EQ(back.drag_snap_radius_mm, 2.0f);
  EXPECT_EQ(back.touch_snap_radius_mm, 5.0f);
}

TEST_F(Snapping, TheStepTextIsParsedAsALength) {
  struct Row {
    const char* text;
    bool defined;
    double mm;
  };
  // A unit is required and nothing may follow it, so "10" and "10cm abc" give no step. A space
  // before the unit is fine, and 1' means one foot.
  const Row rows[] = {{"10cm", true, 100}, {"2.5 mm", true, 2.5}, {"1in", true, 25.4}, {"1'", true, 304.8},
                      {"abc", false, 0},   {"", false, 0},        {"10", false, 0},    {"10cm abc", false, 0}};
  for (const Row& r : rows) {
    UIPrefs_Snapping prefs;
    prefs.set_raster_snap_distance(r.text);
    // The text is kept even when it cannot be parsed; only the step becomes undefined.
    EXPECT_EQ(prefs.raster_snap_distance_text, r.text);
    EXPECT_EQ(!prefs.raster_snap_step.undefined, r.defined) << r.text;
    if (r.defined) {
      EXPECT_NEAR(prefs.raster_snap_step.value, r.mm, 1e-9) << r.text;
    }
  }
  UIPrefs_Snapping prefs;
  prefs.raster_snap_distance_text = "5cm";
  // The argument is the object's own field, so the setter must still parse the right text when its
  // source and its target are the same string. 5cm gives 50 mm.
  prefs.set_raster_snap_distance(prefs.raster_snap_distance_text);
  EXPECT_DOUBLE_EQ(prefs.raster_snap_step.value, 50);
}

TEST_F(Snapping, AnUnparsedStepIsSavedAsTyped) {
  JsonPrefs_Snapping prefs;
  prefs.set_raster_snap_distance("abc");
  ASSERT_TRUE(prefs.save().ok());
  // The text is saved, not the step, so a text that gives no length is not lost.
  EXPECT_EQ(file_section()["editor"]["snapping"]["raster-snap-distance"], "abc");
}

TEST_F(Snapping, ModesByTheirExactNames) {
  struct Row {
    json value;
    SnapToHVOrientationMode mode;
    bool problem;
  };
  // Names are compared with their case, so "On" is refused where "on" is taken. A number, an empty
  // text and null are problems too.
  const Row rows[] = {{"on", SnapToHVOrientationMode::On, false},
                      {"off", SnapToHVOrientationMode::Off, false},
                      {"On", SnapToHVOrientationMode::UseNearestReference, true},
                      {4, SnapToHVOrientationMode::UseNearestReference, true},
                      {"", SnapToHVOrientationMode::UseNearestReference, true},
                      {nullptr, SnapToHVOrientationMode::UseNearestReference, true}};
  for (const Row& r : rows) {
    put({{"editor", {{"snapping", {{"snap-to-hv-orientation-mode", r.value}}}}}});
    JsonPrefs_Snapping prefs;
    // This mode is not the default, so a refused value that reset the field would be noticed.
    prefs.snap_to_hv_orientation_mode = SnapToHVOrientationMode::UseNearestReference;
    EXPECT_EQ(prefs.load() != nullptr, r.problem) << r.value;
    EXPECT_EQ(prefs.snap_to_hv_orientation_mode, r.mode) << r.value;
  }
}

TEST_F(Snapping, ModeThreeIsSavedAsAnEmptyTextThatALoadIgnores) {
  JsonPrefs_Snapping prefs;
  // The value 3 has no name to be written, so the save stores an empty text and still succeeds.
  // The new object below ignores that text and stays on its own default.
  prefs.snap_to_hv_orientation_mode = static_cast<SnapToHVOrientationMode>(3);
  ASSERT_TRUE(prefs.save().ok());
  EXPECT_EQ(file_section()["editor"]["snapping"]["snap-to-hv-orientation-mode"], "");
  JsonPrefs_Snapping back;
  (void)back.load();
  EXPECT_EQ(back.snap_to_hv_orientation_mode, SnapToHVOrientationMode::OnlyWhenAttachedToReference);
}

// Nothing usable: every field keeps its value, and a wrong type is a problem.
TEST_F(Snapping, SectionsWithoutAUsableGroupChangeNothing) {
  struct Row {
    const char* name;
    json section;
    bool problem;
  };
  // A section that is an array counts as one without an editor and is no problem for load(),
  // although save() fails on it.
  const Row rows[] = {{"no editor", json::object(), false},
                      {"no snapping", {{"editor", {{"ui", json::object()}}}}, false},
                      {"editor a number", {{"editor", 3}}, true},
                      {"snapping an array", {{"editor", {{"snapping", json::array()}}}}, true},
                      {"section an array", json::array({1}), false}};
  for (const Row& r : rows) {
    put(r.section);
    JsonPrefs_Snapping prefs;
    prefs.snap_to_object_outline = false;
    // Sets text and step together, so the checks below would catch a load that changed only one of
    // them: 3cm must stay 30 mm.
    prefs.set_raster_snap_distance("3cm");
    EXPECT_EQ(prefs.load() != nullptr, r.problem) << r.name;
    EXPECT_FALSE(prefs.snap_to_object_outline) << r.name;
    EXPECT_EQ(prefs.raster_snap_distance_text, "3cm") << r.name;
    EXPECT_DOUBLE_EQ(prefs.raster_snap_step.value, 30) << r.name;
  }
}

TEST_F(Snapping, MembersOfTheWrongTypeKeepTheirValues) {
  // The switches take real booleans only: a text, null and even the number 1 are refused. The
  // raster distance must be a text, so the number 10 does not count either.
  put(json::parse(R"({"editor": {"snapping": {
      "snap-to-object-corners": "yes", "snap-to-object-outline": null,
      "snap-perpendicular-to-object-outline": 1,
      "snapping-radius-multiplier": "high", "raster-snap-distance": 10}}})"));
  JsonPrefs_Snapping prefs;
  prefs.snap_to_object_corners = false;
  prefs.snap_to_object_outline = false;
  prefs.snapping_radius_multiplier = 0.5f;
  prefs.set_raster_snap_distance("2cm");
  EXPECT_NE(prefs.load(), nullptr);
  EXPECT_FALSE(prefs.snap_to_object_corners);
  EXPECT_FALSE(prefs.snap_to_object_outline);
  EXPECT_TRUE(prefs.snap_perpendicular_to_object_outline);
  EXPECT_EQ(prefs.snapping_radius_multiplier, 0.5f);
  EXPECT_EQ(prefs.raster_snap_distance_text, "2cm");
  EXPECT_DOUBLE_EQ(prefs.raster_snap_step.value, 20);
}

TEST_F(Snapping, MultiplierTakesNumbersAndBooleans) {
  // Unlike the switches, which refuse numbers, the multiplier accepts booleans: true is 1.0 and
  // false is 0.0.
  const std::pair<json, float> rows[] = {{2, 2.0f}, {0.5, 0.5f}, {true, 1.0f}, {false, 0.0f}};
  for (const auto& [value, multiplier] : rows) {
    put({{"editor", {{"snapping", {{"snapping-radius-multiplier", value}}}}}});
    JsonPrefs_Snapping prefs;
    EXPECT_EQ(prefs.load(), nullptr) << value;
    EXPECT_EQ(prefs.snapping_radius_multiplier, multiplier) << value;
  }
}

TEST_F(Snapping, ValuesOnTheWayThatAreNoObjectsAreReplacedAndReported) {
  struct Row {
    const char* name;
    json section;
    json kept;  // what else stays
  };
  const Row rows[] = {
      {"editor a text", {{"editor", "x"}, {"export", 1}}, {{"export", 1}}},
      {"snapping a number", {{"editor", {{"snapping", 5}, {"ui", 2}}}}, {{"editor", {{"ui", 2}}}}},
  };
  for (const Row& r : rows) {
    put(r.section);
    CrashLogRecorder crash_log;
    ASSERT_TRUE(JsonPrefs_Snapping().save().ok()) << r.name;
    EXPECT_GE(crash_log.count(), 1u) << r.name;
    EXPECT_TRUE(file_section()["editor"]["snapping"].is_object()) << r.name;
    json rest = file_section_without("/editor/snapping");
    // In the first row the save turned the text under editor into an object. Taking snapping out
    // leaves that object empty, so it is dropped before comparing with what should remain,
    // {"export": 1}.
    if (rest["editor"].empty()) rest.erase("editor");
    EXPECT_EQ(rest, r.kept) << r.name;
  }
}

TEST_F(Snapping, ASectionThatIsNoObjectIsLeftAndTheSaveFails) {
  // Values below the section may be replaced, but not the section itself: the array stays as it
  // was and the save returns an error.
  put(json::array({1, 2}));
  CrashLogRecorder crash_log;
  EXPECT_FALSE(JsonPrefs_Snapping().save().ok());
  EXPECT_EQ(file_section(), json::array({1, 2}));
  EXPECT_GE(crash_log.count(), 1u);
}

TEST_F(Snapping, AFailedWriteIsReturnedAndReportedAndTheValuesStay) {
  registry.reset();  // not loaded: the registry refuses the write
  CrashLogRecorder crash_log;
  JsonPrefs_Snapping prefs;
  prefs.snap_to_object_corners = false;
  EXPECT_FALSE(prefs.save().ok());
  EXPECT_FALSE(prefs.snap_to_object_corners);
  EXPECT_GE(crash_log.count(), 1u);
}

class EditorUI : public GroupFixture {};

TEST_F(EditorUI, TheFactorIsWrittenWidenedAndReadBackExactly) {
  // The float is stored as a double, so 0.2f appears in the file as 0.20000000298023224. Narrowing
  // that double gives exactly the same float back, which is why no tolerance is needed.
  const std::pair<float, double> rows[] = {{0.5f, 0.5}, {0.2f, 0.20000000298023224}};
  for (const auto& [factor, stored] : rows) {
    put(other_groups());
    JsonPrefs_EditorUI prefs;
    prefs.point_dragging_slowdown_factor = factor;
    ASSERT_TRUE(prefs.save().ok());
    EXPECT_EQ(file_section()["editor"]["ui"], json({{"point_dragging_slowdown_factor", stored}}));
    json before = other_groups();
    before["editor"].erase("ui");
    EXPECT_EQ(file_section_without("/editor/ui"), before);
    JsonPrefs_EditorUI back;
    // A start value unlike both factors, so the result can only come from the file.
    back.point_dragging_slowdown_factor = 9;
    EXPECT_EQ(back.load(), nullptr);
    EXPECT_EQ(back.point_dragging_slowdown_factor, factor);
  }
}

TEST_F(EditorUI, LoadsThatKeepTheFactor) {
  // An empty section, a missing member, a text in place of the number, and a number where the ui
  // object belongs all leave the factor at its initial 0.2.
  const json sections[] = {json::object(), {{"editor", {{"ui", json::object()}}}},
                           {{"editor", {{"ui", {{"point_dragging_slowdown_factor", "slow"}}}}}},
                           {{"editor", {{"ui", 0.3}}}}};
  for (const json& s : sections) {
    put(s);
    JsonPrefs_EditorUI prefs;
    (void)prefs.load();
    EXPECT_EQ(prefs.point_dragging_slowdown_factor, 0.2f) << s;
  }
}

}  // namespace
