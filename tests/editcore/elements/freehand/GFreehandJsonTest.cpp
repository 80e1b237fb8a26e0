// The free-hand element's "freehand" object and its DXF polylines: round
// trips with both flags and with the style flag alone, damaged "bezier"
// arrays, an empty stroke list, widths as stored, and each stroke as one
// open polyline in the plane of the document's only reference.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editcore/element/GElement_Reference.h"
#include "editcore/elements/freehand/FreehandFixture.h"
#include "editcore/geometry/BezierFlattening.h"
#include "editcore/style/StandardLinePatterns.h"
#include "editcore/support/PerspectiveReference.h"
#include "editcore/support/RecordingDxfSink.h"

namespace gfreehand_json_test {

// Flag 1 covers the strokes and flag 2 their style; with 2 alone no "strokes" key is written.
constexpr uint32_t kBoth = 1 | 2;

// Writes elements to JSON or DXF and compares the result with the strokes they came from. The JSON
// tests either send a styled element through write_json and read, or build small objects by hand
// to see how damaged or absent values are taken. Reading can succeed and still note problems in
// the parser, so the return value and the problem list are checked separately. The DXF test
// computes its expected points itself from the reference's plane transform.
class FreehandJson : public FreehandFixture {
 public:
  static std::shared_ptr<GFreehand> read(const nlohmann::json& j, uint32_t flags = kBoth,
                                         std::vector<std::string>* problems = nullptr) {
    auto f = std::make_shared<GFreehand>();
    JsonParser parser(j, "freehand");
    // As the undo snapshots are read: coordinates in full precision.
    parser.set_exact_coordinates(true);
    // An EXPECT and not an ASSERT, because a fatal assertion returns without a value and cannot
    // stand in a function that returns one.
    EXPECT_TRUE(f->readJson(parser, 2, flags));
    const std::vector<std::string> found = json_problems(parser);
    // A caller that passes a list judges the problems itself; without one, any problem fails the
    // test. The message takes front() only when the check fails, and then the list has an entry.
    if (problems) *problems = found;
    else EXPECT_TRUE(found.empty()) << found.front();
    return f;
  }
  // A styled element of a bent and a three-segment stroke.
  std::shared_ptr<GFreehand> styled() {
    auto f = add_freehand({bent(GPoint(0, 0), GPoint(100, 0)),
                           path({GPoint(0, 100), GPoint(50, 120), GPoint(100, 100), GPoint(150, 130)})});
    // The order matters: the element is activated, stroke 1 is selected, and only then are the
    // styles set. They reach the selected stroke, so stroke 0 stays solid and the two strokes
    // differ in style.
    core->activateGElement(f->get_id());
    f->toggle_stroke_selection(1);
    f->set_color(ElementColor::from_index(5));
    f->set_line_width(false, 2.5);
    f->set_outline_width(false, 0.75);
    f->set_line_pattern(getStandardLinePattern(2), false);
    return f;
  }
  static void expect_same_style(const GFreehand::Stroke& a, const GFreehand::Stroke& b, const std::string& what) {
    EXPECT_EQ(a.color, b.color) << what;
    EXPECT_EQ(a.line_width, b.line_width) << what;
    EXPECT_EQ(a.outline_width, b.outline_width) << what;
    EXPECT_EQ(a.line_pattern, b.line_pattern) << what;
  }
  static void expect_same_segments(const BezierPath& a, const BezierPath& b) {
    // A fatal check, since the loop indexes both paths by the size of the first. It leaves only
    // this helper; the calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].p0, b[i].p0);
      EXPECT_EQ(a[i].p1, b[i].p1);
      EXPECT_EQ(a[i].p2, b[i].p2);
      EXPECT_EQ(a[i].p3, b[i].p3);
    }
  }
  static nlohmann::json points(int n) {
    // Made an array explicitly: with n = 0 nothing is pushed, and a default json value would stay
    // null instead of being an empty list.
    nlohmann::json a = nlohmann::json::array();
    // Point i lies at x = 10 * i, so a segment that ends at point 3k ends at x = 30k. BezierArrays
    // uses this to tell which points were kept.
    for (int i = 0; i < n; ++i) a.push_back({{"x", 10.0 * i}, {"y", i % 2 ? 5.0 : 0.0}});
    return a;
  }
};

TEST_F(FreehandJson, BothFlagsGiveTheSameStrokesAndStyles) {
  auto source = styled();
  const nlohmann::json j = write_json(*source, kBoth);
  ASSERT_EQ(j["class"], "freehand");
  // n segments: 3n + 1 points.
  EXPECT_EQ(j["strokes"][0]["bezier"].size(), 4u);
  EXPECT_EQ(j["strokes"][1]["bezier"].size(), 10u);
  EXPECT_FALSE(j["strokes"][0]["style"].contains("line-pattern")) << "solid";
  EXPECT_TRUE(j["strokes"][1]["style"].contains("line-pattern"));
  const auto copy = read(j);
  const auto a = source->get_strokes(), b = copy->get_strokes();
  ASSERT_EQ(b.size(), a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    expect_same_segments(a[i].segments, b[i].segments);
    expect_same_style(a[i], b[i], "stroke " + std::to_string(i));
    // The polyline is compared exactly, which holds only if the coordinates come back in full
    // precision.
    EXPECT_EQ(a[i].polyline, b[i].polyline);
    EXPECT_FALSE(b[i].selected) << "the selection is not stored";
  }
  expect_same_style(source->get_stroke_style_prototype(), copy->get_stroke_style_prototype(), "prototype");
  // Writing the copy again must give the same object, which also covers values that the
  // comparisons above do not look at.
  EXPECT_EQ(write_json(*copy, kBoth), j);
}

TEST_F(FreehandJson, TheStyleFlagAlone) {
  auto source = styled();
  const nlohmann::json j = write_json(*source, 2);
  EXPECT_FALSE(j.contains("strokes"));
  ASSERT_TRUE(j.contains("stroke-style-prototype"));
  // Read into an element with the same strokes: they stay, the style comes.
  auto target = std::make_shared<GFreehand>();
  // Flag 1 brings over the strokes, so that the target has as many as the source before the style
  // is read.
  target->copy_settings_from(source, 1, {});
  JsonParser parser(j, "freehand");
  EXPECT_TRUE(target->readJson(parser, 2, 2));
  EXPECT_TRUE(parser.get_problems().empty());
  const auto a = source->get_strokes(), b = target->get_strokes();
  ASSERT_EQ(b.size(), a.size());
  for (size_t i = 0; i < a.size(); ++i) expect_same_style(a[i], b[i], "stroke " + std::to_string(i));
  expect_same_style(source->get_stroke_style_prototype(), target->get_stroke_style_prototype(), "prototype");
}

TEST_F(FreehandJson, BezierArrays) {
  struct {
    int points;
    int segments;  // -1: the stroke is dropped
  } cases[] = {{7, 2}, {6, 1}, {5, 1}, {4, 1}, {3, -1}, {1, -1}, {0, -1}, {10, 3}};
  // The number of segments is (points - 1) / 3, rounded down. Seven points give 2; six give 1 and
  // the last two points are left over; three give 0 and the stroke is dropped.
  for (const auto& c : cases) {
    nlohmann::json j = {{"class", "freehand"},
                        {"strokes", {{{"bezier", points(c.points)}}, {{"bezier", points(4)}}}}};
    std::vector<std::string> problems;
    const auto f = read(j, kBoth, &problems);
    // Surplus points and dropped strokes are not reported as problems.
    EXPECT_TRUE(problems.empty()) << c.points << ": " << (problems.empty() ? "" : problems.front());
    const auto strokes = f->get_strokes();
    // The second stroke has four points and always stays, so one stroke remains when the first is
    // dropped and two otherwise.
    ASSERT_EQ(strokes.size(), c.segments < 0 ? 1u : 2u) << c.points;
    if (c.segments < 0) continue;
    ASSERT_EQ(strokes[0].segments.size(), static_cast<size_t>(c.segments)) << c.points;
    // The last kept segment ends at point 3 * segments: for six points that is point 3 at x = 30,
    // not the last point at x = 50.
    EXPECT_EQ(strokes[0].segments.back().p3.x, 30.0 * c.segments) << c.points;
    // The index in a stroke's toggle interaction has to match its place in the list.
    EXPECT_EQ(strokes[1].toggle_interaction->get_stroke_index(), 1);
  }
}

TEST_F(FreehandJson, StrokeLists) {
  struct {
    const char* name;
    nlohmann::json strokes;  // null: the key is left out
    size_t strokes_after;    // read into an element of one stroke
    bool problem;
  } cases[] = {
      {"an empty list: no strokes", nlohmann::json::array(), 0, false},
      {"missing: the strokes stay", nullptr, 1, true},
      {"not a list: the strokes stay", "x", 1, true},
  };
  for (const auto& c : cases) {
    nlohmann::json j = {{"class", "freehand"}};
    // A null in the table means that the key is missing, not that null is written as its value.
    if (!c.strokes.is_null()) j["strokes"] = c.strokes;
    GFreehand f;
    // The stroke already there tells the outcomes apart: an empty list removes it, while a missing
    // or wrong value keeps it.
    f.add_stroke(path({GPoint(0, 0), GPoint(10, 0)}));
    JsonParser parser(j, "freehand");
    // Reading succeeds even when a problem is noted; the bad key alone does not reject the
    // element.
    EXPECT_TRUE(f.readJson(parser, 2, kBoth));
    EXPECT_EQ(parser.get_problems().empty(), !c.problem) << c.name;
    EXPECT_EQ(static_cast<size_t>(f.get_num_strokes()), c.strokes_after) << c.name;
  }
  // An element without strokes writes an empty list, which reads back without a problem.
  GFreehand empty;
  const nlohmann::json j = write_json(empty, kBoth);
  EXPECT_EQ(j["strokes"], nlohmann::json::array());
  // Called without a problem list, so read itself fails the test if an empty list is reported.
  read(j);
}

TEST_F(FreehandJson, StyleValues) {
  struct {
    const char* name;
    nlohmann::json style;
    double line_width;
    double outline_width;
    bool solid;
  } cases[] = {
      {"defaults", nlohmann::json::object(), 4, 1, true},
      {"negative widths: their sizes", {{"line-width", -3}, {"outline-width", -0.5}}, 3, 0.5, true},
      {"null widths: the defaults", {{"line-width", nullptr}, {"outline-width", nullptr}}, 4, 1, true},
      {"a pattern", {{"line-pattern", getStandardLinePattern(3).writeJson()}}, 4, 1, false},
  };
  // Keys left out of a style take the defaults, width 4, outline 1 and solid, so each row shows
  // the effect of just the values it names. A width of -3 is read as 3.
  for (const auto& c : cases) {
    nlohmann::json j = {{"class", "freehand"}, {"strokes", {{{"bezier", points(4)}, {"style", c.style}}}}};
    std::vector<std::string> problems;
    const auto f = read(j, kBoth, &problems);
    // The four points make one valid segment, so the stroke is kept; at() would throw if it had
    // been dropped.
    const auto s = f->get_strokes().at(0);
    EXPECT_EQ(s.line_width, c.line_width) << c.name;
    EXPECT_EQ(s.outline_width, c.outline_width) << c.name;
    EXPECT_EQ(s.line_pattern.is_solid(), c.solid) << c.name;
  }
}

TEST_F(FreehandJson, ANewStrokeTakesTheDocumentsDefault) {
  auto prototype = std::dynamic_pointer_cast<GFreehand>(core->get_element_prototypes().get("freehand"));
  ASSERT_NE(prototype, nullptr);
  prototype->set_line_width(true, 11);
  // add_freehand adds the element to the document before its strokes. The order counts, because
  // the style is chosen when a stroke is added and the document's prototype is found only from
  // inside.
  auto in_document = add_freehand({path({GPoint(0, 0), GPoint(10, 0)})});
  EXPECT_EQ(in_document->get_strokes()[0].line_width, 11);
  // Outside a document: the element's own current style.
  GFreehand alone;
  // There is no stroke yet, so this sets the element's current style, which the next stroke takes.
  alone.set_line_width(true, 6);
  alone.add_stroke(path({GPoint(0, 0), GPoint(10, 0)}));
  EXPECT_EQ(alone.get_strokes()[0].line_width, 6);
}

TEST_F(FreehandJson, Dxf) {
  const std::vector<BezierPath> strokes{bent(GPoint(40, 40), GPoint(140, 60)),
                                        path({GPoint(50, 100), GPoint(120, 90), GPoint(150, 140)})};
  struct {
    const char* name;
    int references;  // 1 perspective, 2 sheet, 3 both, 4 rectangle of undefined sides
    bool written;
  } cases[] = {
      {"no reference", 0, false},
      {"the perspective reference", 1, true},
      {"a flat sheet", 2, true},
      {"two references", 3, false},
      {"a rectangle of undefined sides", 4, false},
  };
  for (const auto& c : cases) {
    // A fresh document for each case: a reference left from the case before would change how many
    // there are.
    SetUp();
    std::shared_ptr<GElement> reference;
    // The value is tested by bits, so 3 adds both references, while 4 has neither bit and adds
    // only the rectangle.
    if (c.references & 1) reference = add_perspective();
    if (c.references & 2) reference = add_sheet();
    if (c.references == 4) reference = add_rect(PhotographedSheet::corners(), std::nullopt, std::nullopt);
    auto f = add_freehand(strokes);
    RecordingDxfSink sink;
    f->write_dxf(sink, 0.05);
    // Nothing is written unless there is exactly one reference with a usable plane; otherwise each
    // stroke gives one polyline.
    ASSERT_EQ(sink.polylines.size(), c.written ? strokes.size() : 0u) << c.name;
    // Needed before the cast below, as the case without a reference leaves the pointer null.
    if (!c.written) continue;
    const auto& transform = dynamic_cast<const GElement_Reference&>(*reference).get_plane_transform();
    for (size_t i = 0; i < strokes.size(); ++i) {
      // The control points are mapped to the plane first and the curve is flattened there.
      // Flattening in the image and mapping the points afterwards could give other points and
      // another count, and the exact comparison would fail.
      BezierPath mapped = strokes[i];
      for (auto& b : mapped)
        for (GPoint* p : {&b.p0, &b.p1, &b.p2, &b.p3}) *p = transform.image_to_plane(*p);
      // Uses the same 0.05 as write_dxf above; another value could split the curve into a
      // different number of points.
      const auto expected = flatten_bezier_path(mapped, 0.05);
      const auto& line = sink.polylines[i];
      EXPECT_FALSE(line.closed) << c.name;
      ASSERT_EQ(line.points.size(), expected.size()) << c.name;
      for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(line.points[k].first, expected[k].x);
        EXPECT_EQ(line.points[k].second, expected[k].y);
      }
    }
  }
}

}  // namespace gfreehand_json_test
