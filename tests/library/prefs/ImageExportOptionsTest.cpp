/*
 * Checks how the default and the custom image export options are stored as two separate members of
 * the "preferences" section. Most cases put a section into the registry, save or load one set
 * through the preferences object, and then compare the whole decoded file, so damage to
 * neighbouring members shows. The later cases use typed options on top of the same JSON calls and
 * check that unusable input gives the defaults.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SettingsStore.h"
#include "base/core/VNError_InternalError.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"

namespace {

using nlohmann::json;

const json kGroups = {{"editor", {{"snapping", {{"on", true}}}}}, {"export", {{"zip", {{"pdf", false}}}}}};
// The two sets differ in their members as well as in their values, so a save that merged them
// instead of replacing one would leave a visible rest.
const json kJpeg = {{"image-format", "image/jpeg"}, {"image-quality", 70}, {"canvas-size-mode", "custom"}};
const json kPng = {{"image-format", "image/png"}, {"show-title", true}};

class ExportOptions : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(registry.load_all().ok()); }
  json file_section() { return json::parse(decoded_file_text(store.sandbox.file("preferences.cfg")))["preferences"]; }

  // Members are constructed in the order of declaration, so the settings store exists before the
  // registry and the preferences object are set up.
  SettingsStore store;
  ConfigFileRegistry& registry = ConfigFileRegistry::get_instance();
  AppPreferences_Qt prefs{std::make_shared<FakeAudioInputDevices>()};
};

TEST_F(ExportOptions, WithoutAFileThereAreNoStoredOptions) {
  EXPECT_FALSE(fs_exists(store.sandbox.file("preferences.cfg")));
  EXPECT_FALSE(prefs.load_image_export_options_json(ImageExportOptionsKind::Default));
  EXPECT_FALSE(prefs.load_image_export_options_json(ImageExportOptionsKind::Custom));
}

TEST_F(ExportOptions, EachSetIsSavedWithoutTouchingTheOtherMembers) {
  ASSERT_TRUE(registry.write_section("preferences", kGroups).ok());
  struct Row {
    ImageExportOptionsKind kind;
    const char* member;
    const char* other;
  };
  const Row rows[] = {{ImageExportOptionsKind::Custom, "custom-image-export-options", "default-image-export-options"},
                      {ImageExportOptionsKind::Default, "default-image-export-options", "custom-image-export-options"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.member);
    json before = kGroups;
    // The section starts with only the other kind stored. After the save both must be there, the
    // other one unchanged, next to the members of kGroups.
    before[r.other] = kPng;
    ASSERT_TRUE(registry.write_section("preferences", before).ok());
    ASSERT_TRUE(prefs.save_image_export_options_json(r.kind, kJpeg).ok());
    json expected = kGroups;
    expected[r.other] = kPng;
    expected[r.member] = kJpeg;
    EXPECT_EQ(file_section(), expected);
    EXPECT_EQ(prefs.load_image_export_options_json(r.kind), kJpeg);
    // Loading the opposite kind shows that the two do not share a member.
    EXPECT_EQ(prefs.load_image_export_options_json(r.kind == ImageExportOptionsKind::Default
                                                       ? ImageExportOptionsKind::Custom
                                                       : ImageExportOptionsKind::Default),
              kPng);
  }
}

TEST_F(ExportOptions, ASaveReplacesTheOldSet) {
  ASSERT_TRUE(prefs.save_image_export_options_json(ImageExportOptionsKind::Default, kJpeg).ok());
  ASSERT_TRUE(prefs.save_image_export_options_json(ImageExportOptionsKind::Default, kPng).ok());
  // After a merge, "image-quality" and "canvas-size-mode" from the first save would still be here.
  EXPECT_EQ(file_section(), json({{"default-image-export-options", kPng}}));
}

TEST_F(ExportOptions, AMemberThatIsNoObjectGivesNoOptions) {
  // The last value is an array that holds a valid set; it must not be unwrapped.
  const json values[] = {nullptr, 5, "jpeg", json::array({kJpeg})};
  for (const json& v : values) {
    ASSERT_TRUE(registry.write_section("preferences", {{"default-image-export-options", v}}).ok());
    EXPECT_FALSE(prefs.load_image_export_options_json(ImageExportOptionsKind::Default)) << v;
  }
}

TEST_F(ExportOptions, ASectionThatIsNoObjectIsReportedAndLeftAsItIs) {
  // A section such as [1, 2] cannot take a named member. The save then reports an internal error,
  // logs it, and leaves both the registry's copy and the file as they were, so no data is
  // replaced.
  const json sections[] = {json::array({1, 2}), 42, "text"};
  for (const json& section : sections) {
    SCOPED_TRACE(section.dump());
    ASSERT_TRUE(registry.write_section("preferences", section).ok());
    CrashLogRecorder crash_log;
    VNResult<void> r = prefs.save_image_export_options_json(ImageExportOptionsKind::Custom, kJpeg);
    EXPECT_NE(dynamic_cast<const VNError_InternalError*>(r.get_error().get()), nullptr);
    EXPECT_GE(crash_log.count(), 1u);
    EXPECT_EQ(registry.read_section("preferences"), section);
    EXPECT_EQ(file_section(), section);
    EXPECT_FALSE(prefs.load_image_export_options_json(ImageExportOptionsKind::Custom));
  }
}

TEST_F(ExportOptions, ANullSectionBecomesAnObject) {
  // Null counts as an empty section, unlike the arrays, numbers and texts that make a save fail.
  ASSERT_TRUE(registry.write_section("preferences", nullptr).ok());
  ASSERT_TRUE(prefs.save_image_export_options_json(ImageExportOptionsKind::Custom, kPng).ok());
  EXPECT_EQ(file_section(), json({{"custom-image-export-options", kPng}}));
}

TEST_F(ExportOptions, AKindOutsideTheTwoUsesTheMemberUndefined) {
  // The value 9 matches neither kind. Saving and loading have to agree on the member name for it,
  // so that the set can be read back.
  const auto other = static_cast<ImageExportOptionsKind>(9);
  ASSERT_TRUE(prefs.save_image_export_options_json(other, kPng).ok());
  EXPECT_EQ(file_section(), json({{"undefined", kPng}}));
  EXPECT_EQ(prefs.load_image_export_options_json(other), kPng);
}

TEST_F(ExportOptions, TheRegistrysWriteErrorIsTheResult) {
  registry.reset();  // not loaded: writes are refused
  VNResult<void> r = prefs.save_image_export_options_json(ImageExportOptionsKind::Default, kJpeg);
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(fs_exists(store.sandbox.file("preferences.cfg")));
}

TEST_F(ExportOptions, TypedSetsRoundTripAndFallBackToTheDefault) {
  ImageExportSpec custom;
  custom.mime_type = "image/png";
  custom.canvas_size_mode = 3;
  custom.custom_canvas_width = 640;
  custom.show_title = true;
  custom.text_overlay_expr = "{folder.title}";
  ASSERT_TRUE(prefs.save_image_export_options(ImageExportOptionsKind::Custom, custom).ok());
  EXPECT_EQ(file_section()["custom-image-export-options"], custom.to_prefs_json());
  EXPECT_EQ(prefs.load_image_export_options(ImageExportOptionsKind::Custom), custom);
  // Saving the custom set gives the default kind nothing to load, so it returns a freshly
  // constructed spec.
  EXPECT_EQ(prefs.load_image_export_options(ImageExportOptionsKind::Default), ImageExportSpec());

  // A stored set that does not read is not used in part: the defaults stand.
  const json unusable[] = {{{"image-format", "image/x-portable-pixmap"}, {"image-quality", 10}},
                           {{"image-quality", "high"}, {"show-title", true}},
                           {{"text-overlay-expr", 5}}};
  for (const json& form : unusable) {
    ASSERT_TRUE(prefs.save_image_export_options_json(ImageExportOptionsKind::Default, form).ok());
    EXPECT_EQ(prefs.load_image_export_options(ImageExportOptionsKind::Default), ImageExportSpec()) << form;
  }
}

TEST_F(ExportOptions, ExportRendersAskForSixteenSamples) {
  ImageExportSpec spec;
  AppPreferences_Qt::fill_export_render_options(spec);
  // The whole spec is compared, so the call may set the sample count and nothing else.
  ImageExportSpec expected;
  expected.msaa_samples = 16;
  EXPECT_EQ(spec, expected);
}

}  // namespace
