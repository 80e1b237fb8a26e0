/*
 * Checks the settings of a text label: which setters record undo steps and raise events, how
 * automatic colours are derived, what copying takes over, and how the settings are written to and
 * read from JSON. The setters are driven by one table that two tests share, the first checking
 * entries, events and values, the second checking that a repeated change merges into the step
 * before it. The tests separate the chosen colour from the shown one, since a label with automatic
 * colours stores the first while displaying another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/support/JsonProblems.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TestElementHost.h"
#include "editcore/support/TestLabel.h"
#include "editcore/units/Dimension.h"

namespace {

// White and dark grey lead to different automatic backgrounds, a black one and a light grey one.
// Red differs from the defaults, so it shows whether a colour was taken over.
const ElementColor kWhite = ElementColor::from_rgba(255, 255, 255, 255);
const ElementColor kDarkGrey = ElementColor::from_rgba(40, 40, 40, 255);
const ElementColor kRed = ElementColor::from_rgba(200, 0, 0, 255);

// A text label in a document, with the label events it raised.
struct Labelled {
  TestElementHost host;
  std::shared_ptr<TestLabel> label = std::make_shared<TestLabel>();
  std::vector<int> events;
  // The handle keeps the callback subscribed for as long as the fixture lives. The callbacks
  // capture this, so a Labelled must stay where it was built and not be copied or moved.
  std::shared_ptr<std::function<void(int)>> subscription;
  int changes = 0;
  std::shared_ptr<std::function<void()>> change_subscription;

  // prepare runs outside the document, so that it records no steps.
  explicit Labelled(const std::function<void(TestLabel&)>& prepare = {}) {
    // A defined value, so that the Dimension's JSON reads back exactly.
    DimensionValue v;
    v.unit_class = UnitClass::Length;
    v.value = 10;
    v.undefined = false;
    label->get_dimension(0)->set_value(v);
    if (prepare) prepare(*label);
    // Joining the host after prepare and before subscribing keeps both the preparation and the
    // join out of the steps, events and changes that are counted.
    host.add(label);
    subscription = label->label_listeners().subscribe([this](int code) { events.push_back(code); });
    change_subscription = label->change_listeners().subscribe([this] { ++changes; });
  }
};

struct SetterCase {
  const char* name;
  // Must equal the label that the setter itself passes to the undo history, since the merge test
  // opens a step with it. Cases that record nothing are skipped there.
  const char* undo_label;
  std::function<void(TestLabel&)> prepare;  // outside the document
  std::function<void(TestLabel&)> call;
  bool records;            // one history entry
  // When false, the call must raise no label event whatsoever, not just not this one.
  bool raises_event;       // raises label event event
  int event;
  std::function<bool(const TestLabel&)> check;  // the value after the call
};

std::vector<SetterCase> setter_cases() {
  auto none = [](TestLabel&) {};
  // The cases lean on the defaults: vertical alignment 3, font base size 24 and chosen colours at
  // palette index 0. Setting the same value again must record and raise nothing. The outline width
  // is a twentieth of the font size: 10 gives 0.5, and 24 × 0.5 = 12 gives 0.6.
  return {
      {"text", "label:set-text", none, [](TestLabel& l) { l.Label_TextBase::set_text("12 cm"); }, true, true, 3,
       [](const TestLabel& l) { return l.get_text() == "12 cm"; }},
      {"same_text", "label:set-text", [](TestLabel& l) { l.Label_TextBase::set_text("x"); },
       [](TestLabel& l) { l.Label_TextBase::set_text("x"); }, false, false, 0,
       [](const TestLabel& l) { return l.get_text() == "x"; }},
      {"h_alignment", "label:set-h-alignment", none, [](TestLabel& l) { l.set_h_alignment(2, true); }, true, false,
       0, [](const TestLabel& l) { return l.get_h_alignment() == 2; }},
      {"h_alignment_unrecorded", "label:set-h-alignment", none, [](TestLabel& l) { l.set_h_alignment(0, false); },
       false, false, 0, [](const TestLabel& l) { return l.get_h_alignment() == 0; }},
      {"v_alignment", "label:set-v-alignment", none, [](TestLabel& l) { l.set_v_alignment(4, true); }, true, false,
       0, [](const TestLabel& l) { return l.get_v_alignment() == 4; }},
      {"same_v_alignment", "label:set-v-alignment", none, [](TestLabel& l) { l.set_v_alignment(3, true); }, false,
       false, 0, [](const TestLabel& l) { return l.get_v_alignment() == 3; }},
      {"upright", "label:upright-text", none, [](TestLabel& l) { l.set_upright_text(false); }, true, false, 0,
       [](const TestLabel& l) { return !l.is_upright_text(); }},
      {"text_color_while_automatic", "label:text-color", none, [](TestLabel& l) { l.set_text_color(kRed); }, true,
       true, 4,
       [](const TestLabel& l) {
         // While the colour is automatic, the new choice is stored, recorded and announced, but
         // the shown colour stays at palette index 1.
         return l.get_chosen_text_color() == kRed && l.get_text_color() == ElementColor::from_index(1);
       }},
      {"text_color_own", "label:text-color", [](TestLabel& l) { l.set_automatic_text_color(false); },
       [](TestLabel& l) { l.set_text_color(kRed); }, true, true, 4,
       [](const TestLabel& l) { return l.get_text_color() == kRed; }},
      {"same_text_color", "label:text-color", none,
       [](TestLabel& l) { l.set_text_color(ElementColor::from_index(0)); }, false, false, 0,
       [](const TestLabel& l) { return l.get_chosen_text_color() == ElementColor::from_index(0); }},
      {"automatic_text_color_off", "label:automatic-text-color", none,
       [](TestLabel& l) { l.set_automatic_text_color(false); }, true, true, 4,
       [](const TestLabel& l) { return l.get_text_color() == ElementColor::from_index(0); }},
      {"background_color_while_automatic", "label:background-color", none,
       [](TestLabel& l) { l.set_background_color(kRed); }, true, true, 4,
       [](const TestLabel& l) { return l.get_background_color() != kRed && l.get_chosen_background_color() == kRed; }},
      {"background_color_own", "label:background-color", [](TestLabel& l) { l.set_automatic_background_color(false); },
       [](TestLabel& l) { l.set_background_color(kRed); }, true, true, 4,
       [](const TestLabel& l) { return l.get_background_color() == kRed; }},
      {"automatic_background_off", "label:automatic-background-color", none,
       [](TestLabel& l) { l.set_automatic_background_color(false); }, true, true, 4,
       [](const TestLabel& l) { return l.get_background_color() == ElementColor::from_index(0); }},
      {"font_base_size", "label:font-base-size", none, [](TestLabel& l) { l.set_font_base_size(10); }, true, true, 6,
       [](const TestLabel& l) { return l.get_font_base_size() == 10 && l.get_text_outline_width() == 0.5; }},
      {"same_font_base_size", "label:font-base-size", none, [](TestLabel& l) { l.set_font_base_size(24); }, false,
       false, 0, [](const TestLabel& l) { return l.get_font_base_size() == 24; }},
      {"font_magnification", "label:font-magnification", none, [](TestLabel& l) { l.set_font_magnification(0.5); },
       true, true, 6, [](const TestLabel& l) { return l.get_font_size() == 12 && std::abs(l.get_text_outline_width() - 0.6) < 1e-12; }},
  };
}

TEST(TextLabelSetters, OneEntryExactlyWhenSomethingChangedAndTheirEvents) {
  for (const SetterCase& c : setter_cases()) {
    Labelled d(c.prepare);
    d.events.clear();
    c.call(*d.label);
    // The history has to grow by exactly one entry for a real change and by none for a repeated
    // value or an unrecorded call.
    EXPECT_EQ(d.host.steps(), c.records ? 1 : 0) << c.name;
    // The event is searched for instead of compared with the whole list, so a setter may raise
    // further events beside the expected one.
    const bool raised = std::find(d.events.begin(), d.events.end(), c.event) != d.events.end();
    EXPECT_EQ(raised, c.raises_event) << c.name;
    if (!c.raises_event) {
      EXPECT_TRUE(d.events.empty()) << c.name;
    }
    EXPECT_TRUE(c.check(*d.label)) << c.name;
  }
}

TEST(TextLabelSetters, RepeatedChangesMergeUnderTheirLabel) {
  for (const SetterCase& c : setter_cases()) {
    // A call that records nothing has no step to merge.
    if (!c.records) continue;
    Labelled d(c.prepare);
    {
      // A step opened by hand with the setter's label and the label as key merges with it.
      UndoOp own = d.host.get_undo_history().begin_step(true, c.undo_label, d.label.get());
      // The step counts as an entry once it is marked as changed. It is closed when own leaves
      // this block, before the setter runs.
      own.set_changed(true);
    }
    ASSERT_EQ(d.host.steps(), 1) << c.name;
    c.call(*d.label);
    // A different label or key in the setter would open a second entry here.
    EXPECT_EQ(d.host.steps(), 1) << c.name;
  }
}

TEST(TextLabelSetters, UndoRestoresTheStoredKeys) {
  Labelled d;
  const nlohmann::json before = d.host.state();
  d.label->set_font_base_size(10);
  // Same setter, same label object: this joins the previous step, so three calls leave two
  // entries. Undoing the merged one has to go back past 12 and 10 to the original 24.
  d.label->set_font_base_size(12);  // merged
  d.label->set_automatic_background_color(false);
  EXPECT_EQ(d.host.steps(), 2);
  ASSERT_TRUE(d.host.undo());
  ASSERT_TRUE(d.host.undo());
  // Comparing the whole stored state also catches a setting that undo changes by accident.
  EXPECT_EQ(d.host.state(), before);
}

TEST(TextLabelSetters, BackgroundModeAndFollowingTheElement) {
  Labelled d;
  d.label->set_background_mode(Label_TextBase::BackgroundMode_SolidRectangle);
  // The background mode is no undoable setting: it notifies change listeners but leaves the
  // history empty. Setting the same mode again does not even notify.
  EXPECT_EQ(d.host.steps(), 0);
  EXPECT_EQ(d.changes, 1);
  d.label->set_background_mode(Label_TextBase::BackgroundMode_SolidRectangle);
  EXPECT_EQ(d.changes, 1);

  d.events.clear();
  // The element's colour is applied while the text colour is automatic. Once it is not, the call
  // is ignored and raises no event.
  d.label->follow_element_color(kRed);
  EXPECT_EQ(d.label->get_text_color(), kRed);
  EXPECT_EQ(d.events.back(), Label::kEventColorsChanged);
  d.label->set_automatic_text_color(false);
  // Switching the automatic colour off raises a colour event of its own, which would hide whether
  // the next call stays silent.
  d.events.clear();
  d.label->follow_element_color(kWhite);
  EXPECT_EQ(d.label->get_text_color(), ElementColor::from_index(0));  // the chosen one
  EXPECT_TRUE(d.events.empty());
}

TEST(TextLabelColors, RuleWithAndWithoutParent) {
  // The background is automatic in every case and follows the shown text colour, not the chosen
  // one: parent_white chooses red, shows white and gets black. Without a parent there is no colour
  // to follow, so the label shows palette index 1 on index 0. In the expected words the top byte
  // is alpha, so 0xFF000000 is opaque black.
  struct {
    const char* name;
    bool with_parent;
    bool automatic_text;
    ElementColor chosen;
    ElementColor expected_text;
    uint32_t expected_background;  // RGBA word of the automatic background
  } cases[] = {
      {"no_parent_keeps_palette_1", false, true, kRed, ElementColor::from_index(1),
       ElementColor::from_index(0).rgba()},
      {"parent_white", true, true, kRed, kWhite, 0xFF000000u},
      {"own_dark_grey", false, false, kDarkGrey, kDarkGrey, 0xFFE0E0E0u},
      {"own_white_with_parent", true, false, kWhite, kWhite, 0xFF000000u},
  };
  for (const auto& c : cases) {
    TestElement parent;
    parent.color = kWhite;
    TestLabel l;
    l.set_text_color(c.chosen);
    l.set_automatic_text_color(c.automatic_text);
    // The parent comes last, after the colour settings, so its colour must still reach a label
    // that is already set to automatic.
    if (c.with_parent) l.set_parent(&parent);
    EXPECT_EQ(l.get_text_color(), c.expected_text) << c.name;
    EXPECT_EQ(l.get_background_color().rgba(), c.expected_background) << c.name;
  }
}

TEST(TextLabelCopy, CopiesColoursFontsAndBackgroundOnly) {
  // Every setting of the source differs from the default, so each check below can tell a copied
  // value from an untouched one.
  auto source = std::make_shared<TestLabel>();
  source->set_automatic_text_color(false);
  source->set_text_color(kRed);
  source->set_automatic_background_color(false);
  source->set_background_color(kWhite);
  source->set_font_base_size(10);
  source->set_font_magnification(2);
  source->set_background_mode(Label_TextBase::BackgroundMode_SolidRectangle);
  source->set_h_alignment(0, true);
  source->set_upright_text(false);

  // Style bits trigger the copy: 0x470 and 0x2 do, while 0x100 and 0x200 alone do not. A source
  // that is no text label is ignored even with style bits.
  struct {
    const char* name;
    std::shared_ptr<GElement> other;
    uint32_t flags;
    bool copies;
  } cases[] = {{"label_style", source, 0x470, true},
               {"format_copy", source, 0x200, false},
               {"other_style_bit", source, 0x2, true},
               {"value_only", source, 0x100, false},
               {"no_text_label", std::make_shared<TestElement>(), 0x470, false}};
  for (const auto& c : cases) {
    Labelled d;
    d.label->copy_settings_from(c.other, c.flags, {});
    const TestLabel& l = *d.label;
    EXPECT_EQ(l.get_text_color() == kRed, c.copies) << c.name;
    EXPECT_EQ(!l.is_automatic_text_color(), c.copies) << c.name;
    EXPECT_EQ(l.get_background_color() == kWhite, c.copies) << c.name;
    // Base size 10 times magnification 2 gives 20; a label left alone stays at 24.
    EXPECT_EQ(l.get_font_size() == 20, c.copies) << c.name;
    EXPECT_EQ(l.get_background_mode() == Label_TextBase::BackgroundMode_SolidRectangle, c.copies) << c.name;
    // The font event comes last when settings are copied; otherwise the list stays empty.
    EXPECT_EQ(!d.events.empty() && d.events.back() == Label::kEventFontChanged, c.copies) << c.name;
    // Alignment and upright text belong to the single label, so they keep their defaults even when
    // the style is copied from a source with other values.
    EXPECT_EQ(l.get_h_alignment(), 1) << c.name;
    EXPECT_TRUE(l.is_upright_text()) << c.name;
  }
}

// The default sets all flag bits, so every group of keys is written.
nlohmann::json write(const TestLabel& l, uint32_t flags = ~0u) {
  FileVersionInfo info;
  return l.writeJson(info, flags);
}

TEST(TextLabelJson, DefaultsWriteOnlyTheAlwaysKeys) {
  TestLabel l;
  const nlohmann::json j = write(l);
  // The shown colour is written, not the chosen one: the default choice is index 0, but an
  // automatic label without a parent displays index 1.
  EXPECT_EQ(j.at("text-color"), ElementColor::from_index(1).writeJson());
  EXPECT_EQ(j.at("background-mode"), "none");
  EXPECT_EQ(j.at("font-base-size"), 24.0);
  // These keys are left out while their settings have default values, so a reader must fall back
  // to the same defaults.
  for (const char* key : {"auto-text-color", "auto-background-color", "background-color", "font-magnification",
                          "text-distance", "upright-text"})
    EXPECT_FALSE(j.contains(key)) << key;
  // Without flag bit 2 no text label key is written.
  EXPECT_FALSE(write(l, 1).contains("text-color"));
}

TEST(TextLabelJson, RoundTripOfEverySetting) {
  TestLabel l;
  DimensionValue v;
  v.unit_class = UnitClass::Length;
  v.value = 10;
  v.undefined = false;
  l.get_dimension(0)->set_value(v);
  // Automatic colours are switched off first because a background colour is not read back while it
  // is automatic.
  l.set_automatic_text_color(false);
  l.set_text_color(kRed);
  l.set_automatic_background_color(false);
  l.set_background_color(kWhite);
  l.set_background_mode(Label_TextBase::BackgroundMode_SolidRectangle);
  l.set_font_base_size(10);
  l.set_font_magnification(1.5);
  l.set_upright_text(false);
  const nlohmann::json j = write(l);
  EXPECT_EQ(j.at("auto-text-color"), false);
  EXPECT_EQ(j.at("background-color"), kWhite.writeJson());
  EXPECT_EQ(j.at("background-mode"), "solid-rectangle");
  EXPECT_EQ(j.at("upright-text"), false);

  TestLabel again;
  JsonParser parser(j, "[root]");
  again.readJson(parser, 11, ~0u);
  EXPECT_TRUE(json_problems(parser).empty());
  // Writing the label that was read must reproduce the whole document, so a key that is lost or
  // changed on either way fails here.
  EXPECT_EQ(write(again), j);
  // The outline width must match the sizes read: 10 × 1.5 = 15, and a twentieth of that is 0.75.
  EXPECT_EQ(again.get_text_outline_width(), 0.75);
}

TEST(TextLabelJson, ReadingKeysOneByOne) {
  // The label starts with base size 30, mode 1 and magnification 2, so the checks tell a kept
  // value from a reset one. A missing or mistyped base size keeps 30, while a mistyped
  // magnification falls back to 1. A null or unknown mode becomes 0, but a mode that is not a
  // string leaves 1 in place.
  struct {
    const char* name;
    const char* json;
    std::function<bool(const TestLabel&)> check;
    std::vector<std::string> problems;
  } cases[] = {
      {"text_color_with_parent_colour", R"({"text-color": {"index": 4}})",
       [](const TestLabel& l) {
         // The text colour is stored even while automatic, and the label goes on showing the
         // parent's white. The background colour in the next case is skipped instead.
         return l.get_chosen_text_color() == ElementColor::from_index(4) && l.get_text_color() == kWhite;
       },
       {}},
      {"background_colour_ignored_while_automatic", R"({"background-color": {"index": 4}})",
       [](const TestLabel& l) { return l.get_chosen_background_color() == ElementColor::from_index(0); }, {}},
      {"background_colour_when_not_automatic",
       R"({"auto-background-color": false, "background-color": {"index": 4}})",
       [](const TestLabel& l) { return l.get_background_color() == ElementColor::from_index(4); }, {}},
      {"no_font_base_size_keeps_the_elements", R"({})",
       [](const TestLabel& l) { return l.get_font_base_size() == 30; }, {}},
      {"font_base_size_of_wrong_type", R"({"font-base-size": "big"})",
       [](const TestLabel& l) { return l.get_font_base_size() == 30; }, {"[root]/font-base-size: wrong type"}},
      {"unknown_background_mode", R"({"background-mode": "dotted"})",
       [](const TestLabel& l) { return l.get_background_mode() == 0; }, {"[root]: unknown enum"}},
      {"background_mode_not_a_string", R"({"background-mode": 1})",
       [](const TestLabel& l) { return l.get_background_mode() == 1; }, {"[root]: wrong type"}},
      {"background_mode_null", R"({"background-mode": null})",
       [](const TestLabel& l) { return l.get_background_mode() == 0; }, {}},
      {"flags_of_wrong_type_default", R"({"auto-text-color": 0, "upright-text": null, "font-magnification": "x"})",
       [](const TestLabel& l) {
         // A number is no boolean, so 0 does not switch the automatic colour off. The null for
         // upright-text gives the default without a problem, while the other two are reported.
         return l.is_automatic_text_color() && l.is_upright_text() && l.get_font_magnification() == 1;
       },
       {"[root]/auto-text-color: wrong type", "[root]/font-magnification: wrong type"}},
      {"text_color_not_an_object", R"({"text-color": 3})",
       [](const TestLabel& l) { return l.get_chosen_text_color() == ElementColor::from_index(0); },
       {"[root]/text-color: wrong type"}},
  };
  for (const auto& c : cases) {
    // Declared before the label that points to it, so it outlives the label.
    TestElement parent;
    parent.color = kWhite;
    TestLabel l;
    l.set_parent(&parent);
    l.set_font_base_size(30);
    l.set_background_mode(1);
    l.set_font_magnification(2);
    const nlohmann::json doc = nlohmann::json::parse(c.json);
    JsonParser parser(doc, "[root]");
    // Bad values do not make reading fail: the result stays true and the problems are collected in
    // the parser.
    EXPECT_TRUE(l.readJson(parser, 11, ~0u)) << c.name;
    EXPECT_TRUE(c.check(l)) << c.name;
    EXPECT_EQ(json_problems(parser), c.problems) << c.name;
    // Reading flags the layout in every case, even for an empty object, because the keys may have
    // changed the font.
    EXPECT_TRUE(l.is_layout_needed()) << c.name;
  }
}

}  // namespace
