// The measure's JSON: round trips, omitted defaults, the required format
// versions, older files and bad input.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "MeasureFixture.h"
#include "base/json/JsonParser.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/style/LineCap_Arrow.h"
#include "editcore/style/LineCap_Flat.h"
#include "editcore/style/LineCap_Ortho.h"
#include "editcore/support/JsonProblems.h"

namespace {

// The same mask goes to writeJson and to readJson, so what a test writes under it is also looked
// for when the JSON is read back.
constexpr uint32_t kAll = 1 | 2 | GElement::kJsonIdentity;

using GMeasureJson = MeasureFixture;

// Takes the caller's info, so that a test can ask afterwards which format version the written
// measure needs.
nlohmann::json write(const GMeasure& m, FileVersionInfo& info) { return m.writeJson(info, kAll); }
nlohmann::json write(const GMeasure& m) {
  FileVersionInfo info;
  return write(m, info);
}
// Without the label's cached display of its value, which a label formats
// only once it has a format.
nlohmann::json without_display(nlohmann::json j) {
  // Both contains checks come first because operator[] on a json that is not const would insert a
  // null member where the key is missing. The argument is a copy, so the caller's JSON keeps its
  // cached text.
  if (j.contains("label") && j["label"].contains("dimension")) j["label"]["dimension"].erase("displayed-value");
  return j;
}

// Reads into a fresh measure that belongs to no document, so a field that j leaves out shows the
// default or derived value. The problems are fetched after readJson because the parser gathers
// them during the read.
std::shared_ptr<GMeasure> read(const nlohmann::json& j, CoreVersion version, std::vector<std::string>* problems = nullptr) {
  auto m = std::make_shared<GMeasure>();
  JsonParser parser(j, "measure");
  m->readJson(parser, version, kAll);
  if (problems) *problems = json_problems(parser);
  return m;
}

// Each case goes through write, read and write again, and the two JSON values are compared. That
// alone would miss a field that is neither written nor read, so a few getters are compared as
// well.
TEST_F(GMeasureJson, RoundTripsGiveTheSameElement) {
  struct {
    const char* name;
    std::function<void(GMeasure&)> set;
  } cases[] = {
      {"defaults", [](GMeasure&) {}},
      {"flat and ortho caps",
       [](GMeasure& m) {
         // The two ends get different caps, so that swapping them on the way through the file
         // would show.
         m.set_line_cap(0, std::make_shared<LineCap_Flat>());
         m.set_line_cap(1, std::make_shared<LineCap_Ortho>());
       }},
      {"magnified arrow", [](GMeasure& m) { m.set_line_cap_magnification(1, 2); }},
      {"above", [](GMeasure& m) { m.set_label_placement(GMeasure::above_line); }},
      {"below", [](GMeasure& m) { m.set_label_placement(GMeasure::below_line); }},
      {"horizontal at end 0",
       [](GMeasure& m) {
         m.set_label_orientation(GMeasure::horizontal);
         m.set_label_mode(GMeasure::at_end);
         // A measure read without an end gets end 1, so 0 has to come from the file.
         m.set_end_at_point(0);
       }},
      {"moved along", [](GMeasure& m) { m.set_position_along_line(0.25); }},
      {"style",
       [](GMeasure& m) {
         m.set_color(ElementColor::from_index(5));
         m.set_line_width(2.5);
         m.set_line_width_magnification(1.5);
       }},
      {"dashed", [](GMeasure& m) {
         LinePattern p;
         p.pattern = {{3, LinePatternSegmentType::flat}, {2, LinePatternSegmentType::flat}};
         m.set_line_pattern(p);
       }},
  };
  for (const auto& c : cases) {
    auto m = add_measure({1.5, 2.25}, {300.5, -40});
    // A new measure has the at-end alternative. Setting another one here, for every case, means
    // the check at the end of the loop cannot pass on a default.
    m->set_small_measure_alternative(GMeasure::alternative_above);
    c.set(*m);
    const nlohmann::json first = write(*m);
    auto back = read(first, current_file_format_version());
    // In the document, as the first was, so that its label shows the same units.
    core->add_element(back);
    // Set after adding, so that it replaces any id the document may have given. Otherwise the two
    // JSON values could differ in their identity alone.
    back->set_id(m->get_id());
    EXPECT_EQ(without_display(write(*back)), without_display(first)) << c.name;
    EXPECT_EQ(back->get_line_cap(0)->get_type(), m->get_line_cap(0)->get_type()) << c.name;
    EXPECT_EQ(back->get_label_placement(), m->get_label_placement()) << c.name;
    EXPECT_EQ(back->get_small_measure_alternative(), GMeasure::alternative_above) << c.name;
  }
}

TEST_F(GMeasureJson, DefaultArrowsAreOmittedAndReadBack) {
  auto m = add_measure({0, 0}, {10, 0});
  const nlohmann::json j = write(*m);
  EXPECT_FALSE(j.contains("linecaps"));
  EXPECT_EQ(j["class"], "measure");
  // j was written before this change and is a separate value, so it still describes two arrows.
  // One cap that differs from the default is enough to bring the key back.
  m->set_line_cap(1, std::make_shared<LineCap_Flat>());
  EXPECT_TRUE(write(*m).contains("linecaps"));
  auto back = read(j, current_file_format_version());
  ASSERT_TRUE(std::dynamic_pointer_cast<LineCap_Arrow>(back->get_line_cap(0)));
  // This end of m is flat by now, so the default arrow can only come from reading j, which has no
  // caps.
  EXPECT_TRUE(back->get_line_cap(1)->has_default_values());
}

TEST_F(GMeasureJson, BelowLineRaisesTheRequiredVersion) {
  for (auto placement : {GMeasure::above_line, GMeasure::within_line, GMeasure::below_line}) {
    auto m = add_measure({0, 0}, {10, 0});
    m->set_label_placement(placement);
    // A new info for each placement, so that a version raised by one cannot carry over to the
    // next.
    FileVersionInfo info;
    const CoreVersion before = info.get_version(nullptr);
    write(*m, info);
    // At least 9 rather than exactly 9, so the test still holds if another field asks for more.
    // The other placements must leave the version exactly as it was.
    if (placement == GMeasure::below_line) EXPECT_GE(info.get_version(nullptr), 9);
    else EXPECT_EQ(info.get_version(nullptr), before);
  }
}

// Covers two ways of writing the label position: the "inverted-drawing" names, and a "mode" that
// comes without its alternative. In the second form the missing alternative reads as above, not as
// the at-end of a new measure.
TEST_F(GMeasureJson, LabelPositionOfOlderFiles) {
  struct {
    const char* name;
    nlohmann::json position;
    GMeasure::LabelMode mode;
    GMeasure::SmallMeasureAlternative alternative;
  } cases[] = {
      {"never", {{"inverted-drawing", "never"}}, GMeasure::along_line, GMeasure::alternative_above},
      // "always" leaves the alternative as it was (at-end for a new measure).
      {"always", {{"inverted-drawing", "always"}}, GMeasure::at_end, GMeasure::alternative_at_end},
      {"when-too-narrow", {{"inverted-drawing", "when-too-narrow"}}, GMeasure::along_line,
       GMeasure::alternative_at_end},
      {"unknown inverted name", {{"inverted-drawing", "sometimes"}}, GMeasure::along_line,
       GMeasure::alternative_at_end},
      {"no alternative", {{"mode", "at-end"}}, GMeasure::at_end, GMeasure::alternative_above},
      {"unknown mode", {{"mode", "sideways"}}, GMeasure::along_line, GMeasure::alternative_above},
  };
  for (const auto& c : cases) {
    // In nlohmann's brace lists, a list made up only of pairs that start with a string becomes an
    // object, and other lists become arrays. So each point is an object and "pts" is an array of
    // two of them.
    nlohmann::json j = {{"class", "measure"}, {"pts", {{{"x", 0.0}, {"y", 0.0}}, {{"x", 10.0}, {"y", 0.0}}}},
                        {"style", {{"label-position", c.position}}}};
    auto m = read(j, 8);
    EXPECT_EQ(m->get_label_mode(), c.mode) << c.name;
    EXPECT_EQ(m->get_small_measure_alternative(), c.alternative) << c.name;
    // No case names an end or a position, so end 1 and the middle of the line must be filled in
    // for every form of the input.
    EXPECT_EQ(m->get_end_at_point(), 1) << c.name;
    EXPECT_EQ(m->get_position_along_line(), 0.5) << c.name;
  }
}

TEST_F(GMeasureJson, BadInputIsRecordedAndLeavesTheFields) {
  const nlohmann::json pts = {{{"x", 1.0}, {"y", 2.0}}, {{"x", 3.0}, {"y", 4.0}}};
  struct {
    const char* name;
    nlohmann::json j;
    // An unknown cap name is not counted as a problem: "spiral" is quietly read as a flat cap,
    // while a wrong count or type is recorded.
    bool problem;
    // With three points the whole list is refused and the point stays at (0, 0). Keeping the first
    // two would have given (3, 4).
    GPoint second;
    int cap0;
    GMeasure::LabelPlacement placement;
  } cases[] = {
      {"three points", {{"pts", {{{"x", 1.0}, {"y", 2.0}}, {{"x", 3.0}, {"y", 4.0}}, {{"x", 5.0}, {"y", 6.0}}}}}, true, {0, 0},
       LineCap::arrow, GMeasure::within_line},
      {"one cap", {{"pts", pts}, {"linecaps", {{{"type", "none"}}}}}, true, {3, 4}, LineCap::arrow,
       GMeasure::within_line},
      {"unknown cap", {{"pts", pts}, {"linecaps", {{{"type", "spiral"}}, {{"type", "arrow"}}}}}, false, {3, 4},
       LineCap::flat, GMeasure::within_line},
      {"placement not a string",
       {{"pts", pts}, {"style", {{"label-position", {{"label-placement", 2}, {"mode", "at-end"}}}}}}, true, {3, 4},
       LineCap::arrow, GMeasure::above_line},
  };
  for (const auto& c : cases) {
    auto m = std::make_shared<GMeasure>();
    m->set_label_placement(GMeasure::above_line);
    // The expected placement is also the one set before reading, so the last check fails if the
    // input changes it. For the number given as a placement, above_line has to survive.
    m->set_label_placement(c.placement);
    std::vector<std::string> problems;
    JsonParser parser(c.j, "measure");
    // Bad fields do not make readJson return false. They show up only in the parser's problems, so
    // a caller that needs to know must look there.
    EXPECT_TRUE(m->readJson(parser, current_file_format_version(), kAll)) << c.name;
    EXPECT_EQ(!json_problems(parser).empty(), c.problem) << c.name;
    EXPECT_EQ(m->get_point(1), c.second) << c.name;
    EXPECT_EQ(m->get_line_cap(0)->get_type(), c.cap0) << c.name;
    EXPECT_EQ(m->get_label_placement(), c.placement) << c.name;
  }
}

TEST_F(GMeasureJson, TextLabelsOnlyInFirstVersionFiles) {
  const nlohmann::json j = {{"pts", {{{"x", 1.0}, {"y", 2.0}}, {{"x", 3.0}, {"y", 4.0}}}},
                            {"label", {{"class", "text"}, {"text", "ten feet"}}}};
  // The same JSON is read under two versions: version 1 takes the text label as free text, and
  // version 2 ends up with a label that is not in text mode.
  auto old = read(j, 1);
  EXPECT_TRUE(old->get_label_dimension(0)->is_text_mode());
  EXPECT_EQ(old->get_label_dimension(0)->get_free_text(), "ten feet");
  // The label that was read must point back to the measure that holds it.
  EXPECT_EQ(old->get_label_dimension(0)->get_parent(), old.get());
  auto newer = read(j, 2);
  EXPECT_FALSE(newer->get_label_dimension(0)->is_text_mode());
}

TEST_F(GMeasureJson, OutlineWidthIsDerivedUnlessStored) {
  nlohmann::json j = {{"style", {{"line-width", 2.0}}}};
  // With no stored outline it follows the line width: 2.0 gives 0.6, which is 0.3 of the width.
  // Once a value is stored, it is used as it stands.
  EXPECT_DOUBLE_EQ(read(j, 11)->get_outline_width(), 0.6);
  j["style"]["outline-width"] = 0.25;
  EXPECT_DOUBLE_EQ(read(j, 11)->get_outline_width(), 0.25);
}

TEST_F(GMeasureJson, TheClassTableMakesMeasures) {
  EXPECT_TRUE(std::dynamic_pointer_cast<GMeasure>(ElementClassTable::create("measure")));
  // Both defaults of the tools are there.
  auto plain = std::dynamic_pointer_cast<GMeasure>(core->get_element_prototypes().get("measure"));
  auto line = std::dynamic_pointer_cast<GMeasure>(core->get_element_prototypes().get("measure_line"));
  // Both casts are checked before either pointer is used. The two prototypes are of the same class
  // and differ by preset, and the "line" one hides its label.
  ASSERT_TRUE(plain && line);
  EXPECT_EQ(plain->get_preset(), "");
  EXPECT_EQ(line->get_preset(), "line");
  EXPECT_TRUE(line->is_label_hidden());
}

}  // namespace
