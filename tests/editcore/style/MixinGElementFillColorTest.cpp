/*
 * Exercises the fill colour shared by filled elements: a mode, a colour and a transparency, where
 * mode master follows the element's line colour and custom keeps its own. Some tests use a bare
 * element, while those about undo steps, notifications and redraws put it into a TestElementHost
 * through Hosted. The JSON tests call the mixin's own readJson and writeJson with explicit flags,
 * covering the current style members and the older fill-mode forms, and a last test sends a whole
 * element through both directions.
 */
#include <nlohmann/json.hpp>

#include "editcore/element/MixinGElementFillColor.h"

#include <gtest/gtest.h>

#include "FilledTestElement.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/support/TestElementHost.h"
#include "support/CrashLogRecorder.h"

namespace mixin_gelement_fill_color_test {

// Has alpha 0, which makes a fill invisible and is written as "none" in the older form.
const ElementColor kEmpty = ElementColor::from_argb(0, 0, 0, 0);
const ElementColor kRed = ElementColor::from_rgba(255, 0, 0, 255);
const ElementColor kBlue = ElementColor::from_rgba(0, 0, 255, 255);

// Colour words are laid out as ARGB, so the top byte is the alpha.
uint32_t alpha(uint32_t word) { return word >> 24; }

TEST(MixinGElementFillColor, NewFillFollowsTheLineColour) {
  FilledTestElement e;
  EXPECT_EQ(e.get_fill_color_mode(), FillColorMode::master);
  EXPECT_EQ(e.get_fill_color(), kEmpty);
  EXPECT_EQ(e.get_fill_transparency(), 80);
  EXPECT_EQ(alpha(e.get_fill_rgba(0, false)), 0u);
  EXPECT_TRUE(e.is_fill_invisible());

  // The result tells whether the fill changed, so repeating the same line colour gives false.
  EXPECT_TRUE(e.follow_line_color(kRed));
  EXPECT_FALSE(e.follow_line_color(kRed));
  // The transparency takes the place of the opaque alpha: 80 is 0x50, followed by red as FF0000. A
  // higher value therefore means a more visible fill.
  EXPECT_EQ(e.get_fill_rgba(0, false), 0x50FF0000u);
  EXPECT_FALSE(e.is_fill_invisible());
}

TEST(MixinGElementFillColor, RenderFlagsLowerTheAlphaBeforeTheTransparency) {
  FilledTestElement e;
  e.set_fill_color(FillColorMode::custom, kRed);
  e.set_fill_transparency(200);
  EXPECT_EQ(alpha(e.get_fill_rgba(0, false)), 200u);
  // The transparency replaces only an alpha of 255. Dimming comes first and lowers 255 to 51,
  // which is no longer opaque and so stays. In the other order 200 would be dimmed instead, giving
  // 40 at the same ratio.
  EXPECT_EQ(alpha(e.get_fill_rgba(ElementColor::kRenderFlagDimmed, false)), 51u);
  // A colour that is not opaque keeps its own alpha.
  e.set_fill_color(FillColorMode::custom, ElementColor::from_rgba(0, 0, 255, 100));
  EXPECT_EQ(alpha(e.get_fill_rgba(0, false)), 100u);
}

TEST(MixinGElementFillColor, CustomModeKeepsItsColourWhenTheLineChanges) {
  FilledTestElement e;
  e.set_fill_color(FillColorMode::custom, kBlue);
  // Although this returns false, the element remembers red as its line colour, and the switch back
  // to master below depends on that.
  EXPECT_FALSE(e.follow_line_color(kRed));
  EXPECT_EQ(e.get_fill_color(), kBlue);
  // Back to master: the fill takes the stored line colour, the given one is ignored.
  e.set_fill_color(FillColorMode::master, kBlue);
  EXPECT_EQ(e.get_fill_color(), kRed);
  // A mode outside the table changes the mode only.
  e.set_fill_color(static_cast<FillColorMode>(7), kBlue);
  EXPECT_EQ(e.get_fill_color(), kRed);
  EXPECT_EQ(e.get_fill_color_mode(), static_cast<FillColorMode>(7));
}

// An element inside a host, with a counter for its change notifications. The listener captures
// this, so a Hosted must stay where it was built; a copy's listener would go on counting in the
// original.
struct Hosted {
  TestElementHost host;
  std::shared_ptr<FilledTestElement> element = std::make_shared<FilledTestElement>();
  int changes = 0;
  std::shared_ptr<void> subscription;

  Hosted() {
    host.add(element);
    subscription = element->change_listeners().subscribe([this] { ++changes; });
  }
  // Asks the host again on each call, since after an undo it may hold a different object than the
  // element member. The cast is unchecked and relies on a FilledTestElement being the only thing
  // added.
  FilledTestElement& current() { return static_cast<FilledTestElement&>(*host.elements().at(0)); }
};

TEST(MixinGElementFillColor, UnchangedColourMakesNoStep) {
  Hosted h;
  h.element->set_fill_color(FillColorMode::custom, kBlue);
  // The baselines are taken after the first call, which is a real change. Only the repeated call
  // is measured.
  const int steps = h.host.steps();
  const auto redraws = h.host.redraw_requests.size();
  h.changes = 0;
  h.element->set_fill_color(FillColorMode::custom, kBlue);
  EXPECT_EQ(h.host.steps(), steps);
  EXPECT_EQ(h.changes, 0);
  EXPECT_EQ(h.host.redraw_requests.size(), redraws);
  // 80 is the transparency of a new element, so this too sets what is already there.
  h.element->set_fill_transparency(80);
  EXPECT_EQ(h.host.steps(), steps);
  EXPECT_EQ(h.changes, 0);
}

TEST(MixinGElementFillColor, SettersMergeIntoOneStepThatUndoes) {
  Hosted h;
  const int steps = h.host.steps();
  h.element->set_fill_color(FillColorMode::custom, kBlue);
  h.element->set_fill_transparency(120);
  h.element->set_fill_color(FillColorMode::custom, kRed);
  // Three setter calls in a row share one undo step but still notify the listeners three times, so
  // a single undo brings back the mode, the colour and the transparency together.
  EXPECT_EQ(h.host.steps(), steps + 1);
  EXPECT_EQ(h.changes, 3);
  EXPECT_EQ(h.current().get_fill_color(), kRed);
  ASSERT_TRUE(h.host.undo());
  FilledTestElement& restored = h.current();
  EXPECT_EQ(restored.get_fill_color_mode(), FillColorMode::master);
  EXPECT_EQ(restored.get_fill_color(), kEmpty);
  EXPECT_EQ(restored.get_fill_transparency(), 80);
}

TEST(MixinGElementFillColor, TransparencyChangesRedrawOrNotify) {
  struct Case {
    const char* name;
    uint8_t from, to;
    bool redraw;
  };
  // Crossing zero makes the fill appear or vanish, so the element rebuilds its render data. From
  // 80 to 120 it stays visible and a redraw request to the host is enough.
  const Case cases[] = {
      {"80 to 0", 80, 0, true},
      {"0 to 80", 0, 80, true},
      {"80 to 120", 80, 120, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hosted h;
    h.element->set_fill_transparency(c.from);
    // Setting the starting value may itself have caused a redraw, as going to 0 does, so both
    // counters are cleared before the change under test.
    h.element->redraws = 0;
    h.host.redraw_requests.clear();
    h.element->set_fill_transparency(c.to);
    EXPECT_EQ(h.element->redraws, c.redraw ? 1 : 0);
    EXPECT_EQ(h.host.redraw_requests.size(), c.redraw ? 0u : 1u);
  }
}

TEST(MixinGElementFillColor, ColourThatAppearsNeedsNewRenderData) {
  Hosted h;
  h.element->redraws = 0;
  h.element->set_fill_color(FillColorMode::custom, kBlue);  // alpha 0 to 255
  EXPECT_EQ(h.element->redraws, 1);
  h.element->set_fill_color(FillColorMode::custom, kRed);  // alpha stays 255
  EXPECT_EQ(h.element->redraws, 1);
}

// Calls the mixin's writeJson by its qualified name, so that only its own members are written. It
// fills two objects: the older fill mode goes on the element, the current members go into style.
// The default flags 0x4FE leave out the bits 1 and 0x100, which on their own write nothing.
nlohmann::json write(const FilledTestElement& e, FileVersionInfo& version, uint32_t flags = 0x4FE) {
  nlohmann::json element = nlohmann::json::object(), style = nlohmann::json::object();
  e.MixinGElementFillColor::writeJson(element, style, version, flags, e.write_fill_mode, e.fill_object_form);
  element["style"] = style;
  return element;
}

TEST(MixinGElementFillColor, WritesCurrentAndOlderForms) {
  struct Case {
    const char* name;
    bool object_form;
    ElementColor color;
    uint8_t transparency;
    const char* json;
    bool raised;
  };
  // Transparency 80 is the default: it is not written and leaves the file version alone. With 81
  // the member appears and the version is raised to 5. The older mode is derived from the colour,
  // "none" for the empty one and "shaded" otherwise.
  const Case cases[] = {
      {"no fill", false, kEmpty, 80,
       R"({"fill-mode": "none", "style": {"fill-color-mode": "custom", "fill-color": {"rgba": [0, 0, 0, 0]}}})",
       false},
      {"indexed colour", false, ElementColor::from_index(2), 80,
       R"({"fill-mode": "shaded", "style": {"fill-color-mode": "custom", "fill-color": {"index": 2}}})", false},
      {"object form", true, kRed, 81,
       R"({"fill": {"mode": "shaded"}, "style": {"fill-color-mode": "custom",
           "fill-color": {"rgba": [255, 0, 0, 255]}, "fill-transparency": 81}})",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilledTestElement e(FillColorMode::master, true, c.object_form);
    e.set_fill_color(FillColorMode::custom, c.color);
    e.set_fill_transparency(c.transparency);
    FileVersionInfo version;
    EXPECT_EQ(write(e, version), nlohmann::json::parse(c.json));
    EXPECT_EQ(version.is_version_set(), c.raised);
    if (c.raised) {
      EXPECT_EQ(version.get_version(nullptr), 5);
    }
  }
}

TEST(MixinGElementFillColor, WritesNothingOutsideItsFlags) {
  FilledTestElement e;
  FileVersionInfo version;
  // style is still present but empty, because the helper adds it whatever the mixin writes.
  for (uint32_t flags : {0u, 1u, 0x100u}) EXPECT_EQ(write(e, version, flags), (nlohmann::json{{"style", nlohmann::json::object()}}));
  // Without the older fill mode only the style members.
  FilledTestElement ellipse(FillColorMode::custom, false, false);
  EXPECT_FALSE(write(ellipse, version).contains("fill-mode"));
}

// One document with the default mode handed to the reader and the state expected afterwards.
struct ReadCase {
  const char* name;
  const char* style;
  FillColorMode default_mode;
  bool object_form;
  FillColorMode mode;
  ElementColor color;
  uint8_t transparency;
  std::vector<int> problems;
};

// The element's line colour is red and, before reading, its fill has
// transparency 33 in mode master (so that kept values show).
TEST(MixinGElementFillColor, ReadsCurrentAndOlderForms) {
  const auto M = FillColorMode::master;
  const auto C = FillColorMode::custom;
  // With "fill-color-mode" present, a missing or null transparency becomes 80, while an invalid
  // one is a problem and keeps 33. An unknown or null mode takes the default, but a mode that is
  // not a string keeps the earlier master. Without that key the older forms apply: "shaded" gives
  // master and the line colour, "none" gives custom and the empty colour, and the transparency is
  // not read, so 33 stays even where the document says 5.
  const ReadCase cases[] = {
      {"current", R"({"fill-color-mode": "master", "fill-color": {"index": 2}})", C, false, M,
       ElementColor::from_index(2), 80, {}},
      {"unknown mode, areas", R"({"fill-color-mode": "unknown"})", M, false, M, kRed, 80, {}},
      {"unknown mode, rectangles", R"({"fill-color-mode": "unknown"})", C, false, C, kRed, 80, {}},
      {"null mode", R"({"fill-color-mode": null, "fill-transparency": null})", C, false, C, kRed, 80, {}},
      {"mode not a string", R"({"fill-color-mode": 1})", C, false, M, kRed, 80, {JsonParser::kind_wrong_type}},
      {"transparency", R"({"fill-color-mode": "custom", "fill-transparency": 200})", M, false, C, kRed, 200, {}},
      {"transparency a text", R"({"fill-color-mode": "custom", "fill-transparency": "a"})", M, false, C, kRed,
       33, {JsonParser::kind_wrong_type}},
      {"transparency negative", R"({"fill-color-mode": "custom", "fill-transparency": -3})", M, false, C, kRed,
       33, {JsonParser::kind_wrong_type}},
      {"transparency a fraction", R"({"fill-color-mode": "custom", "fill-transparency": 2.5})", M, false, C,
       kRed, 33, {JsonParser::kind_wrong_type}},
      {"transparency beyond a byte", R"({"fill-color-mode": "custom", "fill-transparency": 300})", M, false, C,
       kRed, 33, {JsonParser::kind_wrong_type}},
      {"older shaded", R"({"fill-mode": "shaded", "fill-transparency": 5})", C, false, M, kRed, 33, {}},
      {"older none", R"({"fill-mode": "none"})", M, false, C, kEmpty, 33, {}},
      {"older unknown name", R"({"fill-mode": "Shaded"})", C, false, C, kEmpty, 33, {}},
      {"older object form", R"({"fill": {"mode": "shaded"}})", C, true, M, kRed, 33, {}},
      {"older object form none", R"({"fill": {"mode": "none"}})", M, true, C, kEmpty, 33, {}},
      {"older nothing, areas", R"({})", M, false, M, kRed, 33, {}},
      {"older nothing, ellipses", R"({})", C, false, C, kEmpty, 33, {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    CrashLogRecorder recorder;
    FilledTestElement e(c.default_mode, true, c.object_form);
    e.set_fill_transparency(33);
    // The fill is still in mode master here, so it turns red. A case that expects red without
    // naming a colour shows the earlier colour being kept.
    e.follow_line_color(kRed);
    const nlohmann::json style = nlohmann::json::parse(c.style);
    JsonParser parser(style, "[root]");
    // Flags are 0 and the default mode is passed in, since what counts as the default depends on
    // the kind of element.
    e.MixinGElementFillColor::readJson(parser, 11, 0, c.default_mode, c.object_form);
    EXPECT_EQ(e.get_fill_color_mode(), c.mode);
    EXPECT_EQ(e.get_fill_color(), c.color);
    EXPECT_EQ(e.get_fill_transparency(), c.transparency);
    std::vector<int> kinds;
    for (const auto& p : parser.get_problems()) kinds.push_back(p.kind);
    EXPECT_EQ(kinds, c.problems);
  }
}

TEST(MixinGElementFillColor, NullModeIsLogged) {
  CrashLogRecorder recorder;
  FilledTestElement e;
  const nlohmann::json style = nlohmann::json::parse(R"({"fill-color-mode": null})");
  JsonParser parser(style, "[root]");
  e.MixinGElementFillColor::readJson(parser, 11, 0, FillColorMode::custom, false);
  // Null is no parser problem, as the table above shows, so the log is the one place where it can
  // be noticed.
  EXPECT_TRUE(recorder.has_tag("null value read for tag: fill-color-mode"));
}

TEST(MixinGElementFillColor, WrittenElementsReadBackInTheCurrentForm) {
  FilledTestElement e(FillColorMode::custom, true, true);
  // The line is red and the fill blue, so a fill that wrongly followed the line would show up in
  // the copy.
  e.set_color(kRed);
  e.set_fill_color(FillColorMode::custom, kBlue);
  e.set_fill_transparency(7);
  FileVersionInfo version;
  const nlohmann::json j = e.writeJson(version, 0x4FF);
  JsonParser parser(j, "[root]");
  // The copy is built with master as its default while the original has custom, so the mode
  // checked below has to come from the document. Transparency 7 likewise differs from the default
  // of 80.
  FilledTestElement copy(FillColorMode::master, true, true);
  copy.readJson(parser, 11, 0x4FF);
  EXPECT_EQ(copy.get_fill_color_mode(), FillColorMode::custom);
  EXPECT_EQ(copy.get_fill_color(), kBlue);
  EXPECT_EQ(copy.get_fill_transparency(), 7);
  EXPECT_TRUE(parser.get_problems().empty());
}

}  // namespace mixin_gelement_fill_color_test
