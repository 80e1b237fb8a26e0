// The measured rectangle's "rectangle-measure" object: round trips of the
// current and the first file version, what each flag writes, the defaults
// of absent keys, and bad input.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editcore/element/ElementClassTable.h"
#include "editcore/elements/rectangle/RectangleFixture.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/style/FillColorMode.h"

namespace g_rectangle_json_test {

using GRectangleJson = RectangleFixture;

// Passed to the reader beside the JSON rather than taken from it, so one and the same object can
// be read as a current or as a first-version file.
constexpr CoreVersion kCurrent = 11;

// Leave problems null when a test does not look at what the parser recorded.
std::shared_ptr<GRectangle> read(const nlohmann::json& j, CoreVersion version, uint32_t flags = kAllJson,
                                 std::vector<std::string>* problems = nullptr) {
  return read_json<GRectangle>(j, "rectangle", version, flags, problems);
}

nlohmann::json pts(std::initializer_list<std::pair<double, double>> points) {
  // Starts as an explicit array, so an empty list gives [] and not null.
  nlohmann::json a = nlohmann::json::array();
  for (const auto& [x, y] : points) a.push_back({{"x", x}, {"y", y}});
  return a;
}

// A rectangle with many settings changed from what a new one has, so that a value lost in writing
// or reading shows up in a comparison.
std::shared_ptr<GRectangle> styled() {
  auto r = std::make_shared<GRectangle>();
  r->set_geometry(GPoint(10.5, 20), GPoint(300, 125.25), 0.25);
  // The first corner move binds the labels, whose values then drive the others.
  r->move_point(2, false, GPoint(300, 125.25));
  // The values 210 and 297 give an area of 62370, which the round trip expects the area label to
  // show again.
  r->get_dimension(0)->set_value(mm(210));
  r->get_dimension(1)->set_value(mm(297));
  r->set_color(ElementColor::from_index(4));
  r->set_line_width(3);
  r->set_line_width_magnification(2);
  r->set_show_area(true);
  r->set_fill_color(FillColorMode::custom, ElementColor::from_index(6));
  r->set_fill_transparency(120);
  r->set_labels_within_line(false);
  return r;
}

TEST_F(GRectangleJson, TheClassTableMakesTheRectangle) {
  // Two names lead to the class: the one stored in files here, and the shorter one of the
  // prototypes below.
  EXPECT_NE(std::dynamic_pointer_cast<GRectangle>(ElementClassTable::create("rectangle-measure")), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<GRectangle>(core->get_element_prototypes().get("rectangle")), nullptr);
}

TEST_F(GRectangleJson, RoundTripsGiveTheSameRectangle) {
  // Both passes read JSON from the same writer; only the version given to the reader differs.
  for (CoreVersion version : {kCurrent, GElement::kFirstFormatVersion}) {
    SCOPED_TRACE(version);
    const auto r = styled();
    const nlohmann::json j = write_json(*r);
    std::vector<std::string> problems;
    const auto back = read(j, version, kAllJson, &problems);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0]);
    EXPECT_EQ(back->get_corners(), r->get_corners());
    EXPECT_EQ(back->get_angle(), r->get_angle());
    EXPECT_EQ(back->get_color(), r->get_color());
    EXPECT_EQ(back->get_line_width_magnification(), 2);
    EXPECT_EQ(back->get_fill_color(), ElementColor::from_index(6));
    EXPECT_EQ(back->get_fill_transparency(), 120);
    EXPECT_FALSE(back->get_label(2)->is_hidden());
    EXPECT_DOUBLE_EQ(value(*back, 2), 210.0 * 297.0);
    if (version == kCurrent) {
      // Writing the copy again covers every written key, including those without a check of their
      // own above.
      EXPECT_EQ(write_json(*back), j);
    } else {
      // Read as the first version, the two side labels gain these prefixes, so the JSON written
      // from the copy would no longer equal j.
      EXPECT_EQ(back->get_label_dimension(0)->get_prefix_text(), "H:");
      EXPECT_EQ(back->get_label_dimension(1)->get_prefix_text(), "V:");
    }
  }
}

TEST_F(GRectangleJson, WhatEachFlagWrites) {
  const auto r = styled();
  struct {
    const char* name;
    // Bit 1 selects the geometry and bit 2 the style, which includes the labels and the fill. The
    // class is written with either.
    uint32_t flags;
    std::vector<const char*> present, absent;
  } cases[] = {
      {"style only", 2, {"class", "style", "label-h", "label-v", "label-area", "label-circumference", "fill-mode"},
       {"pts", "angle"}},
      {"geometry only", 1, {"class", "pts", "angle"}, {"style", "label-h"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const nlohmann::json j = write_json(*r, c.flags);
    for (const char* key : c.present) EXPECT_TRUE(j.contains(key)) << key;
    for (const char* key : c.absent) EXPECT_FALSE(j.contains(key)) << key;
  }
  // Two opposite corners are enough, since the angle is stored beside them and the other two
  // corners follow.
  EXPECT_EQ(write_json(*r, 1)["pts"].size(), 2u);
  r->set_line_width_magnification(1);
  // A magnification of 1 is left out of the file, and a missing key is read as 1, so the value
  // still survives the round trip.
  const nlohmann::json j = write_json(*r);
  EXPECT_FALSE(j["style"].contains("line-width-magnification"));
  EXPECT_FALSE(j["style"].contains("outline-width"));
  EXPECT_EQ(read(j, kCurrent)->get_line_width_magnification(), 1);
}

TEST_F(GRectangleJson, ReadObjects) {
  // None of these inputs counts as a problem, not even the colour number that a current file
  // ignores; there the colour stays at index 0. A missing angle reads as an upright rectangle:
  // (10, 10) and (50, 30) give the other corners (50, 10) and (10, 30).
  struct {
    const char* name;
    nlohmann::json j;
    CoreVersion version;
    std::array<GPoint, 4> corners;
    ElementColor color;
    bool within_line;
  } cases[] = {
      {"two corners, no angle",
       {{"class", "rectangle-measure"}, {"pts", pts({{10, 10}, {50, 30}})}, {"angle", 0}},
       kCurrent,
       {GPoint(10, 10), GPoint(50, 10), GPoint(50, 30), GPoint(10, 30)},
       ElementColor::from_index(0),
       true},
      {"a first-version colour number",
       {{"class", "rectangle-measure"}, {"pts", pts({{10, 10}, {50, 30}})}, {"style", {{"color-id", 3}}}},
       GElement::kFirstFormatVersion,
       {GPoint(10, 10), GPoint(50, 10), GPoint(50, 30), GPoint(10, 30)},
       ElementColor::from_index(3),
       false},
      {"a colour number in a current file is not read",
       {{"class", "rectangle-measure"}, {"pts", pts({{10, 10}, {50, 30}})}, {"style", {{"color-id", 3}}}},
       kCurrent,
       {GPoint(10, 10), GPoint(50, 10), GPoint(50, 30), GPoint(10, 30)},
       ElementColor::from_index(0),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> problems;
    const auto r = read(c.j, c.version, kAllJson, &problems);
    EXPECT_TRUE(problems.empty());
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(near(r->get_corners()[i], c.corners[i], 1e-12)) << i;
    EXPECT_EQ(r->get_color(), c.color);
    // A style without the key reads as labels beside the line.
    EXPECT_EQ(r->get_labels_within_line(), c.within_line);
  }
}

TEST_F(GRectangleJson, BadInputIsRecordedAndTheRestIsRead) {
  const nlohmann::json label_without_class = {{"font-size", 30}};
  // Exactly two points are needed; with none, one or three the old geometry stays whole. A label
  // without a class is recorded as a problem, but one of another class is passed over silently.
  struct {
    const char* name;
    nlohmann::json j;
    bool problem;
    bool geometry_read;
  } cases[] = {
      {"no pts", {{"class", "rectangle-measure"}, {"style", {{"line-width", 5}}}}, true, false},
      {"three pts", {{"class", "rectangle-measure"}, {"pts", pts({{1, 2}, {3, 4}, {5, 6}})}, {"style", {{"line-width", 5}}}},
       true, false},
      {"one pt", {{"class", "rectangle-measure"}, {"pts", pts({{1, 2}})}, {"style", {{"line-width", 5}}}}, true, false},
      {"a label without class",
       {{"class", "rectangle-measure"}, {"pts", pts({{1, 2}, {30, 40}})}, {"style", {{"line-width", 5}}},
        {"label-h", label_without_class}},
       true, true},
      {"a label of another class",
       {{"class", "rectangle-measure"}, {"pts", pts({{1, 2}, {30, 40}})}, {"style", {{"line-width", 5}}},
        {"label-h", {{"class", "text"}, {"text", "x"}}}},
       false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = std::make_shared<GRectangle>();
    // Recognisable values from before the read: corner 0 still at (7, 8) shows that the points
    // were not taken.
    r->set_geometry(GPoint(7, 8), GPoint(70, 80), 0);
    const auto label0 = r->get_label(0);
    JsonParser parser(c.j, "rectangle");
    // Reading succeeds even when problems were recorded, and the line width of 5 must still arrive
    // in each case.
    EXPECT_TRUE(r->readJson(parser, kCurrent, kAllJson));
    EXPECT_EQ(!json_problems(parser).empty(), c.problem);
    EXPECT_EQ(r->get_corners()[0], c.geometry_read ? GPoint(1, 2) : GPoint(7, 8));
    EXPECT_EQ(r->get_line_width(), 5);
    // A label that is not read leaves the rectangle's own.
    EXPECT_EQ(r->get_label(0), label0);
  }
}

TEST_F(GRectangleJson, AttachedRectanglesReadBackInTheirPlane) {
  auto sheet = add_sheet();
  auto r = add_rectangle(GPoint(160, 150), GPoint(230, 210), 0.4, sheet->get_id());
  const auto corners = r->get_corners();
  const nlohmann::json written = write_json(*r);
  // Goes through the state of the whole document, so the sheet is restored along with the
  // rectangle attached to it.
  core->restore_state(core->get_undo_state());
  std::shared_ptr<GRectangle> back;
  for (const auto& e : core->get_elements())
    if (auto x = std::dynamic_pointer_cast<GRectangle>(e)) back = x;
  ASSERT_NE(back, nullptr);
  // Restoring builds new elements, so the old pointer no longer stands for the one in the core.
  // That is why the corners and the JSON were copied beforehand.
  ASSERT_NE(back, r);
  // Compared exactly, without a tolerance: a trip through the saved state may not shift a corner
  // even by rounding.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(back->get_corners()[i], corners[i]) << i;
  EXPECT_EQ(write_json(*back), written);
}

}  // namespace g_rectangle_json_test
