// The area's JSON: round trips by flags, the first file version, damaged
// input, and its outline in DXF drawings.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/elements/area/AreaFixture.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/style/FillColorMode.h"
#include "editcore/support/JsonProblems.h"
#include "editcore/support/RecordingDxfSink.h"
#include "editcore/units/Dimension.h"

namespace g_area_json_test {

using GAreaJson = AreaFixture;

// Bit 0 decides whether "pts" is written; RoundTripsByFlags checks this with the bit alone, absent
// and among all bits.
constexpr uint32_t kGeometry = 1;
constexpr uint32_t kStyle = 2;
constexpr uint32_t kAll = 0xFFFFFFFF;
// The version that read() assumes by default. LabelInput passes 1 instead where the same keys have
// to be understood differently.
constexpr CoreVersion kCurrent = 11;

// Each call starts from a fresh FileVersionInfo and drops it afterwards, so two writes can be
// compared without one affecting the other.
nlohmann::json write(const GElement& e, uint32_t flags = kAll) {
  FileVersionInfo info;
  return e.writeJson(info, flags);
}

// Reads over an area that may already hold points, which lets a test show what a second read keeps
// or replaces. Damaged input must still return true without throwing: the damage shows only in the
// parser's problem list. That list replaces the contents of *problems, so it covers this one read.
std::shared_ptr<GArea> read_into(std::shared_ptr<GArea> a, const nlohmann::json& j, CoreVersion version,
                                 uint32_t flags = kAll, std::vector<std::string>* problems = nullptr) {
  JsonParser parser(j, "area");
  EXPECT_NO_THROW(EXPECT_TRUE(a->readJson(parser, version, flags)));
  if (problems) *problems = json_problems(parser);
  return a;
}

// Starts from a new area that was never added to the core, so whatever the result holds comes from
// the JSON or from the defaults.
std::shared_ptr<GArea> read(const nlohmann::json& j, CoreVersion version = kCurrent, uint32_t flags = kAll,
                            std::vector<std::string>* problems = nullptr) {
  return read_into(std::make_shared<GArea>(), j, version, flags, problems);
}

// The smallest border that is accepted, with edges 30, 50 and 40 long. It has no style, labels or
// point ids, so a read has to supply them itself.
nlohmann::json triangle_json() {
  return nlohmann::json::parse(R"({"class": "area", "pts": [{"x": 0.0, "y": 0.0}, {"x": 30.0, "y": 0.0}, {"x": 0.0, "y": 40.0}]})");
}

TEST_F(GAreaJson, RoundTripsByFlags) {
  auto a = add_area({GPoint(1.5, 2), GPoint(80, 3), GPoint(70, 60), GPoint(4, 50)});
  a->set_color(ElementColor::from_index(4));
  a->set_line_width(3);
  a->set_line_width_magnification(1.5);
  a->set_fill_color(FillColorMode::custom, ElementColor::from_argb(255, 1, 2, 3));
  a->set_edge_font_size(27);
  a->get_edge_label(2)->set_hidden(true);
  a->set_show_perimeter(false);
  // kStyle is already one of the bits in 0x4FE, so the middle value is just 0x4FE: style and
  // labels without the border. SCOPED_TRACE prints the values in decimal: 1, 1278 and 4294967295.
  for (uint32_t flags : {kGeometry, kStyle | 0x4FE, kAll}) {
    SCOPED_TRACE(flags);
    const nlohmann::json j = write(*a, flags);
    EXPECT_EQ(j.contains("pts"), (flags & kGeometry) != 0);
    EXPECT_EQ(j.contains("style"), (flags & 0x4FE) != 0);
    EXPECT_EQ(j.contains("label"), (flags & 0x4FE) != 0);
    const auto b = read_into(std::make_shared<GArea>(), j, kCurrent, flags);
    // JSON is compared with JSON under the same flags, because a partial read leaves b without the
    // parts that were not written. Comparing the areas themselves would fail there.
    EXPECT_EQ(write(*b, flags), j);
  }
  // Getters are checked as well, since a member that is neither written nor read would pass the
  // JSON comparison unnoticed.
  const auto b = read(write(*a));
  EXPECT_EQ(b->get_points(), a->get_points());
  EXPECT_EQ(b->get_color(), a->get_color());
  EXPECT_EQ(b->get_outline_width(), a->get_outline_width());
  EXPECT_TRUE(b->get_edge_label(2)->is_hidden());
  EXPECT_TRUE(b->get_perimeter_label()->is_hidden());
  EXPECT_EQ(b->get_edge_font_size(), 27);
  // The magnification 1 is not written.
  a->set_line_width_magnification(1);
  EXPECT_FALSE(write(*a)["style"].contains("line-width-magnification"));
}

TEST_F(GAreaJson, BorderInput) {
  struct {
    const char* name;
    const char* pts;  // the "pts" member's JSON, or null for none
    std::vector<GPoint> expected;
    bool problem;
  } cases[] = {
      {"missing", nullptr, {}, true},
      {"not an array", R"({"x": 1.0})", {}, true},
      {"two entries", R"([{"x": 1.0, "y": 2.0}, {"x": 3.0, "y": 4.0}])", {}, true},
      {"three", R"([{"x": 1.0, "y": 2.0}, {"x": 3.0, "y": 4.0}, {"x": 5.0, "y": 6.0}])",
       {GPoint(1, 2), GPoint(3, 4), GPoint(5, 6)}, false},
      {"beyond the limit reads 0, at it kept", R"([{"x": 1e11, "y": 5.0}, {"x": -1e10, "y": 5.0}, {"x": 5.0, "y": 6.0}])",
       {GPoint(0, 5), GPoint(-1e10, 5), GPoint(5, 6)}, false},
      {"an entry that is no object", R"([7, {"x": 3.0, "y": 4.0}, {"x": 5.0, "y": 6.0}])",
       {GPoint(0, 0), GPoint(3, 4), GPoint(5, 6)}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json j = {{"class", "area"}};
    // A null pts leaves the key out altogether, which is a different input from a JSON null.
    if (c.pts) j["pts"] = nlohmann::json::parse(c.pts);
    std::vector<std::string> problems;
    const auto a = read(j, kCurrent, kAll, &problems);
    // The area is new, so an empty expectation means the border was refused as a whole. A bad
    // entry in a long enough array does not refuse it: the 7 becomes (0, 0) and is reported, while
    // x = 1e11 becomes 0 with its y of 5 kept and nothing reported.
    EXPECT_EQ(a->get_points(), c.expected);
    EXPECT_EQ(!problems.empty(), c.problem) << testing::PrintToString(problems);
  }
  // A short array leaves the border as it was; new points continue the ids.
  auto a = read(triangle_json());
  EXPECT_EQ(ids(*a), (std::vector<int>{1, 2, 3}));
  nlohmann::json two = triangle_json();
  // Removes the third entry, leaving one point too few for a border.
  two["pts"].erase(2);
  read_into(a, two, kCurrent);
  EXPECT_EQ(a->get_num_points(), 3);
  read_into(a, triangle_json(), kCurrent);
  // The refused read used up no ids, and the accepted one does not reuse 1 to 3, so an id held
  // from before cannot come to mean a new point.
  EXPECT_EQ(ids(*a), (std::vector<int>{4, 5, 6}));
}

TEST_F(GAreaJson, LabelInput) {
  struct {
    const char* name;
    CoreVersion version;
    const char* extra;  // members added to the triangle
    std::function<void(const GArea&)> check;
  } cases[] = {
      {"version 1: a free-text area label", 1, R"({"label": {"class": "text", "text": "kitchen"}})",
       [](const GArea& a) {
         EXPECT_TRUE(a.get_area_label()->is_text_mode());
         EXPECT_EQ(a.get_area_label()->get_free_text(), "kitchen");
       }},
      {"a free-text area label in a newer file is kept out", kCurrent,
       R"({"label": {"class": "text", "text": "kitchen"}})",
       [](const GArea& a) { EXPECT_FALSE(a.get_area_label()->is_text_mode()); }},
      {"no perimeter label: hidden in the area's colour", kCurrent,
       R"({"style": {"color": {"index": 5}}})",
       [](const GArea& a) {
         EXPECT_TRUE(a.get_perimeter_label()->is_hidden());
         EXPECT_EQ(a.get_perimeter_label()->get_text_color(), ElementColor::from_index(5));
       }},
      {"an edge label of another class: a default one", kCurrent, nullptr,
       [](const GArea& a) { EXPECT_NE(a.get_edge_label(1), nullptr); }},
      {"version 1: the palette colour id", 1, R"({"style": {"color-id": 6}})",
       [](const GArea& a) { EXPECT_EQ(a.get_color(), ElementColor::from_index(6)); }},
      {"fill keys of the wrong type", kCurrent, R"({"style": {"fill-transparency": "x", "fill-color-mode": []}})",
       [](const GArea& a) { EXPECT_EQ(a.get_fill_transparency(), MixinGElementFillColor::kDefaultTransparency); }},
      {"a bad colour keeps the colour", kCurrent, R"({"style": {"color": {"index": "red"}}})",
       [](const GArea& a) { EXPECT_EQ(a.get_color(), ElementColor::from_index(0)); }},
      {"labels read with other ids take their indices", kCurrent,
       R"({"label": {"class": "dimension", "id": 7}, "label-perimeter": {"class": "dimension", "id": 8},
           "pts": [{"x": 0.0, "y": 0.0, "edge-label": {"class": "dimension", "id": 9}}, {"x": 30.0, "y": 0.0},
                   {"x": 0.0, "y": 40.0}]})",
       [](const GArea& a) {
         // The index tells the labels apart: 0 for the area, -1 for the perimeter, and the point's
         // id for an edge. The ids 7, 8 and 9 from the file must not survive, or lookups by index
         // would miss.
         EXPECT_EQ(a.get_area_label()->get_id(), 0);
         EXPECT_EQ(a.get_perimeter_label()->get_id(), -1);
         for (int id : {1, 2, 3}) EXPECT_EQ(a.get_edge_label(id)->get_id(), id);
         // Indices are given anew on reading: the file keeps 0 in their place.
         const nlohmann::json j = write(a);
         EXPECT_EQ(j["label-perimeter"]["id"], 0);
         EXPECT_EQ(j["pts"][2]["edge-label"]["id"], 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json j = triangle_json();
    // Point 1 gets an edge label of a class that edges do not take, so the cases also cover its
    // replacement by a default. This must come before the update below, which replaces whole
    // top-level members: the last case brings its own "pts", and its label with id 9 would
    // otherwise be overwritten.
    j["pts"][0]["edge-label"] = {{"class", "text"}};
    if (c.extra) j.update(nlohmann::json::parse(c.extra));
    const auto a = read(j, c.version);
    c.check(*a);
    // Labels made for the missing or unreadable ones write what reads back the same.
    const nlohmann::json first = write(*a);
    // The comparison starts from the first write, not from j, which lacks the defaults. The second
    // read uses the current version even for version 1 input, so an old file must settle after one
    // save.
    EXPECT_EQ(write(*read(first)), first);
  }
}

TEST_F(GAreaJson, AnEarlierProblemDoesNotDropTheColour) {
  nlohmann::json j = triangle_json();
  // The string becomes a fourth entry that is reported as a problem before the colour is checked.
  // The colour has to be judged by its own reading, not by whether the parser already holds
  // problems.
  j["pts"].push_back("not a point");
  j["style"] = {{"color", {{"index", 3}}}};
  std::vector<std::string> problems;
  const auto a = read(j, kCurrent, kAll, &problems);
  EXPECT_FALSE(problems.empty());
  EXPECT_EQ(a->get_color(), ElementColor::from_index(3));
}

TEST_F(GAreaJson, TwoActiveLabelsLeaveOneAtMost) {
  auto source = add_area(square());
  nlohmann::json j = write(*source);
  // Three labels of different kinds claim to be active at once, a state a file can hold although
  // the area must not.
  j["label"]["active"] = true;
  j["label-perimeter"]["active"] = true;
  j["pts"][2]["edge-label"]["active"] = true;
  const auto a = read(j);
  int active = 0;
  for (const auto& l : a->get_labels(kLabelTypeAny, false)) active += l->is_active() ? 1 : 0;
  // Only the upper bound is fixed: the test leaves open which label stays active, or whether one
  // does.
  EXPECT_LE(active, 1);
}

TEST_F(GAreaJson, Outline) {
  auto perspective = add_perspective();
  auto sheet = add_sheet();
  // Both sides are left undefined, so the rectangle exists as an element but gives no plane to
  // measure in.
  auto undefined = add_rect(PhotographedSheet::corners(), std::nullopt, std::nullopt);
  auto invalid = add_perspective();
  invalid->valid = false;
  const std::vector<GPoint> corners{GPoint(40, 40), GPoint(140, 40), GPoint(140, 120), GPoint(40, 120)};
  struct {
    const char* name;
    int32_t reference;
    bool written;
  } cases[] = {
      {"perspective", perspective->get_id(), true},
      {"rectangle", sheet->get_id(), true},
      {"not attached", 0, false},
      {"a missing reference", 9999, false},
      {"a rectangle of undefined sides", undefined->get_id(), false},
      {"an invalid reference", invalid->get_id(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The corners are the same in each case, so only the reference decides whether a polyline is
    // written.
    auto a = add_area(corners, c.reference);
    RecordingDxfSink sink;
    a->write_dxf(sink, 0.1);
    ASSERT_EQ(sink.polylines.size(), c.written ? 1u : 0u);
    if (!c.written) continue;
    const auto* reference = dynamic_cast<const GElement_Reference*>(core->get_element_by_id(c.reference).get());
    const auto& line = sink.polylines[0];
    EXPECT_TRUE(line.closed);
    // The closed flag joins the last corner to the first, so the first is not repeated as a fifth
    // point.
    ASSERT_EQ(line.points.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      const GPoint q = reference->image_to_plane(corners[i].x, corners[i].y);
      // Exact equality is meant: the sink receives the plane coordinates as image_to_plane returns
      // them, and the 0.1 passed to write_dxf does not scale them.
      EXPECT_EQ(line.points[i].first, q.x);
      EXPECT_EQ(line.points[i].second, q.y);
    }
  }
  // A corner the plane cannot map: nothing.
  auto a = add_area({GPoint(40, 40), GPoint(std::numeric_limits<double>::infinity(), 40), GPoint(140, 120)},
                    perspective->get_id());
  // The reference is the valid perspective and the other two corners are finite, so the infinite x
  // alone must suppress the whole outline, not just its own corner.
  RecordingDxfSink sink;
  a->write_dxf(sink, 0.1);
  EXPECT_TRUE(sink.polylines.empty());
}

}  // namespace g_area_json_test
