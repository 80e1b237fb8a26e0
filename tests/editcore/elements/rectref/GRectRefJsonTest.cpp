// The rectangle reference's JSON: round trips by flags, the first file
// version, the defaults of absent keys, and bad input.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/elements/ElementFixture.h"
#include "editcore/support/JsonProblems.h"
#include "support/CrashLogRecorder.h"

namespace {

using GRectRefJson = ElementFixture;

// Sends the rectangle reference through JSON in both directions and compares either single
// properties or the JSON of a second write with that of the first. The helpers write and read wrap
// the shared JSON support, with the flags choosing the geometry, the style or both, and the
// version choosing how old keys are understood. Input that cannot be used leaves the element's
// defaults in place, and a test that passes a vector can see whether a problem was recorded.
// Comparing written JSON avoids the need for an equality test on the elements, but it finds just
// those differences that are written.
constexpr uint32_t kAll = kAllJson;
// Stands for files after the first version; the tests read with this number or with 1.
constexpr CoreVersion kCurrent = 11;

nlohmann::json write(const GElement& e, uint32_t flags = kAll) { return write_json(e, flags); }

// Without a vector for the problems, a test judges the element alone.
std::shared_ptr<GRectRef> read(const nlohmann::json& j, CoreVersion version, uint32_t flags = kAll,
                               std::vector<std::string>* problems = nullptr) {
  return read_json<GRectRef>(j, "rect", version, flags, problems);
}

nlohmann::json pts(std::initializer_list<std::pair<double, double>> points) {
  nlohmann::json a = nlohmann::json::array();
  for (const auto& [x, y] : points) a.push_back({{"x", x}, {"y", y}});
  return a;
}

// Values unlike those of a fresh element, such as 4 horizontal subdivisions instead of 2 and a
// line width of 3 instead of 0, so that a value lost in reading cannot be hidden by an equal
// default.
std::shared_ptr<GRectRef> styled() {
  auto r = std::make_shared<GRectRef>();
  const std::array<GPoint, 4> c{GPoint(10.5, 20), GPoint(300, 25), GPoint(310, 400), GPoint(5, 390)};
  for (int i = 0; i < 4; ++i) r->set_point(i, c[static_cast<size_t>(i)]);
  r->get_dimension(0)->set_value(mm(210));
  r->get_dimension(1)->set_value(mm(297));
  r->set_color(ElementColor::from_index(4));
  r->set_line_width(3);
  r->set_line_width_magnification(2);
  r->set_h_subdivisions(4);
  r->set_v_subdivisions(6);
  r->set_grid_visibility(GRectRef::grid_always);
  r->set_label_placement(0);
  r->set_show_area(true);
  return r;
}

TEST_F(GRectRefJson, TheClassTableMakesTheRectangleUnderBothNames) {
  // The first name is the one the element writes; the second is the one in first-version files, so
  // both must stay in the table.
  for (const char* name : {"rectangle-reference", "rectangle"}) {
    auto e = ElementClassTable::create(name);
    EXPECT_NE(std::dynamic_pointer_cast<GRectRef>(e), nullptr) << name;
  }
}

TEST_F(GRectRefJson, RoundTripsGiveTheSameElement) {
  struct {
    const char* name;
    // Bit 1 selects the geometry and bit 2 the style; the identity bit is added so that either
    // half is written with it.
    uint32_t flags;
  } cases[] = {{"geometry", 1 | GElement::kJsonIdentity}, {"style", 2 | GElement::kJsonIdentity}, {"both", kAll}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A lambda and a function have different types, so both are wrapped in the same std::function
    // type to stand in one list.
    for (const auto& make : {std::function<std::shared_ptr<GRectRef>()>([] { return std::make_shared<GRectRef>(); }),
                             std::function<std::shared_ptr<GRectRef>()>(styled)}) {
      const auto r = make();
      const nlohmann::json first = write(*r, c.flags);
      const auto back = read(first, kCurrent, c.flags);
      // The same flags are used for both writes and the read; otherwise parts left out on one side
      // would show as differences.
      EXPECT_EQ(write(*back, c.flags), first);
    }
  }
}

TEST_F(GRectRefJson, WhatIsWritten) {
  const nlohmann::json j = write(*styled());
  EXPECT_EQ(j["class"], "rectangle-reference");
  EXPECT_EQ(j["pts"].size(), 4u);
  EXPECT_EQ(j["style"]["line-width"], 3.0);
  EXPECT_EQ(j["style"]["line-width-magnification"], 2.0);
  // Placement 0 in styled() is stored as this boolean.
  EXPECT_EQ(j["style"]["labels-within-line"], false);
  // The outline width follows from the line width and is not stored.
  EXPECT_FALSE(j["style"].contains("outline-width"));
  EXPECT_EQ(j["grid"]["visibility"], "always");
  EXPECT_EQ(j["grid"]["mode"], "subdivisions");
  EXPECT_EQ(j["grid"]["h-subdivisions"], 4);
  EXPECT_EQ(j["label-h"]["class"], "dimension");
  EXPECT_TRUE(j.contains("label-v") && j.contains("label-center"));
  // A magnification of 1 is left out; fixed-size writes no counts and reads back the element's own.
  auto r = std::make_shared<GRectRef>();
  r->set_grid_mode(GRectRef::grid_fixed_size);
  const nlohmann::json k = write(*r);
  EXPECT_FALSE(k["style"].contains("line-width-magnification"));
  EXPECT_EQ(k["grid"]["mode"], "fixed-size");
  EXPECT_FALSE(k["grid"].contains("h-subdivisions"));
  const auto back = read(k, kCurrent);
  EXPECT_EQ(back->get_grid_mode(), GRectRef::grid_fixed_size);
  // The 2 is the fresh element's own count, since the JSON had none to read.
  EXPECT_EQ(back->get_h_subdivisions(), 2);
  EXPECT_EQ(back->get_line_width_magnification(), 1.0);
}

TEST_F(GRectRefJson, TheFirstVersionReversesTheCornersAndReadsItsOwnKeys) {
  const nlohmann::json j = {
      {"class", "rectangle"},
      {"pts", pts({{1, 1}, {2, 2}, {3, 3}, {4, 4}})},
      {"show-area", true},
      {"style", {{"color-id", 3}, {"line-width", 2.0}}},
      {"label-h", {{"class", "text"}, {"text", "wide"}}},
  };
  // Corner i of the file becomes corner 3 - i: the last one written, (4, 4), becomes point 0.
  const auto r = read(j, 1);
  EXPECT_EQ(r->get_point(0), GPoint(4, 4));
  EXPECT_EQ(r->get_point(3), GPoint(1, 1));
  EXPECT_EQ(r->get_color(), ElementColor::from_index(3));
  EXPECT_FALSE(r->get_label(2)->is_hidden());
  // An old label of class "text" becomes a dimension label in text mode, which still keeps its
  // prefix.
  EXPECT_TRUE(r->get_label_dimension(0)->is_text_mode());
  EXPECT_EQ(r->get_label_dimension(0)->get_free_text(), "wide");
  EXPECT_EQ(r->get_label_dimension(0)->get_prefix_text(), "H:");
  // Outside the first version the same keys are not read.
  const auto later = read(j, kCurrent);
  EXPECT_EQ(later->get_point(0), GPoint(1, 1));
  EXPECT_TRUE(later->get_label(2)->is_hidden());
  EXPECT_FALSE(later->get_label_dimension(0)->is_text_mode());
  EXPECT_EQ(later->get_color(), ElementColor::from_index(0));
  // Without "show-area" a first-version area label stays hidden.
  EXPECT_TRUE(read({{"pts", pts({{1, 1}, {2, 2}, {3, 3}, {4, 4}})}}, 1)->get_label(2)->is_hidden());
}

TEST_F(GRectRefJson, AbsentKeys) {
  // "grid" without "mode" draws none; a file without "grid" keeps the subdivisions.
  EXPECT_EQ(read({{"grid", nlohmann::json::object()}}, kCurrent)->get_grid_mode(), GRectRef::grid_none);
  EXPECT_EQ(read(nlohmann::json::object(), kCurrent)->get_grid_mode(), GRectRef::grid_subdivisions);
  // "style" without "labels-within-line" clears it; no "style" keeps it.
  EXPECT_FALSE(read({{"style", nlohmann::json::object()}}, kCurrent)->get_labels_within_line());
  EXPECT_TRUE(read(nlohmann::json::object(), kCurrent)->get_labels_within_line());
  // With the geometry flag alone no style is read.
  const auto r = read(write(*styled()), kCurrent, 1);
  EXPECT_EQ(r->get_point(1), GPoint(300, 25));
  EXPECT_EQ(r->get_line_width(), 0.0);
  EXPECT_EQ(r->get_grid_visibility(), GRectRef::grid_if_active);
  // The side lengths belong to the geometry, so they arrive without the style flag.
  EXPECT_DOUBLE_EQ(r->get_dimension(0)->get_value().value, 210);
  // A stored outline width gives way to the derived one.
  const auto o = read({{"style", {{"line-width", 2.0}, {"outline-width", 7.0}}}}, kCurrent);
  // A line width of 2 gives an outline of 0.6, and the stored 7 has no effect.
  EXPECT_DOUBLE_EQ(o->get_outline_width(), 0.6);
}

// A fresh element writes what it reads, so that undoing its first change
// restores the same object.
TEST_F(GRectRefJson, ANewRectangleWritesWhatItReads) {
  const auto r = std::make_shared<GRectRef>();
  // No corner, dimension or style has been set here, so the unset state itself has to survive the
  // trip.
  const nlohmann::json first = write(*r);
  EXPECT_EQ(write(*read(first, kCurrent)), first);
}

// j with four corners, so that only the case's own keys can be at fault.
TEST_F(GRectRefJson, WhatIsReadWritesBackTheSame) {
  // Of class "dimension" but without the "dimension" key, so the label must manage without a
  // stored value.
  const nlohmann::json dimensionless = {{"class", "dimension"}, {"font-base-size", 14.0}};
  struct {
    const char* name;
    nlohmann::json j;
  } cases[] = {
      {"labels without dimensions",
       {{"pts", pts({{1, 1}, {200, 2}, {210, 300}, {4, 290}})}, {"label-h", dimensionless}, {"label-v", dimensionless},
        {"label-center", dimensionless}}},
      {"a dimension that is not an object", {{"label-v", {{"class", "dimension"}, {"dimension", 2.0}}}}},
      {"no labels", {{"pts", pts({{1, 1}, {200, 2}, {210, 300}, {4, 290}})}}},
      {"a style alone", {{"style", {{"line-width", 2.0}}}, {"grid", {{"mode", "none"}}}}},
      {"text labels", {{"label-h", {{"class", "text"}, {"text", "A4"}}}}},
  };
  for (const auto& c : cases)
    for (CoreVersion version : {1, kCurrent})
      for (uint32_t flags : {~0u, kAll}) {
        SCOPED_TRACE(std::string(c.name) + " version " + std::to_string(version) + " flags " + std::to_string(flags));
        // The input may be old or incomplete, so it is not compared itself. The first write fills
        // in what the element makes of it, and from then on nothing may change.
        const nlohmann::json first = write(*read(c.j, version, flags), flags);
        // Read as the current version whatever the input was. Read as version 1, the corners would
        // be reversed a second time and the comparison would fail.
        const nlohmann::json second = write(*read(first, kCurrent, flags), flags);
        EXPECT_EQ(second, first) << first.dump() << "\n" << second.dump();
      }
}

// Takes its own copy of j, and any "pts" already in it is replaced.
nlohmann::json with_pts(nlohmann::json j) {
  j["pts"] = pts({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
  return j;
}

TEST_F(GRectRefJson, BadInputIsRecordedAndTheDefaultsApply) {
  struct {
    const char* name;
    nlohmann::json j;
    CoreVersion version;
    // Missing or wrongly typed data counts as a problem, while an unknown name or a key of another
    // version is passed over without one.
    bool problem;
    std::function<void(const GRectRef&)> check;
  } cases[] = {
      {"pts missing", nlohmann::json::object(), kCurrent, true,
       [](const GRectRef& r) { EXPECT_EQ(r.get_point(2), GPoint(0, 0)); }},
      {"pts of 3", {{"pts", pts({{1, 1}, {2, 2}, {3, 3}})}}, kCurrent, true,
       [](const GRectRef& r) { EXPECT_EQ(r.get_point(0), GPoint(0, 0)); }},
      {"pts of 5 in version 1", {{"pts", pts({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}})}}, 1, true,
       [](const GRectRef& r) { EXPECT_EQ(r.get_point(0), GPoint(0, 0)); }},
      {"entries that are not objects", {{"pts", {1, "a", nullptr, {{"x", 4.5}, {"y", 5.5}}}}}, kCurrent, true,
       [](const GRectRef& r) {
         // With the right count the entries are judged one by one, so the three bad ones stay at
         // the origin and the fourth is still read.
         EXPECT_EQ(r.get_point(0), GPoint(0, 0));
         EXPECT_EQ(r.get_point(3), GPoint(4.5, 5.5));
       }},
      {"label without class", with_pts({{"label-h", {{"text", "x"}}}}), kCurrent, true,
       [](const GRectRef& r) { EXPECT_EQ(r.get_label_dimension(0)->get_prefix_text(), "H:"); }},
      {"text label outside version 1", with_pts({{"label-v", {{"class", "text"}, {"text", "x"}}}}), kCurrent, false,
       [](const GRectRef& r) { EXPECT_FALSE(r.get_label_dimension(1)->is_text_mode()); }},
      {"unknown grid names", with_pts({{"grid", {{"visibility", "sometimes"}, {"mode", "dots"}}}}), kCurrent, false,
       [](const GRectRef& r) {
         EXPECT_EQ(r.get_grid_visibility(), GRectRef::grid_if_active);
         // A mode that is a string but not a known one turns the grid off, the same result as a
         // missing mode.
         EXPECT_EQ(r.get_grid_mode(), GRectRef::grid_none);
       }},
      {"grid names that are not strings", with_pts({{"grid", {{"visibility", 2}, {"mode", true}}}}), kCurrent, true,
       [](const GRectRef& r) {
         EXPECT_EQ(r.get_grid_visibility(), GRectRef::grid_if_active);
         // Unlike an unknown name, a mode of the wrong type leaves the element's own setting, the
         // subdivisions.
         EXPECT_EQ(r.get_grid_mode(), GRectRef::grid_subdivisions);
       }},
      {"color-id outside version 1", with_pts({{"style", {{"color-id", 5}}}}), kCurrent, false,
       [](const GRectRef& r) { EXPECT_EQ(r.get_color(), ElementColor::from_index(0)); }},
      {"a line width that is a string", with_pts({{"style", {{"line-width", "wide"}}}}), kCurrent, true,
       [](const GRectRef& r) { EXPECT_EQ(r.get_line_width(), 0.0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> problems;
    const auto r = read(c.j, c.version, kAll, &problems);
    // Compares whether there was any problem, not how many; the first one is printed if the two
    // disagree.
    EXPECT_EQ(!problems.empty(), c.problem) << (problems.empty() ? "" : problems[0]);
    c.check(*r);
  }
}

// A count beyond the grid's range is cut with a note to the crash log and
// no recorded problem, which would make the whole annotation unreadable.
TEST_F(GRectRefJson, SubdivisionCountsOutOfRangeAreCutNotRefused) {
  struct {
    int stored, kept;
    // The range is 0 to 100 with both ends allowed, so 100 itself makes no note. The smallest int
    // is written as a subtraction because 2147483648 does not fit an int literal.
    bool noted;
  } cases[] = {{7, 7, false}, {100, 100, false}, {1000000000, 100, true}, {-2147483647 - 1, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Made anew for each case and before the read, so that a note from an earlier case is not
    // counted.
    CrashLogRecorder log;
    std::vector<std::string> problems;
    const auto r =
        read(with_pts({{"grid", {{"mode", "subdivisions"}, {"h-subdivisions", c.stored}, {"v-subdivisions", 3}}}}),
             kCurrent, kAll, &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(r->get_h_subdivisions(), c.kept);
    // Cutting one count must leave the other as stored.
    EXPECT_EQ(r->get_v_subdivisions(), 3);
    EXPECT_EQ(log.has_tag("GRectRef"), c.noted);
  }
}

TEST_F(GRectRefJson, AStoredSideOfZeroIsKeptAsWrittenButDefinesNoPlane) {
  auto r = styled();
  // Zero is a defined value, unlike an undefined side, so it must come back as zero although no
  // plane can be built from it.
  r->get_dimension(0)->set_value(mm(0));
  const nlohmann::json j = write(*r);
  const auto back = read(j, kCurrent);
  EXPECT_EQ(back->get_dimension(0)->get_value().value, 0);
  EXPECT_FALSE(back->get_dimension(0)->get_value().undefined);
  EXPECT_FALSE(back->is_valid());
  // Being invalid must not change what is written, or saving a file again would alter it.
  EXPECT_EQ(write(*back), j);
}

}  // namespace
