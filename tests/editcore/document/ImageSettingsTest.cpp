/*
 * Tests the image settings on their own: the flags behind the modes, the choice of alternative
 * units from a length template, and reading from and writing to JSON. The helper written turns
 * settings into JSON, and read feeds JSON to a parser, optionally starting from given settings and
 * handing back the problems the parser recorded. Tables of inputs cover valid, missing, mistyped
 * and out-of-range values, and a CrashLogRecorder shows whether a doubtful state was reported.
 */
#include "editcore/document/ImageSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "editcore/support/JsonProblems.h"
#include "base/files/FileErrors.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "support/CrashLogRecorder.h"

namespace {

using nlohmann::json;

// The four flags in the order in which describe_mode joins them.
struct Flags {
  bool scaling, lengths, areas, angles;
};

// Sets the flags directly instead of through set_mode, which makes combinations possible that no
// mode produces.
ImageSettings with(const Flags& f) {
  ImageSettings s;
  s.enable_scaling = f.scaling;
  s.enable_alternative_length_units = f.lengths;
  s.enable_alternative_area_units = f.areas;
  s.enable_alternative_angle_units = f.angles;
  return s;
}

json written(const ImageSettings& s) {
  FileVersionInfo version;
  return s.to_json(version);
}

TEST(ImageSettings, SetModeSetsTheFlagsOfItsRow) {
  struct Row {
    int32_t mode;
    Flags before;
    Flags after;
  };
  // Modes 0 to 2 overwrite the four flags whatever they were before; 3 and -1 name no mode and
  // leave them as they are.
  const Row rows[] = {
      {0, {true, true, true, true}, {false, false, false, false}},
      {1, {false, true, true, true}, {true, false, false, false}},
      {2, {true, false, false, true}, {false, true, true, false}},
      {3, {true, false, true, false}, {true, false, true, false}},
      {-1, {false, true, false, true}, {false, true, false, true}},
  };
  for (const Row& r : rows) {
    ImageSettings s = with(r.before);
    s.set_mode(r.mode);
    EXPECT_EQ(s.describe_mode(), with(r.after).describe_mode()) << r.mode;
  }
}

TEST(ImageSettings, GetModeReportsInconsistentFlags) {
  struct Row {
    Flags flags;
    int32_t mode;
    const char* report;  // null: none
  };
  // Scaling is looked at first, then lengths: scaling with lengths gives 1, while areas or angles
  // alone give 0. The combinations here that no mode sets are reported. The text names a set flag
  // and puts a dash for a clear one, so lengths alone read -lengths--.
  const Row rows[] = {
      {{false, false, false, false}, 0, nullptr},
      {{true, false, false, false}, 1, nullptr},
      {{false, true, true, false}, 2, nullptr},
      {{true, true, false, false}, 1, "scalinglengths--"},
      {{false, false, true, false}, 0, "--areas-"},
      {{false, false, false, true}, 0, "---angles"},
      {{false, true, false, false}, 2, "-lengths--"},
      {{false, true, true, true}, 2, "-lengthsareasangles"},
  };
  for (const Row& r : rows) {
    CrashLogRecorder crash_log;
    EXPECT_EQ(with(r.flags).get_mode(), r.mode) << with(r.flags).describe_mode();
    if (!r.report) {
      EXPECT_EQ(crash_log.count(), 0u) << with(r.flags).describe_mode();
      continue;
    }
    ASSERT_EQ(crash_log.count(), 1u) << r.report;
    EXPECT_EQ(crash_log.reports()[0].tag, "ImageSettings::get_mode");
    EXPECT_EQ(crash_log.reports()[0].payload, r.report);
  }
}

TEST(ImageSettings, AlternativeUnitsFromALengthTemplate) {
  struct Row {
    uint8_t t;
    DimensionTemplate area;
    bool reported;
  };
  // Template 1 goes with metric areas and 2 to 4 with imperial ones. Values outside 1 to 4 fall
  // back to metric areas and are reported.
  const Row rows[] = {{1, DimensionTemplate::AreaDecimalMetric, false}, {2, DimensionTemplate::AreaDecimalImperial, false},
                      {3, DimensionTemplate::AreaDecimalImperial, false}, {4, DimensionTemplate::AreaDecimalImperial, false},
                      {0, DimensionTemplate::AreaDecimalMetric, true},    {5, DimensionTemplate::AreaDecimalMetric, true},
                      {200, DimensionTemplate::AreaDecimalMetric, true}};
  for (const Row& r : rows) {
    CrashLogRecorder crash_log;
    ImageSettings s;
    // Starts from a value that no row expects, so the call has to set the area template itself.
    s.alternative_dimformat.AreaTemplate = DimensionTemplate::Undefined;
    s.alternative_dimformat.NMetricLengthDecimals = 4;
    s.set_dual_label_units_based_on_length_template(r.t);
    // The length template is stored as given, even when it is invalid: 200 stays 200.
    EXPECT_EQ(static_cast<int>(s.alternative_dimformat.LengthTemplate), r.t);
    EXPECT_EQ(s.alternative_dimformat.AreaTemplate, r.area) << int(r.t);
    EXPECT_EQ(s.alternative_dimformat.NMetricLengthDecimals, 4);
    EXPECT_EQ(crash_log.count(), r.reported ? 1u : 0u) << int(r.t);
    if (r.reported) {
      EXPECT_EQ(crash_log.reports()[0].payload, "invalid template");
    }
  }
}

TEST(ImageSettings, TheStoredForm) {
  // With no flag set, the dual-label object is left out altogether.
  EXPECT_EQ(written(ImageSettings()), json::parse(R"({"font-base-size": 24.0, "line-base-width": 4.0})"));
  ImageSettings scale;
  scale.set_mode(1);
  scale.scaling_factor = 2.5;
  EXPECT_EQ(written(scale)["dual-label"], json::parse(R"({"enable-scaling": true, "scaling-factor": 2.5})"));
  ImageSettings units;
  units.set_mode(2);
  units.alternative_dimformat.LengthTemplate = DimensionTemplate::LengthImperialInterleaved;
  const json dual = written(units)["dual-label"];
  EXPECT_EQ(dual["enable-alternative-length-units"], true);
  EXPECT_EQ(dual["enable-alternative-area-units"], true);
  EXPECT_FALSE(dual.contains("enable-alternative-angle-units"));
  EXPECT_FALSE(dual.contains("enable-scaling"));
  EXPECT_EQ(dual["alternative-dimformat"], units.alternative_dimformat.writeJson());
}

// Reads value on top of s, so members absent from the JSON show what s held before. Pass problems
// to get the list the parser recorded; it is replaced, not appended to.
ImageSettings read(const json& value, std::vector<std::string>* problems = nullptr, ImageSettings s = ImageSettings()) {
  JsonParser parser(value, "[root]");
  s.from_json(parser);
  if (problems) *problems = json_problems(parser);
  return s;
}

TEST(ImageSettings, RoundTrips) {
  ImageSettings s;
  s.line_base_width = 2.5f;
  s.font_base_size = 11.0f;
  s.set_mode(2);
  // Has to follow set_mode, which would clear the angle flag again.
  s.enable_alternative_angle_units = true;
  s.set_dual_label_units_based_on_length_template(3);
  const ImageSettings back = read(written(s));
  EXPECT_EQ(back.line_base_width, 2.5f);
  EXPECT_EQ(back.font_base_size, 11.0f);
  EXPECT_EQ(back.describe_mode(), "-lengthsareasangles");
  EXPECT_EQ(back.alternative_dimformat, s.alternative_dimformat);
  EXPECT_TRUE(back.line_base_width_loaded);
  EXPECT_TRUE(back.font_base_size_loaded);
}

TEST(ImageSettings, ReadingLeavesAbsentMembersAndRecordsProblems) {
  std::vector<std::string> problems;
  ImageSettings before;
  before.line_base_width = 7;
  // Set on purpose: the loaded flag tells whether the last read found the member, so it must drop
  // to false although the width 7 stays.
  before.line_base_width_loaded = true;
  ImageSettings s = read(json::object(), &problems, before);
  EXPECT_EQ(s.line_base_width, 7);
  EXPECT_FALSE(s.line_base_width_loaded);
  EXPECT_FALSE(s.font_base_size_loaded);
  EXPECT_EQ(s.get_mode(), 0);
  EXPECT_TRUE(problems.empty());

  // A scaling factor that is missing or null reads as 1; a missing one is no problem.
  s = read(json::parse(R"({"dual-label": {"enable-scaling": true}})"), &problems);
  EXPECT_EQ(s.get_mode(), 1);
  EXPECT_EQ(s.scaling_factor, 1.0);
  EXPECT_TRUE(problems.empty());

  s = read(json::parse(R"({"dual-label": {"enable-scaling": true, "scaling-factor": null}})"), &problems);
  EXPECT_EQ(s.scaling_factor, 1.0);

  // An enabled alternative unit needs its alternative-dimformat. The flag is still taken when that
  // is missing, but a problem is recorded.
  s = read(json::parse(R"({"dual-label": {"enable-alternative-angle-units": true}})"), &problems);
  EXPECT_TRUE(s.enable_alternative_angle_units);
  EXPECT_EQ(problems, std::vector<std::string>{"[root]/dual-label/alternative-dimformat: node does not exist"});

  struct Row {
    const char* text;
    size_t problems;
  };
  // One problem per mistyped member. In the second row the area flag is not taken, or the missing
  // alternative-dimformat would add a third problem.
  const Row damaged[] = {
      {R"({"dual-label": 5})", 1},
      {R"({"dual-label": {"enable-scaling": "yes", "enable-alternative-area-units": 1}})", 2},
      {R"({"line-base-width": "thin", "font-base-size": [1]})", 2},
      {R"({"dual-label": {"enable-scaling": true, "scaling-factor": "double"}})", 1},
  };
  for (const Row& r : damaged) {
    ImageSettings d = read(json::parse(r.text), &problems);
    EXPECT_EQ(problems.size(), r.problems) << r.text;
    EXPECT_EQ(d.line_base_width, 4.0f) << r.text;
    EXPECT_FALSE(d.line_base_width_loaded) << r.text;
  }
}

// A base size no float holds drew new elements infinitely wide and was
// written as null, which read back as 0.
TEST(ImageSettings, BaseSizesOutOfRangeReadAsNotSetAndAreNotWritten) {
  struct Row {
    const char* text;
    bool taken;
  };
  // The largest float is about 3.4028e38, so 1e39 is out of range and 3.4e38 just fits. Zero and
  // negative sizes are refused as well, and the defaults 4 and 24 stay.
  const Row rows[] = {
      {R"({"line-base-width": 1e39, "font-base-size": 8.9e72})", false},
      {R"({"line-base-width": -1e39, "font-base-size": -8.9e72})", false},
      {R"({"line-base-width": 0, "font-base-size": -3})", false},
      {R"({"line-base-width": 3.4e38, "font-base-size": 3.4e38})", true},
      {R"({"line-base-width": 0.5, "font-base-size": 9})", true},
  };
  for (const Row& r : rows) {
    const json stored = json::parse(r.text);
    const ImageSettings s = read(stored);
    EXPECT_EQ(s.line_base_width_loaded, r.taken) << r.text;
    EXPECT_EQ(s.font_base_size_loaded, r.taken) << r.text;
    EXPECT_TRUE(std::isfinite(s.line_base_width) && s.line_base_width > 0) << r.text;
    EXPECT_TRUE(std::isfinite(s.font_base_size) && s.font_base_size > 0) << r.text;
    if (r.taken) {
      // Both sides are narrowed to float, because 3.4e38 read as a double is not the same number.
      EXPECT_EQ(s.line_base_width, stored["line-base-width"].get<float>()) << r.text;
    } else {
      EXPECT_EQ(s.line_base_width, 4.0f) << r.text;
      EXPECT_EQ(s.font_base_size, 24.0f) << r.text;
    }
  }
  ImageSettings infinite;
  infinite.line_base_width = std::numeric_limits<float>::infinity();
  infinite.font_base_size = std::nanf("");
  const json out = written(infinite);
  EXPECT_FALSE(out.contains("line-base-width")) << out.dump();
  EXPECT_FALSE(out.contains("font-base-size")) << out.dump();
}

TEST(ImageSettings, AScalingFactorThatIsNoPositiveNumberIsNotTaken) {
  const char* texts[] = {R"({"dual-label": {"enable-scaling": true, "scaling-factor": 0}})",
                         R"({"dual-label": {"enable-scaling": true, "scaling-factor": -2}})"};
  for (const char* text : texts) {
    ImageSettings before;
    // Neither the default 1 nor a value from the texts, so a 3 afterwards means the old factor was
    // kept.
    before.scaling_factor = 3;
    std::vector<std::string> problems;
    CrashLogRecorder crash_log;
    const ImageSettings s = read(json::parse(text), &problems, before);
    EXPECT_EQ(s.scaling_factor, 3) << text;
    EXPECT_TRUE(s.enable_scaling) << text;
    EXPECT_EQ(problems.size(), 1u) << text;
  }
  // Not a number is written as null, which reads as 1.
  ImageSettings nan;
  nan.set_mode(1);
  nan.scaling_factor = std::nan("");
  // The detour through text matters: nlohmann turns a NaN into null when it dumps, while the value
  // in memory is still a number.
  const json stored = json::parse(written(nan).dump());
  EXPECT_TRUE(stored["dual-label"]["scaling-factor"].is_null());
  EXPECT_EQ(read(stored).scaling_factor, 1.0);
}

// A newer version's members survive this version's read and write.
TEST(ImageSettings, UnknownMembersAreWrittenBackUnchanged) {
  const json newer = json::parse(R"({"font-base-size": 20.0, "line-base-width": 3.0,
      "grid": {"spacing": 5, "on": true}, "units-note": "mm", "dual-label": {"enable-scaling": true,
      "scaling-factor": 2.0}})");
  ImageSettings s = read(newer);
  EXPECT_EQ(written(s), newer);
  // Writing a changed known member must not disturb the kept unknown ones.
  s.line_base_width = 1;
  EXPECT_EQ(written(s)["grid"], newer["grid"]);
  EXPECT_EQ(written(s)["line-base-width"], 1.0);
  // A later read of an object without them forgets them.
  s = read(json::parse(R"({"font-base-size": 20.0})"), nullptr, s);
  EXPECT_FALSE(written(s).contains("grid"));
}

TEST(ImageSettings, ReadMemberReadsTheMemberWhenPresent) {
  ImageSettings s;
  const json without = json::parse(R"({"elements": []})");
  JsonParser absent(without, "[root]");
  // Without an image-settings member nothing is read and the loaded flag stays false.
  s.read_member(absent);
  EXPECT_FALSE(s.line_base_width_loaded);
  const json with_member = json::parse(R"({"image-settings": {"line-base-width": 9}})");
  JsonParser present(with_member, "[root]");
  s.read_member(present);
  EXPECT_EQ(s.line_base_width, 9.0f);
  EXPECT_TRUE(s.line_base_width_loaded);
}

}  // namespace
