// The "rounded-polyline" object: round trips by flags, what is written and
// left out, the defaults of absent keys, label numbers from the file, and
// bad input.

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "PolylineFixture.h"
#include "base/json/JsonParser.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/support/JsonProblems.h"

namespace g_rounded_polyline_json_test {

using GRoundedPolylineJson = PolylineFixture;
using P = GRoundedPolyline;
using nlohmann::json;

// The file version handed to readJson. Writing asks for its own version through FileVersionInfo,
// which for this element must come to at least 6.
constexpr CoreVersion kCurrent = 11;

std::shared_ptr<P> read(const json& j, uint32_t flags = kAllJson, std::vector<std::string>* problems = nullptr,
                        CoreVersion version = kCurrent) {
  return read_json<P>(j, "polyline", version, flags, problems);
}

// Matches a part of a message, so a case can give just its end, as in "1/center: node does not
// exist". Empty words are found in any message: they ask for at least one recorded problem,
// whatever it says. An empty list gives false.
bool has_problem(const std::vector<std::string>& problems, const std::string& words) {
  for (const auto& p : problems)
    if (p.find(words) != std::string::npos) return true;
  return false;
}

MetaProperty number_property(const char* id, double v) {
  MetaProperty m;
  m.set_id(id);
  m.set_double(v);
  return m;
}

// A minimal object of two corners, to be changed by each case.
json two_corners() {
  // There is no "closed" key and no label object here. The reader therefore closes the contour and
  // numbers the labels itself, and the cases below count on both.
  return json::parse(R"({"class": "rounded-polyline", "side-length-mode": "tangent",
    "corners": [{"center": {"x": 0.5, "y": 0.5}, "radius": 2.5, "right-turn": true},
                {"center": {"x": 100.5, "y": 0.5}, "radius": 2.5, "right-turn": true}]})");
}

TEST_F(GRoundedPolylineJson, RoundTripsGiveTheSameElement) {
  const int32_t flat = add_flat()->get_id();
  auto normal = add_polyline(square(10), true, flat, P::Side_Miter);
  normal->set_color(ElementColor::from_index(3));
  normal->set_line_width_magnification(1.5);
  auto bar = add_polyline({{GPoint(0, 0), 0, true}, {GPoint(30, 270), 30, false}, {GPoint(400, 300), 0, true}},
                          false, flat, P::Side_Rebar);
  bar->set_subclass(P::SubClass_Rebar);
  // The reader takes a bar's diameter from this property, as the case with 16 mm further down
  // shows. It holds the same 12 as the value set next.
  bar->set_property(number_property("bar-diameter", 12));
  bar->set_bar_diameter(12);
  for (const auto& e : {normal, bar}) {
    // Bit 1 stands for the geometry and bit 2 for the style. With 2 alone the corners are neither
    // written nor read, so the fresh element ends up with none.
    for (const uint32_t flags : {3u, 2u}) {
      SCOPED_TRACE(testing::Message() << e->get_subclass() << " flags " << flags);
      FileVersionInfo info;
      const json first = e->writeJson(info, flags);
      // Writing raises the needed version in `info`; the bound has to hold for the style alone as
      // well.
      EXPECT_GE(info.get_version(nullptr), 6);
      std::vector<std::string> problems;
      auto back = read(first, flags, &problems);
      // gtest evaluates the streamed message when the check fails, so front() is called on a list
      // that has an entry.
      EXPECT_TRUE(problems.empty()) << problems.front();
      // Comparing the second writing with the first covers every key that is written. The checks
      // after it name the field that got lost.
      EXPECT_EQ(write_json(*back, flags), first);
      if (flags & 1) {
        // This has to stop the test on a mismatch, since the loop below indexes both elements by
        // the count of the first.
        ASSERT_EQ(back->corner_count(), e->corner_count());
        EXPECT_EQ(back->is_closed(), e->is_closed());
        EXPECT_EQ(back->get_subclass(), e->get_subclass());
        EXPECT_EQ(back->get_bar_diameter(), e->get_bar_diameter());
        for (int i = 0; i < static_cast<int>(e->corner_count()); ++i) {
          EXPECT_EQ(back->corner(i).center, e->corner(i).center);
          EXPECT_EQ(back->corner(i).edge_label->get_id(), e->corner(i).edge_label->get_id());
        }
      } else {
        EXPECT_EQ(back->corner_count(), 0u);
      }
    }
  }
}

// After an edit the element is what the reader makes of its undo snapshot
// (coordinates read exactly): the same tangent points and values to the
// last bit, the same sub-class, the same labels shown. Any difference would
// come back as another document after an undo and a redo.
TEST_F(GRoundedPolylineJson, AnEditedElementIsWhatItsSnapshotReadsBackAs) {
  // The polylines refer to this flat by number, and both the edited element and the one read back
  // find it in the same core.
  const int32_t flat = add_flat()->get_id();
  // Lays the corners out from segment lengths and bends. Two rows share it: one stops at the bar,
  // the other turns the bar back into a polyline.
  const auto bar = [](P& p) {
    RebarGeometry g;
    g.bar_diameter = 12;
    g.bending_pin_diameter = 48;
    g.entries = {{10, 130.3}, {-75, 61.7}, {120, 90.1}};
    p.set_rebar_geometry(g, GPoint(33.3, 17.1), true);
  };
  // `subclass` and `edge_labels_shown` are expected of the edited element and of the one read back
  // alike, so an edit that leaves a state the file cannot express fails here.
  struct Row {
    const char* name;
    std::function<void(P&)> edit;
    int32_t subclass;
    bool edge_labels_shown;
  } rows[] = {
      {"moved by its handle",
       [](P& p) {
         // The handle's number is asked of the element, and the point moves by an offset from
         // where it stands, so the row does not depend on where the layout puts the handle.
         const int h = static_cast<int>(p.get_move_point_id());
         p.set_point(h, p.get_point(h) + GVector(0.1, 0.3));
       },
       P::SubClass_Normal, true},
      {"turned by its handle",
       [](P& p) {
         const int h = static_cast<int>(p.get_rotate_point_id());
         p.set_point(h, p.get_point(h) + GVector(-3.1, 7.7));
       },
       P::SubClass_Normal, true},
      {"laid out as a bar", bar, P::SubClass_Rebar, true},
      {"given a bar diameter, measured to the bar's faces",
       [](P& p) {
         // No sub-class is set here, yet a rebar is expected: the edit must end where the reader
         // would, and the reader makes a rebar of any file with a bar diameter.
         p.set_side_length_mode(P::Side_Rebar);
         p.set_bar_diameter(12);
       },
       P::SubClass_Rebar, true},
      {"a bar made a polyline again",
       [&bar](P& p) {
         bar(p);
         // Going back to normal must also keep the diameter out of the snapshot. With a
         // "bar-diameter" left in it the reader would make a rebar again, whatever "sub-class"
         // says.
         p.set_subclass(P::SubClass_Normal);
       },
       P::SubClass_Normal, true},
      {"edge lengths hidden, then a corner dragged",
       [](P& p) {
         // The order matters: dragging a corner measures the edges anew, and that must not bring
         // the hidden labels back.
         p.show_edge_lengths(false);
         p.drag_corner_to(p.corner(1).id, GPoint(190.3, 13.9));
       },
       P::SubClass_Normal, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Values such as 3.7 and 2.3 have no exact binary form, so tangent points computed in another
    // order or from rounded input would differ in their last bits.
    auto p = add_polyline({{GPoint(3.7, 1.9), 2.3, true},
                           {GPoint(97.1, 5.3), 4.1, true},
                           {GPoint(88.9, 71.3), 6.7, true},
                           {GPoint(7.3, 93.1), 1.1, true}},
                          true, flat, P::Side_Tangent);
    r.edit(*p);
    const json written = write_json(*p);
    auto back = std::make_shared<P>();
    // The element joins the core before it reads, and no on_reference_changed follows. Reading
    // alone has to produce the label values.
    core->add_element(back);
    JsonParser parser(written, "polyline");
    parser.set_exact_coordinates(true);
    ASSERT_TRUE(back->readJson(parser, kCurrent, kAllJson));
    EXPECT_EQ(write_json(*back), written);
    for (const auto& e : {p, back}) {
      EXPECT_EQ(e->get_subclass(), r.subclass);
      EXPECT_EQ(e->edge_labels_shown(), r.edge_labels_shown);
    }
  }
}

TEST_F(GRoundedPolylineJson, WritesOnlyWhatDiffersFromTheDefaults) {
  auto p = add_polyline(square(10), true);
  const json j = write_json(*p);
  EXPECT_FALSE(j.contains("sub-class"));
  // The mode has to be in the file even for a plain polyline, because a missing key is read as
  // rebar and would change what the side lengths measure.
  EXPECT_EQ(j["side-length-mode"], "tangent+radii");
  EXPECT_FALSE(j["style"].contains("overall-opacity"));
  EXPECT_FALSE(j["style"].contains("line-width-magnification"));
  // An exact count, so that a key added to or dropped from a corner is noticed. The three
  // positions below are among the nine: a corner writes them although they equal the reader's
  // defaults.
  EXPECT_EQ(j["corners"][0].size(), 9u);
  EXPECT_EQ(j["corners"][0]["edge-label-position"], "outside-along");
  EXPECT_EQ(j["corners"][0]["radius-label-position"], "inside");
  EXPECT_EQ(j["corners"][0]["angle-label-position"], "outside-along");
  p->set_subclass(P::SubClass_Rebar);
  EXPECT_EQ(write_json(*p)["sub-class"], "rebar");
  // Values outside their tables are written as "" and measure nothing.
  p->set_side_length_mode(9);
  EXPECT_EQ(write_json(*p)["side-length-mode"], "");
  EXPECT_EQ(p->side_length(0), 0);
  p->set_label_positions(5, 7, 8);
  EXPECT_EQ(write_json(*p)["style"]["radius-label-position"], "");
}

TEST_F(GRoundedPolylineJson, AbsentKeysTakeTheirDefaults) {
  // `change` edits a fresh copy of the two corners, and `check` looks at the element read from it.
  struct Row {
    const char* name;
    std::function<void(json&)> change;
    std::function<void(const P&)> check;
  } rows[] = {
      {"no side-length-mode: rebar", [](json& j) { j.erase("side-length-mode"); },
       [](const P& p) { EXPECT_EQ(p.get_side_length_mode(), P::Side_Rebar); }},
      {"no closed: closed", [](json&) {}, [](const P& p) { EXPECT_TRUE(p.is_closed()); }},
      {"no radius or turn", [](json& j) { j["corners"][1].erase("radius"), j["corners"][1].erase("right-turn"); },
       [](const P& p) {
         EXPECT_EQ(p.corner(1).radius, 0);
         EXPECT_TRUE(p.corner(1).right_turn);
       }},
      {"no corner positions, style says orthogonal",
       [](json& j) { j["style"] = {{"radius-label-position", "outside-orthogonal"}, {"edge-label-position", "none"}}; },
       [](const P& p) {
         // The style's positions belong to the element and do not spread to its corners: a corner
         // without its own key takes the fixed default, here "outside-along" although the style
         // says "none".
         EXPECT_EQ(p.corner(0).edge_label_position, P::Edge_OutsideAlong);
         EXPECT_EQ(p.corner(0).radius_label_position, P::Corner_Inside);
         EXPECT_EQ(p.corner(0).angle_label_position, P::Corner_OutsideAlong);
         EXPECT_EQ(p.get_radius_label_position(), P::Corner_OutsideOrthogonal);
       }},
      {"style without opacity and magnification", [](json& j) { j["style"] = {{"line-width", 30.0}}; },
       [](const P& p) {
         EXPECT_EQ(p.get_line_width(), 30);
         EXPECT_EQ(p.get_line_width_magnification(), 1);
         // The default taken for an absent opacity is also the one left out on writing, so reading
         // and saving adds no key.
         EXPECT_EQ(write_json(p)["style"].count("overall-opacity"), 0u);
       }},
      {"bar-diameter with sub-class normal: a rebar",
       [](json& j) {
         // The two keys contradict each other on purpose: the diameter of 16 outweighs "normal".
         j["sub-class"] = "normal";
         FileVersionInfo info;
         j["properties"] = json::array({number_property("bar-diameter", 16).writeJson(info)});
       },
       [](const P& p) {
         EXPECT_EQ(p.get_subclass(), P::SubClass_Rebar);
         EXPECT_EQ(p.get_bar_diameter(), 16);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    json j = two_corners();
    r.change(j);
    auto p = read(j);
    ASSERT_EQ(p->corner_count(), 2u);
    r.check(*p);
  }
}

TEST_F(GRoundedPolylineJson, AFileWithoutAModeMeasuresToTheOuterFaces) {
  auto flat = add_flat();
  json j = json::parse(R"({"class": "rounded-polyline", "closed": false, "sub-class": "rebar",
    "corners": [{"center": {"x": 0.0, "y": 0.0}}, {"center": {"x": 30.0, "y": 270.0}, "radius": 30.0, "right-turn": false},
                {"center": {"x": 400.0, "y": 300.0}}]})");
  // The flat gets its number at run time, so it is put in after the text is parsed.
  j["referenceID"] = flat->get_id();
  auto p = read(j);
  core->add_element(p);
  // The element was read before it joined the core, so it is told of its reference here; the
  // label's value is measured after that.
  p->on_reference_changed(flat->get_id());
  // The tangents of the first bend, x = 0 and y = 300, meet at (0, 300), so the centre line
  // measures 300. The outer face lies half a bar further out: 300 + 12 = 312. The open end at (0,
  // 0) adds nothing.
  EXPECT_NEAR(value(p->corner(0).edge_label), 300 + 24.0 / 2, 1e-4);  // the default bar of 24 mm
}

// A number taken from the file moves the counter past itself. A negative one, or the largest
// int32, after which no number follows, is dropped, and the edge label keeps the 3 it was given.
// Then 4 and 5 go to the other labels of its corner and 6 to 9 to the second corner with its three
// labels, so the next corner takes 10.
TEST_F(GRoundedPolylineJson, LabelNumbersComeFromTheFileUnlessTheyCannotBeCountedPast) {
  struct Row {
    int64_t id;
    int32_t kept;
    uint32_t next_corner;  // the number the next corner takes
  } rows[] = {
      {40, 40, 45},  // 41 for the second corner, 42 to 44 for its labels
      {-3, 3, 10},
      {std::numeric_limits<int32_t>::max(), 3, 10},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    json j = two_corners();
    j["corners"][0]["label-edge"] = json::parse(R"({"class": "dimension"})");
    j["corners"][0]["label-edge"]["id"] = r.id;
    std::vector<std::string> problems;
    auto p = read(j, kAllJson, &problems);
    ASSERT_EQ(p->corner_count(), 2u);
    EXPECT_EQ(p->corner(0).edge_label->get_id(), r.kept);
    EXPECT_EQ(p->get_label(r.kept), p->corner(0).edge_label);
    // Adding a corner after the read is what brings the counter to light: the new corner takes the
    // next free number.
    p->add_corners({{GPoint(5, 5), 0, true}}, true);
    EXPECT_EQ(p->corner(2).id, r.next_corner);
  }
}

TEST_F(GRoundedPolylineJson, BadInputIsRecordedAndReadingGoesOn) {
  struct Row {
    const char* name;
    std::function<void(json&)> change;
    // An empty string asks for some problem without fixing its words.
    const char* problem;  // nullptr: silent
    // A contour of fewer than two corners is refused as a whole, hence 0 for the row with one
    // corner. A corner without its centre is recorded but kept, so that row still has 2.
    size_t corners;
    std::function<void(const P&)> check;
  } rows[] = {
      {"corners missing", [](json& j) { j.erase("corners"); }, "corners: node does not exist", 0, [](const P&) {}},
      {"one corner", [](json& j) { j["corners"].erase(1); }, "corners: wrong array size", 0, [](const P&) {}},
      {"center missing", [](json& j) { j["corners"][1].erase("center"); }, "1/center: node does not exist", 2, [](const P&) {}},
      {"unknown sub-class", [](json& j) { j["sub-class"] = "bent"; }, nullptr, 2,
       [](const P& p) { EXPECT_EQ(p.get_subclass(), P::SubClass_Normal); }},
      {"unknown mode", [](json& j) { j["side-length-mode"] = "diagonal"; }, nullptr, 2,
       [](const P& p) { EXPECT_EQ(p.get_side_length_mode(), P::Side_Rebar); }},
      {"unknown corner position", [](json& j) { j["corners"][0]["radius-label-position"] = "above"; },
       "unknown enum", 2, [](const P& p) { EXPECT_EQ(p.corner(0).radius_label_position, P::Corner_Inside); }},
      {"unknown style position", [](json& j) { j["style"] = {{"angle-label-position", "below"}}; },
       "unknown enum", 2, [](const P& p) { EXPECT_EQ(p.get_angle_label_position(), P::Corner_OutsideAlong); }},
      {"corners not an array", [](json& j) { j["corners"] = 4; }, "", 0, [](const P&) {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    json j = two_corners();
    r.change(j);
    std::vector<std::string> problems;
    auto p = read(j, kAllJson, &problems);
    EXPECT_EQ(p->corner_count(), r.corners);
    // An unknown sub-class or mode falls back silently, while an unknown label position is
    // recorded. In the second branch the list may be empty when the check fails, so the message
    // tests for that before front().
    if (!r.problem) EXPECT_TRUE(problems.empty()) << problems.front();
    else EXPECT_TRUE(has_problem(problems, r.problem)) << (problems.empty() ? "none" : problems.front());
    r.check(*p);
    // A failed read leaves an element that still answers.
    EXPECT_EQ(p->get_point(2).x, p->get_point(2).x);
  }
}

TEST_F(GRoundedPolylineJson, ReadingWithoutGeometryKeepsTheCornersAndReadsTheStyle) {
  auto p = read(two_corners());
  // "closed" and "corners" contradict the element on purpose. Read with the style flag alone, both
  // have to be ignored.
  json style_only = json::parse(R"({"class": "rounded-polyline", "closed": false,
      "corners": [], "style": {"line-width": 40.0}})");
  JsonParser parser(style_only, "style-only");
  p->readJson(parser, kCurrent, 2);
  EXPECT_EQ(p->corner_count(), 2u);
  EXPECT_TRUE(p->is_closed());
  EXPECT_EQ(p->get_line_width(), 40);
}

TEST_F(GRoundedPolylineJson, TheClassTableMakesRoundedPolylines) {
  const auto e = ElementClassTable::create("rounded-polyline");
  // The table hands out a base pointer, which is null for a name it does not know; the cast then
  // tells whether the name leads to the right class.
  ASSERT_TRUE(e);
  EXPECT_TRUE(std::dynamic_pointer_cast<P>(e));
}

}  // namespace g_rounded_polyline_json_test
