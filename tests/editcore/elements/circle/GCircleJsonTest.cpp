// The circle's JSON: round trips by flags, files written before segments and
// the diameter existed, the first file version, and damaged input.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/elements/circle/CircleFixture.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/style/FillColorMode.h"
#include "editcore/support/JsonProblems.h"
#include "editcore/units/Dimension.h"

namespace g_circle_json_test {

using GCircleJson = CircleFixture;

// Selects the points and the segment flags: the round trip below finds "pts" in the JSON exactly
// when this bit is set, and compares the segments only then.
constexpr uint32_t kGeometry = 1;
constexpr uint32_t kStyle = 2;
constexpr uint32_t kBoth = kGeometry | kStyle | GElement::kJsonIdentity;
constexpr CoreVersion kCurrent = 11;

// The version info is a throwaway local, so tests that compare two results of this helper compare
// the JSON alone.
nlohmann::json write(const GElement& e, uint32_t flags) {
  FileVersionInfo info;
  return e.writeJson(info, flags);
}

// Damaged input still has to make readJson return true and throw nothing. What went wrong is
// reported through the parser, so a test that cares passes `problems` and inspects it after the
// read.
std::shared_ptr<GCircle> read(const nlohmann::json& j, CoreVersion version, uint32_t flags,
                              std::vector<std::string>* problems = nullptr) {
  auto c = std::make_shared<GCircle>();
  JsonParser parser(j, "circle");
  EXPECT_NO_THROW(EXPECT_TRUE(c->readJson(parser, version, flags)));
  if (problems) *problems = json_problems(parser);
  return c;
}

// The points lie on a circle of radius 40 around (100, 100). Segment 1 is off, so a reader that
// falls back to all segments on gives a visibly different result. No label keys and no diameter
// setting are present, which is how the tests get a file from before the diameter.
nlohmann::json base_json() {
  return nlohmann::json::parse(R"({"class": "circle",
    "pts": [{"x": 140.0, "y": 100.0}, {"x": 80.0, "y": 134.64}, {"x": 80.0, "y": 65.36}],
    "segments": [{"enabled": true}, {"enabled": false}, {"enabled": true}],
    "style": {"color": {"index": 3}, "line-width": 1.0, "outline-width": 0.9}})");
}

// Each flag set is written, read into a fresh circle and written again; equal JSON shows that
// nothing the flags cover is lost or altered on the way.
TEST_F(GCircleJson, RoundTripsByFlags) {
  // Points a file holds exactly.
  auto c = add_circle({GPoint(160, 80), GPoint(100, 114.5), GPoint(100, 45.5)});
  c->toggle_segment(2);
  c->set_color(ElementColor::from_index(4));
  c->set_line_width(3);
  c->set_line_width_magnification(1.5);
  c->set_fill_color(FillColorMode::custom, ElementColor::from_argb(255, 1, 2, 3));
  // Diameter on and area off are both changed from what a plain circle shows, so a reader that
  // ignores them fails the checks at the end of the loop.
  c->set_show_diameter(true);
  c->set_show_area(false);
  for (uint32_t flags : {kGeometry, kStyle, kBoth}) {
    SCOPED_TRACE(flags);
    const nlohmann::json j = write(*c, flags);
    std::vector<std::string> problems;
    auto back = read(j, kCurrent, flags, &problems);
    // The streamed front() is evaluated only when the expectation fails, that is when the list has
    // an entry, so an empty list is not dereferenced.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(write(*back, flags), j);
    EXPECT_EQ(j.contains("pts"), (flags & kGeometry) != 0);
    EXPECT_EQ(j.contains("style"), (flags & kStyle) != 0);
    if (flags & kGeometry) {
      EXPECT_EQ(back->get_points_array(), c->get_points_array());
      EXPECT_EQ(back->get_segment_enabled(), c->get_segment_enabled());
      EXPECT_TRUE(back->is_outline_valid());
    }
    if (flags & kStyle) {
      EXPECT_EQ(back->get_color(), c->get_color());
      EXPECT_EQ(back->get_line_width_magnification(), 1.5);
      EXPECT_EQ(back->get_fill_color(), c->get_fill_color());
      EXPECT_EQ(back->get_outline_width(), c->get_outline_width());
    }
    // These two checks stand outside the flag branches: the visibility of the labels has to
    // survive a file written with geometry alone or with style alone.
    EXPECT_TRUE(back->get_show_diameter());
    EXPECT_TRUE(back->get_label_dimension(GCircle::kArea)->is_hidden());
  }
  // The magnification is written only when it is not 1.
  c->set_line_width_magnification(1);
  EXPECT_FALSE(write(*c, kStyle)["style"].contains("line-width-magnification"));
}

// Every case edits a fresh copy of the base JSON. Segments are taken whole or not at all: one bad
// entry turns all three on, even though the file says segment 1 is off. Missing or short "pts"
// leave the points unread but keep the segments, while a single bad point does not stop point 0
// from being read.
TEST_F(GCircleJson, OlderAndDamagedFiles) {
  struct {
    const char* name;
    std::function<void(nlohmann::json&)> edit;
    CoreVersion version;
    std::array<bool, 3> segments;
    bool points_read;
    bool problem;
  } cases[] = {
      {"as written", [](nlohmann::json&) {}, kCurrent, {true, false, true}, true, false},
      {"no segments: all on", [](nlohmann::json& j) { j.erase("segments"); }, kCurrent, {true, true, true}, true,
       false},
      {"segments not of 3", [](nlohmann::json& j) { j["segments"].erase(0); }, kCurrent, {true, true, true}, true,
       true},
      {"enabled of another type",
       [](nlohmann::json& j) { j["segments"][1]["enabled"] = "no"; }, kCurrent, {true, true, true}, true, true},
      {"a segment that is no object", [](nlohmann::json& j) { j["segments"][1] = 7; }, kCurrent,
       {true, true, true}, true, true},
      {"pts missing", [](nlohmann::json& j) { j.erase("pts"); }, kCurrent, {true, false, true}, false, true},
      {"pts of 2", [](nlohmann::json& j) { j["pts"].erase(2); }, kCurrent, {true, false, true}, false, true},
      {"a point that is no object", [](nlohmann::json& j) { j["pts"][1] = "x"; }, kCurrent, {true, false, true},
       true, true},
      {"version 1", [](nlohmann::json&) {}, 1, {true, false, true}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json j = base_json();
    c.edit(j);
    std::vector<std::string> problems;
    auto circle = read(j, c.version, kBoth, &problems);
    EXPECT_EQ(circle->get_segment_enabled(), c.segments);
    // Only the presence of a problem is compared, not its text or count. An absent "segments" key
    // is no problem, since older files lack it; an absent "pts" key is one.
    EXPECT_EQ(!problems.empty(), c.problem);
    // Looks at point 0 alone, which is why the case with a damaged point 1 still counts as read.
    EXPECT_EQ(circle->get_points_array()[0] == GPoint(140, 100), c.points_read);
    // A stored outline width does not survive: min(1, 1 x 1 x 0.3).
    EXPECT_DOUBLE_EQ(circle->get_outline_width(), 0.3);
    // Files written before the diameter existed read with it hidden, in the circle's colour.
    EXPECT_FALSE(circle->get_show_diameter());
    const auto diameter = circle->get_label_dimension(GCircle::kDiameter);
    EXPECT_TRUE(diameter->is_hidden());
    EXPECT_EQ(diameter->get_text_color(), circle->get_color());
  }
}

// The same JSON is read twice. Version 1 takes the colour from "color-id"; the current version
// ignores that key and, with "color" erased, ends at palette index 0 instead of 3.
TEST_F(GCircleJson, ThePaletteKeyOfTheFirstVersion) {
  nlohmann::json j = base_json();
  j["style"].erase("color");
  j["style"]["color-id"] = 3;
  EXPECT_EQ(read(j, 1, kBoth)->get_color(), ElementColor::from_index(3));
  EXPECT_EQ(read(j, kCurrent, kBoth)->get_color(), ElementColor::from_index(0));
}

TEST_F(GCircleJson, AHiddenDiameterLabelReadsHidden) {
  auto c = add_round(120, 80, 45);
  c->set_show_diameter(true);
  nlohmann::json j = write(*c, kBoth);
  // Must hold before the next line: operator[] on a mutable JSON object would create the missing
  // key, and the test would go on with a label the circle had not written.
  ASSERT_TRUE(j.contains("label-diameter"));
  j["label-diameter"]["hidden"] = true;
  EXPECT_FALSE(read(j, kCurrent, kBoth)->get_show_diameter());
  // Without the label's entry the diameter also reads as hidden, although it was shown when the
  // file was written.
  j.erase("label-diameter");
  EXPECT_FALSE(read(j, kCurrent, kBoth)->get_show_diameter());
}

TEST_F(GCircleJson, ReadingInADocumentMeasuresAgain) {
  auto reference = add_perspective();
  auto c = add_circle({GPoint(130, 90), GPoint(100, 107.25), GPoint(100, 72.75)}, reference->get_id());
  const double radius = value(*c, GCircle::kRadius).value;
  const nlohmann::json j = write(*c, kBoth);
  auto back = std::make_shared<GCircle>();
  // The circle joins the document before it is read, and the reference is attached after that. The
  // value checked below therefore has to come out of on_reference_changed with the reference in
  // place.
  core->add_element(back);
  JsonParser parser(j, "circle");
  back->readJson(parser, kCurrent, kBoth);
  back->set_reference_id(reference->get_id());
  back->on_reference_changed(reference->get_id());
  // Exact equality, not a tolerance: measuring from the points read back must repeat the same
  // arithmetic on the same bits.
  EXPECT_EQ(value(*back, GCircle::kRadius).value, radius);
  EXPECT_EQ(back->get_plane_points(), c->get_plane_points());
}

// The first write may add what the input lacked, such as labels, so it is not compared with the
// input. From then on the JSON has to be stable: reading it and writing it again changes nothing,
// also for three points on a line, which have no finite radius.
TEST_F(GCircleJson, WrittenAgainAsReadWhereLabelsAreMissingOrCollinear) {
  nlohmann::json collinear = base_json();
  collinear["pts"] = nlohmann::json::parse(R"([{"x": 0, "y": 0}, {"x": 10, "y": 0}, {"x": 20, "y": 0}])");
  for (const nlohmann::json& j : {base_json(), collinear}) {
    for (CoreVersion version : {CoreVersion{1}, kCurrent}) {
      SCOPED_TRACE(version);
      const nlohmann::json first = write(*read(j, version, kBoth), kBoth);
      // The second read uses the current version even when the input was read as version 1,
      // because the writer's output is in the current form.
      EXPECT_EQ(write(*read(first, kCurrent, kBoth), kBoth), first);
    }
  }
}

}  // namespace g_circle_json_test
