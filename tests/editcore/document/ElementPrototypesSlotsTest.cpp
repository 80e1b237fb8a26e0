// The prototypes by key: which kind fills which slot, the order they are
// walked in, their JSON text read and written, the sharing of copies,
// storing an element's style as a default, and what new elements take.

#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Elements.h"
#include "editcore/document/ElementPrototypes.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/ElementKind.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/fileformat/CoreVersion.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/style/LineCap_Flat.h"

namespace ElementPrototypesSlotsTest {

using nlohmann::json;

// Callers ask for a new table in each row instead of copying one, because a copy shares its
// prototypes and changes made in one row would show in the next.
ElementPrototypes defaults() {
  ElementPrototypes prototypes;
  prototypes.create_defaults();
  return prototypes;
}

// Parsing the text makes later comparisons structural, so spacing and key order don't matter. Text
// that is not valid JSON makes parse throw, which fails the calling test.
json section_of(const ElementPrototypes& prototypes) { return json::parse(prototypes.writeJsonString()); }

// The keys whose prototype writes another JSON in after than in before.
std::set<std::string> changed_keys(const json& before, const json& after) {
  // The version key is skipped because it names no prototype. If only the area prototype was
  // recoloured, the result is {"area"}. Keys present in before but gone from after are not
  // reported, since the walk goes over after alone.
  std::set<std::string> keys;
  // contains has to be asked first: before is const, and operator[] on a const json must not be
  // given a missing key.
  for (const auto& [key, value] : after.items())
    if (key != "version" && (!before.contains(key) || before[key] != value)) keys.insert(key);
  return keys;
}

// A default of every filled slot in another colour.
json recoloured_section() {
  // Only JSON leaves this function, so the donor's prototypes are never shared with the table a
  // test reads the section into. The colour has to differ from the default one, otherwise
  // changed_keys would see no change after a read.
  ElementPrototypes donor = defaults();
  donor.set_color_of_all(ElementColor::from_rgba(10, 200, 30, 255));
  return section_of(donor);
}

bool kind_registered(const std::string& class_name) {
  for (const ElementKind& kind : element_kinds())
    if (kind.class_name == class_name) return true;
  return false;
}

TEST(ElementPrototypesSlotsTest, EverySlotHoldsTheClassAndPresetOfItsKey) {
  // Key and class name are separate: "rectref" holds a "rectangle-reference" and "chain" a
  // "dimension-string". "measure" and "measure_line" hold the same class and are told apart by the
  // preset alone.
  const struct {
    const char* key;
    const char* class_name;
    const char* preset;
  } rows[] = {
      {"measurement-point", "measurement-point", ""}, {"measure", "measure", ""},
      {"measure_line", "measure", "line"},             {"ellipse", "ellipse", ""},
      {"rectangle", "rectangle-measure", ""},          {"angle", "angle", ""},
      {"area", "area", ""},                            {"circle", "circle", ""},
      {"freehand", "freehand", ""},                    {"rectref", "rectangle-reference", ""},
      {"flatref", "flatref", ""},                      {"perspective-line", "perspective-line", ""},
      {"text", "textbox", ""},                         {"chain", "dimension-string", ""},
      {"counter", "counter", ""},                      {"results-list", "results-list", ""},
  };
  const ElementPrototypes prototypes = defaults();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.key);
    const std::shared_ptr<GElement> prototype = prototypes.get(r.key);
    // A kind that is not built into this program yet leaves its slot empty.
    if (!kind_registered(r.class_name)) {
      EXPECT_EQ(prototype, nullptr);
      continue;
    }
    // ASSERT leaves the whole test, not just this row, because the lines below dereference the
    // pointer.
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->get_class_name(), r.class_name);
    EXPECT_EQ(prototype->get_preset(), r.preset);
    // A prototype belongs to no document, so it must report no EditCore.
    EXPECT_EQ(prototype->get_edit_core(), nullptr);
  }
  // Every key a kind names is one of the table's, and no implicit reference
  // or rounded polyline has a prototype.
  std::set<std::string> table_keys;
  // The set gives a count of 1 for a known key and 0 for a key that a kind misspells or that the
  // table lacks.
  for (const auto& entry : enum_names::element_class_list()) table_keys.insert(entry.name);
  for (const ElementKind& kind : element_kinds())
    for (const auto& [key, make] : kind.prototypes) EXPECT_EQ(table_keys.count(key), 1u) << kind.class_name << " " << key;
  for (const auto& prototype : prototypes.all()) {
    EXPECT_NE(prototype->get_class_name(), "implicit-ref");
    EXPECT_NE(prototype->get_class_name(), "rounded-polyline");
  }
}

TEST(ElementPrototypesSlotsTest, PrototypesAreWalkedOnceEachInKeyOrder) {
  const ElementPrototypes prototypes = defaults();
  // The expected order is that of element_class_list, with empty slots left out. Comparing the
  // vectors compares shared_ptr addresses, so all() must hand out the very objects in the slots,
  // not equal copies.
  std::vector<std::shared_ptr<GElement>> expected;
  for (const auto& entry : enum_names::element_class_list())
    if (auto prototype = prototypes.get(entry.name)) expected.push_back(prototype);
  EXPECT_EQ(prototypes.all(), expected);
  // A prototype put into a second slot is walked once.
  ElementPrototypes twice = defaults();
  // Two slots now hold one object. insert returns false in second for an address already seen, so
  // a repeated visit fails.
  twice.set("ellipse", twice.get("angle"));
  std::set<GElement*> seen;
  for (const auto& prototype : twice.all()) EXPECT_TRUE(seen.insert(prototype.get()).second);
  // Both keys still lead to the shared object; only the walk drops the duplicate.
  EXPECT_EQ(twice.get("ellipse"), twice.get("angle"));
}

TEST(ElementPrototypesSlotsTest, ReadingChangesTheNamedPrototypesAndReportsTheFirstProblem) {
  const json donor = recoloured_section();
  // The copy keeps the donor's colour and gets a string where the width belongs, so one part of
  // the prototype is readable and another is not.
  json wrong_width = donor["measure"];
  wrong_width["style"]["line-width"] = "wide";
  // ok and changed are checked independently, since a failed read may still have changed
  // prototypes. With the version "three" the result is an error, yet flatref has taken the donor's
  // colour.
  const struct {
    const char* name;
    std::string text;
    bool ok;
    std::set<std::string> changed;
  } rows[] = {
      {"an empty object", "{}", true, {}},
      {"one key", json{{"angle", donor["angle"]}}.dump(), true, {"angle"}},
      {"an unknown key beside a known one", json{{"no-such-tool", {{"a", 1}}}, {"area", donor["area"]}}.dump(), true,
       {"area"}},
      {"version 3", json{{"version", 3}, {"flatref", donor["flatref"]}}.dump(), true, {"flatref"}},
      {"a version that is no integer", json{{"version", "three"}, {"flatref", donor["flatref"]}}.dump(), false,
       {"flatref"}},
      {"a key that is no object", json{{"measure", 5}, {"flatref", donor["flatref"]}}.dump(), false, {"flatref"}},
      // The measure keeps the colour its reader set before the bad width.
      {"a wrong type inside a prototype", json{{"measure", wrong_width}, {"flatref", donor["flatref"]}}.dump(), false,
       {"measure", "flatref"}},
      {"no JSON", "{\"measure\": ", false, {}},
      {"a JSON array", "[1, 2]", true, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ElementPrototypes prototypes = defaults();
    // This is a parsed snapshot, so it stays as it was while the read below changes the prototypes
    // in place.
    const json before = section_of(prototypes);
    const VNResult<void> result = prototypes.readJsonString(r.text);
    // The error is fetched only for a failed result, to show its message when the expectation does
    // not hold.
    EXPECT_EQ(result.ok(), r.ok) << (result.ok() ? "" : result.get_error()->get_full_message());
    EXPECT_EQ(changed_keys(before, section_of(prototypes)), r.changed);
  }
  // The whole section reads back as it was written.
  ElementPrototypes all = defaults();
  ASSERT_TRUE(all.readJsonString(donor.dump()).ok());
  EXPECT_EQ(section_of(all), donor);
}

// Records the format version its reader is given.
class VersionRecordingMeasure : public GMeasure {
 public:
  // The call is recorded first and then passed on, so the object still reads its JSON like an
  // ordinary measure.
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override {
    versions.push_back(version);
    flags_seen.push_back(flags);
    return GMeasure::readJson(parser, version, flags);
  }
  std::vector<CoreVersion> versions;
  std::vector<uint32_t> flags_seen;
};

TEST(ElementPrototypesSlotsTest, TheReadersGetTheSectionsVersionOrTheCurrentOne) {
  const struct {
    const char* name;
    json section;
    CoreVersion version;
  } rows[] = {
      {"without version", {{"measure", json::object()}}, current_file_format_version()},
      {"version 3", {{"version", 3}, {"measure", json::object()}}, 3},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ElementPrototypes prototypes = defaults();
    auto recorder = std::make_shared<VersionRecordingMeasure>();
    // The test keeps its own pointer to the object in the slot. If reading replaced that object
    // rather than filling it, the recorder would stay empty and the checks below would fail.
    prototypes.set("measure", recorder);
    ASSERT_TRUE(prototypes.readJsonString(r.section.dump()).ok());
    // A vector of one entry also demands that the reader was called exactly once.
    EXPECT_EQ(recorder->versions, std::vector<CoreVersion>{r.version});
    // The style keys only: no identity, no active state.
    EXPECT_EQ(recorder->flags_seen, std::vector<uint32_t>{2u});
  }
}

TEST(ElementPrototypesSlotsTest, TheWrittenTextHoldsEveryFilledKeyAndVersion3Compactly) {
  ElementPrototypes prototypes = defaults();
  auto measure = prototypes.get("measure");
  MetaProperty umlaut;
  umlaut.set_id("note");
  umlaut.set_string("Größe");
  measure->set_property(umlaut);
  MetaProperty broken;
  broken.set_id("broken");
  // The byte 0xff never occurs in valid UTF-8. The writer must neither throw on it nor pass it
  // through, because json::parse below rejects invalid UTF-8.
  broken.set_string(std::string("bad \xff byte"));
  prototypes.get("angle")->set_property(broken);
  // The id is set so that its absence from the written measure means something.
  measure->set_id(42);

  std::string text;
  ASSERT_NO_THROW(text = prototypes.writeJsonString());
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // This searches the whole text, so no string value set in this test may contain a colon followed
  // by a space.
  EXPECT_EQ(text.find(": "), std::string::npos);
  EXPECT_NE(text.find("Größe"), std::string::npos);
  const json section = json::parse(text);
  EXPECT_EQ(section["version"], 3);
  std::set<std::string> expected{"version"};
  for (const auto& entry : enum_names::element_class_list())
    if (prototypes.get(entry.name)) expected.insert(entry.name);
  std::set<std::string> written;
  for (const auto& [key, value] : section.items()) written.insert(key);
  EXPECT_EQ(written, expected);
  // The key is spelled with an underscore, unlike hyphenated keys such as "results-list".
  EXPECT_TRUE(section.contains("measure_line"));
  EXPECT_FALSE(section.contains("measure-line"));
  EXPECT_EQ(section["measure_line"]["preset"], "line");
  EXPECT_FALSE(section["measure"].contains("id"));
  EXPECT_FALSE(section["measure"].contains("pts"));
}

TEST(ElementPrototypesSlotsTest, ACopySharesThePrototypesWithItsSource) {
  ElementPrototypes source = defaults();
  ElementPrototypes copy = source;
  const ElementColor color = ElementColor::from_rgba(1, 2, 3, 255);
  // The change goes through the copy but is looked up in the source, which sees it only if both
  // hold the same objects.
  copy.set_color_of_all(color);
  for (const auto& prototype : source.all()) EXPECT_EQ(prototype->get_color(), color) << prototype->get_class_name();
  // A fresh angle carries colour index 0. Seeing it through source shows that the style is written
  // into the shared object: had the copy merely put another object into its slot, source would
  // still show 1, 2, 3.
  copy.set_default_from_element(std::make_shared<GAngle>());
  EXPECT_EQ(source.get("angle")->get_color(), ElementColor::from_index(0));
}

TEST(ElementPrototypesSlotsTest, StoringAnElementsStyleChangesOnlyItsPrototype) {
  const ElementColor color = ElementColor::from_rgba(200, 20, 20, 255);
  const auto styled = [&](std::shared_ptr<GElement> e) {
    if (e) e->set_color(color);
    return e;
  };
  // The slot is chosen by class and preset together. The "arrow" measure matches no slot and must
  // not fall back to "measure"; a null element is accepted and changes nothing.
  const struct {
    const char* name;
    std::shared_ptr<GElement> element;
    std::set<std::string> changed;
  } rows[] = {
      {"a line", styled(std::make_shared<GMeasure>(GMeasure::kLinePreset)), {"measure_line"}},
      {"a measure", styled(std::make_shared<GMeasure>()), {"measure"}},
      {"a measure of another preset", styled(std::make_shared<GMeasure>("arrow")), {}},
      {"a rounded polyline", styled(std::make_shared<GRoundedPolyline>()), {}},
      {"no element", nullptr, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ElementPrototypes prototypes = defaults();
    const json before = section_of(prototypes);
    prototypes.set_default_from_element(r.element);
    EXPECT_EQ(changed_keys(before, section_of(prototypes)), r.changed);
  }
}

TEST(ElementPrototypesSlotsTest, APrototypeNeverTakesTheDocumentOfTheElementStoredAsDefault) {
  // Declared before the measure that is given its address, so it is destroyed after the test's
  // pointer to that measure.
  EditCore core;
  auto measure = std::make_shared<GMeasure>();
  measure->set_color(ElementColor::from_index(3));
  measure->setEditCore(&core);
  ElementPrototypes& prototypes = core.get_element_prototypes();
  prototypes.set_default_from_element(measure);
  EXPECT_EQ(prototypes.get("measure")->get_color(), ElementColor::from_index(3));
  EXPECT_EQ(prototypes.get("measure")->get_edit_core(), nullptr);
  // Storing a default is not an undoable step.
  EXPECT_FALSE(core.get_undo_history().can_undo());
}

TEST(ElementPrototypesSlotsTest, NewElementsTakeTheStyleButNeverThePointsOfTheirPrototype) {
  ElementPrototypes prototypes = defaults();
  // A stored prototype that holds points: they are not read, nor copied.
  json section = recoloured_section();
  // The read must still succeed with the points present, and they must not reach a new element.
  section["measure"]["pts"] = json::array({{{"x", 500.0}, {"y", 600.0}}, {{"x", 700.0}, {"y", 800.0}}});
  ASSERT_TRUE(prototypes.readJsonString(section.dump()).ok());
  EXPECT_EQ(prototypes.get("measure")->get_color(), ElementColor::from_rgba(10, 200, 30, 255));
  for (const auto& prototype : prototypes.all()) {
    SCOPED_TRACE(prototype->get_class_name() + " " + prototype->get_preset());
    std::shared_ptr<GElement> element = prototype->new_instance();
    ASSERT_NE(element, nullptr);
    // The preset is set before copying because a measure's prototype depends on it: without this
    // line the instance made from "measure_line" might not count as a line.
    element->set_preset(prototype->get_preset());
    // Taken before the copy, so the comparison below shows whether copying moved any point.
    const std::vector<GPoint> points = element->get_points();
    prototypes.copy_to_new_element(element);
    EXPECT_EQ(element->get_color(), prototype->get_color());
    EXPECT_EQ(element->get_points(), points);
  }
  auto new_line = std::make_shared<GMeasure>(GMeasure::kLinePreset);
  // These points differ from the 500, 600, 700 and 800 in the section, so a copied point would
  // show.
  new_line->set_end_points(1, 2, 3, 4);
  prototypes.copy_to_new_element(new_line);
  EXPECT_EQ(new_line->get_point(0), GPoint(1, 2));
  EXPECT_EQ(new_line->get_point(1), GPoint(3, 4));
  // The cast gives null for any other kind of cap, so the line must still have a flat one at its
  // first end after the copy.
  EXPECT_NE(std::dynamic_pointer_cast<LineCap_Flat>(new_line->get_line_cap(0)), nullptr);
}

TEST(ElementPrototypesSlotsTest, LabelSettingsAndDisplayModeReachTheMatchingPrototypes) {
  // The filter picks the prototype by class and preset, the mask picks its labels. The last row
  // matches the measure, but the measure has no angle label, so nothing changes. For a null filter
  // the changed set is not compared; the labels are inspected one by one instead.
  const struct {
    const char* name;
    std::shared_ptr<GElement> filter;
    LabelType mask;
    std::set<std::string> changed;
  } rows[] = {
      {"every prototype", nullptr, kLabelTypeAny, {}},
      {"the line's hidden label", std::make_shared<GMeasure>(GMeasure::kLinePreset), kLabelTypeAny, {"measure_line"}},
      {"angles of the measure", std::make_shared<GMeasure>(), label_types().angle, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ElementPrototypes prototypes = defaults();
    const json before = section_of(prototypes);
    auto source = std::make_shared<Label_Dimension>(label_types().length);
    source->set_text_color(ElementColor::from_rgba(9, 99, 199, 255));
    source->set_automatic_text_color(false);
    prototypes.apply_label_settings(r.filter, r.mask, source, true, 0x470, {});
    std::set<std::string> changed = changed_keys(before, section_of(prototypes));
    if (!r.filter) {
      // Every prototype with a label takes the colour, hidden labels included.
      for (const auto& prototype : prototypes.all()) {
        for (const auto& label : prototype->get_labels(kLabelTypeAny, true)) {
          // Labels that are not text labels give null here and are passed over.
          auto text = std::dynamic_pointer_cast<Label_TextBase>(label);
          if (text) EXPECT_EQ(text->get_text_color(), ElementColor::from_rgba(9, 99, 199, 255)) << prototype->get_class_name();
        }
      }
      // The line's label is hidden, yet its new settings must appear in the written JSON too.
      EXPECT_EQ(changed.count("measure_line"), 1u);
    } else {
      EXPECT_EQ(changed, r.changed);
    }
  }
  ElementPrototypes prototypes = defaults();
  // Prototypes without any label, hidden ones included, are left out of the check that follows.
  prototypes.set_label_display_mode_of_all(kLabelDisplayModeNone);
  for (const auto& prototype : prototypes.all())
    if (!prototype->get_labels(kLabelTypeAny, true).empty())
      EXPECT_EQ(prototype->get_label_display_mode(), kLabelDisplayModeNone) << prototype->get_class_name();
}

}  // namespace ElementPrototypesSlotsTest
