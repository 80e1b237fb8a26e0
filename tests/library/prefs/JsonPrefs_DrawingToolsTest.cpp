/*
 * Runs save() and load() of JsonPrefs_DrawingTools against a JSON settings section and checks both
 * directions. A test places a section with put(), or starts from a save, then compares the
 * object's fields, or what file_section() returns, with the expected values. load() signals
 * trouble through a non-null return value, and CrashLogRecorder counts the reports made on the
 * way. Start values are mostly chosen to differ from the defaults, so that a field that was kept
 * can be told from one that was reset.
 */
#include "library/prefs/JsonPrefs_DrawingTools.h"

#include <gtest/gtest.h>

#include "GroupFixture.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "support/CrashLogRecorder.h"
#include "support/TestTranslations.h"

namespace {

using nlohmann::json;

// Four pointers cover the five values, because the release delay and the implicit reference flag
// both lie below /editor/tools.
const char* const kPointers[] = {"/editor/default-color", "/editor/tools", "/editor/preset_texts",
                                 "/editor/recently-used-colors"};

class DrawingTools : public GroupFixture {
 protected:
  // The file's section without the group's five values (and the objects made for them).
  json rest_of_file() {
    json section = file_section();
    for (const char* p : kPointers) {
      const json::json_pointer ptr(p);
      // contains() has to come first: operator[] with a pointer to a missing parent inserts a null
      // there, and erase() by key throws on a null.
      if (section.contains(ptr)) section[ptr.parent_pointer()].erase(ptr.back());
    }
    return section;
  }
};

TEST_F(DrawingTools, AFreshGroupSavesItsFiveValuesAndLeavesTheRest) {
  put(other_groups());
  JsonPrefs_DrawingTools prefs;
  ASSERT_TRUE(prefs.save().ok());
  const json editor = file_section()["editor"];
  EXPECT_EQ(editor["default-color"], json({{"index", 0}}));
  EXPECT_EQ(editor["tools"], json::parse(R"({"freehand": {"release_delay_secs": 1.0},
                                             "implicitref": {"show-in-exported-image": true}})"));
  EXPECT_EQ(editor["preset_texts"], json::array());
  EXPECT_EQ(editor["recently-used-colors"], json::parse(R"({"history": [], "max-entries": 8, "version": 1})"));
  // other_groups() is compared as it is, so this holds only while it has none of the four members
  // itself. An object wrongly added or emptied by the save would show up here too.
  EXPECT_EQ(rest_of_file(), other_groups());
}

TEST_F(DrawingTools, ValuesSurviveASaveAndALoad) {
  JsonPrefs_DrawingTools prefs;
  prefs.default_color = ElementColor::from_rgba(12, 34, 56, 200);
  prefs.freehand_release_delay_secs = 2.5f;
  prefs.show_implicit_reference_in_exported_image = false;
  // The empty text and the repeated "crack" must come back in place: the list is neither filtered,
  // sorted nor freed of duplicates.
  prefs.preset_texts = {"crack", "Riss", "", "crack"};
  prefs.recently_used_colors.entries = {{ElementColor::from_index(3), 0}, {ElementColor::from_rgba(1, 2, 3, 4), 1}};
  ASSERT_TRUE(prefs.save().ok());
  JsonPrefs_DrawingTools back;
  EXPECT_EQ(back.load(), nullptr);
  EXPECT_EQ(back.default_color, prefs.default_color);
  EXPECT_EQ(back.freehand_release_delay_secs, 2.5f);
  EXPECT_FALSE(back.show_implicit_reference_in_exported_image);
  EXPECT_EQ(back.preset_texts, prefs.preset_texts);
  EXPECT_EQ(back.recently_used_colors, prefs.recently_used_colors);
}

TEST_F(DrawingTools, WithoutEditorTheDefaultsStayAndTheImplicitReferenceIsShown) {
  // The four sections break off the path to the flag one level later each time: no editor, no
  // tools, no implicitref, and finally no member inside implicitref.
  const json sections[] = {json::object(), {{"editor", json::object()}}, {{"editor", {{"tools", json::object()}}}},
                           {{"editor", {{"tools", {{"implicitref", json::object()}}}}}}};
  for (const json& s : sections) {
    put(s);
    JsonPrefs_DrawingTools prefs;
    // The flag starts at false and must end at true, so an absent flag is set by the load, whereas
    // absent preset texts leave "kept" alone.
    prefs.show_implicit_reference_in_exported_image = false;
    prefs.preset_texts = {"kept"};
    EXPECT_EQ(prefs.load(), nullptr) << s;
    EXPECT_TRUE(prefs.show_implicit_reference_in_exported_image) << s;
    EXPECT_EQ(prefs.preset_texts, std::vector<std::string>{"kept"}) << s;
    EXPECT_EQ(prefs.default_color, ElementColor::from_index(0)) << s;
    EXPECT_EQ(prefs.freehand_release_delay_secs, 1.0f) << s;
  }
}

TEST_F(DrawingTools, PresetTexts) {
  struct Row {
    json value;
    std::vector<std::string> texts;
    bool problem;
  };
  // Null and an empty object count as an empty list without a problem. In a list with a wrong item
  // only that item is dropped, so "a", 5, "c" gives "a", "c" and a problem. A plain text or a
  // filled object leaves the old list in place.
  const Row rows[] = {
      {json::array({"b", "a"}), {"b", "a"}, false},
      {json::array(), {}, false},
      {nullptr, {}, false},
      {json::object(), {}, false},
      {json::array({"a", 5, "c"}), {"a", "c"}, true},
      {"a", {"kept"}, true},
      {json({{"a", 1}}), {"kept"}, true},
  };
  for (const Row& r : rows) {
    put({{"editor", {{"preset_texts", r.value}}}});
    JsonPrefs_DrawingTools prefs;
    prefs.preset_texts = {"kept"};
    EXPECT_EQ(prefs.load() != nullptr, r.problem) << r.value;
    EXPECT_EQ(prefs.preset_texts, r.texts) << r.value;
  }
}

TEST_F(DrawingTools, ReleaseDelay) {
  struct Row {
    json value;
    float delay;
    bool problem;
  };
  // Booleans are taken as numbers, true as 1.0 and false as 0.0, without a problem. A text or an
  // array is refused.
  const Row rows[] = {{2, 2.0f, false},      {0.5, 0.5f, false},    {true, 1.0f, false},
                      {false, 0.0f, false},  {"long", 4.0f, true},  {json::array(), 4.0f, true}};
  for (const Row& r : rows) {
    put({{"editor", {{"tools", {{"freehand", {{"release_delay_secs", r.value}}}}}}}});
    JsonPrefs_DrawingTools prefs;
    // 4.0 is neither the default of 1.0 nor a value in the rows that load, so finding it
    // afterwards proves that the field was not touched.
    prefs.freehand_release_delay_secs = 4.0f;
    EXPECT_EQ(prefs.load() != nullptr, r.problem) << r.value;
    EXPECT_EQ(prefs.freehand_release_delay_secs, r.delay) << r.value;
  }
}

TEST_F(DrawingTools, MembersOfTheWrongTypeKeepTheirValues) {
  put(json::parse(R"({"editor": {"default-color": 7,
                                 "tools": {"implicitref": {"show-in-exported-image": "no"}},
                                 "recently-used-colors": [1]}})"));
  JsonPrefs_DrawingTools prefs;
  // Index 4 and the false flag differ from the defaults, index 0 and true, so falling back to a
  // default would fail the checks below.
  prefs.default_color = ElementColor::from_index(4);
  prefs.show_implicit_reference_in_exported_image = false;
  prefs.recently_used_colors.entries = {{ElementColor::from_index(1), 0}};
  CrashLogRecorder crash_log;
  EXPECT_NE(prefs.load(), nullptr);
  EXPECT_EQ(prefs.default_color, ElementColor::from_index(4));
  EXPECT_FALSE(prefs.show_implicit_reference_in_exported_image);
  EXPECT_EQ(prefs.recently_used_colors.entries.size(), 1u);
  // Three members are wrong, so one bad member must not end the load before the others are looked
  // at. The lower bound leaves room for further reports.
  EXPECT_GE(crash_log.count(), 3u);
}

TEST_F(DrawingTools, APresentNullSettingGivesItsDefault) {
  put({{"editor", {{"tools", {{"implicitref", {{"show-in-exported-image", nullptr}}}}}}}});
  JsonPrefs_DrawingTools prefs;
  prefs.show_implicit_reference_in_exported_image = false;
  (void)prefs.load();
  // A null that is present ends at false, unlike an absent member, which ends at true.
  EXPECT_FALSE(prefs.show_implicit_reference_in_exported_image);
}

TEST_F(DrawingTools, ValuesOnTheWayThatAreNoObjectsAreReplaced) {
  put({{"editor", {{"tools", {{"freehand", 3}, {"implicitref", "x"}, {"other", 1}}}, {"ui", 2}}}});
  CrashLogRecorder crash_log;
  ASSERT_TRUE(JsonPrefs_DrawingTools().save().ok());
  const json editor = file_section()["editor"];
  EXPECT_EQ(editor["tools"]["freehand"], json({{"release_delay_secs", 1.0}}));
  EXPECT_EQ(editor["tools"]["implicitref"], json({{"show-in-exported-image", true}}));
  EXPECT_EQ(editor["tools"]["other"], 1);
  EXPECT_EQ(editor["ui"], 2);
  // Exactly two reports, one for the 3 under freehand and one for the "x" under implicitref. The
  // numbers under other and ui are not on the way to a saved value and stay without a report.
  EXPECT_EQ(crash_log.count(), 2u);
}

TEST_F(DrawingTools, LoadingTranslatesThePrefixTexts) {
  JsonPrefs_DrawingTools prefs;
  EXPECT_EQ(prefs.get_prefix_text(0), "A:");
  (void)prefs.load();
  // Without a translation pool the ids come back as they are.
  EXPECT_EQ(prefs.get_prefix_text(0), "prefs:editor:drawing-tools:prefix-text:general-area");
  // Loaded with the built-in texts of the program, the seven English prefixes.
  ScopedTranslationPool pool;
  register_core_texts(pool.pool());
  (void)prefs.load();
  // The array takes its size from PrefixText_Count. A new prefix text would leave a null pointer
  // at its end, so it needs an entry here as well.
  const char* const english[PrefixText_Count] = {"A:", "P:", "r:", "d:", "A:", "C:", "s:"};
  for (uint32_t i = 0; i < PrefixText_Count; ++i)
    EXPECT_EQ(prefs.get_prefix_text(i), english[i]) << CorePrefs_DrawingTools::prefix_text_message_id(i);
}

}  // namespace
