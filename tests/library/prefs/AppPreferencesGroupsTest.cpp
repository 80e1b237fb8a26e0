#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SettingsStore.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/ConfigFileRegistry.h"

namespace {

using nlohmann::json;

// Start-up's load reads every group from the section, whatever it holds.
TEST(AppPreferencesGroups, LoadReadsTheGroupsFromTheSection) {
  SettingsStore store;
  ConfigFileRegistry& registry = ConfigFileRegistry::get_instance();
  ASSERT_TRUE(registry.load_all().ok());
  ASSERT_TRUE(registry
                  .write_section("preferences", json::parse(R"({"editor": {
      "snapping": {"snap-to-object-corners": false, "raster-snap-distance": "2cm"},
      "ui": {"point_dragging_slowdown_factor": 0.5},
      "preset_texts": ["crack"],
      "reference-object-sizes": {"version": 1, "object-sizes": [{"id": 4}]}}})"))
                  .ok());
  AppPreferences_Qt prefs(std::make_shared<FakeAudioInputDevices>());
  prefs.load();
  EXPECT_FALSE(prefs.snapping_prefs().snap_to_object_corners);
  EXPECT_DOUBLE_EQ(prefs.snapping_prefs().raster_snap_step.value, 20);
  EXPECT_EQ(prefs.editor_ui_prefs().point_dragging_slowdown_factor, 0.5f);
  EXPECT_EQ(prefs.drawing_tools_prefs().preset_texts, std::vector<std::string>{"crack"});
  ASSERT_EQ(prefs.reference_object_sizes_prefs().items.size(), 1u);
  EXPECT_EQ(prefs.reference_object_sizes_prefs().items[0].id, 4);
}

// The groups of this issue's kind take their places in the load as well.
TEST(AppPreferencesGroups, LoadReadsTheCompanyDeviceAndInitialTextGroups) {
  SettingsStore store;
  ConfigFileRegistry& registry = ConfigFileRegistry::get_instance();
  ASSERT_TRUE(registry.load_all().ok());
  ASSERT_TRUE(registry
                  .write_section("preferences", json::parse(R"({
      "company": {"active-user": "anna", "users": [{"id": "anna", "full-name": "Anna"}]},
      "bluetooth": {"trigger-twice": true, "active-device": {"mac": "aa", "model": "bosch-glm50c"}},
      "camera": {"calibrations": [{"id": "cam", "width": 640, "height": 480, "timestamp": 3}]},
      "entity-initialization": {"new-folder-title-expr": "folder {now}"}})"))
                  .ok());
  AppPreferences_Qt prefs(std::make_shared<FakeAudioInputDevices>());
  prefs.load();
  EXPECT_EQ(prefs.company_prefs().get_active_user(), "anna");
  EXPECT_EQ(prefs.get_company_active_user(), "anna");
  EXPECT_EQ(prefs.company_prefs().get_users().size(), 4u);
  EXPECT_TRUE(prefs.bluetooth_prefs().trigger_twice);
  EXPECT_TRUE(prefs.bluetooth_prefs().active_device_is_set);
  EXPECT_EQ(prefs.camera_prefs().calibrations.size(), 1u);
  EXPECT_EQ(prefs.entity_initialization_prefs().get_folder_title_expr(true), "folder {now}");
}

TEST(AppPreferencesGroups, ADamagedSectionLeavesTheDefaults) {
  const json sections[] = {json::array({1}), json("text"), json::parse(R"({"editor": [1, 2]})"),
                           json::parse(R"({"editor": {"snapping": 1, "ui": "x", "preset_texts": 5,
                                           "reference-object-sizes": [], "default-color": null,
                                           "recently-used-colors": {"version": 1, "history": 3}}})")};
  for (const json& section : sections) {
    SettingsStore store;
    ConfigFileRegistry& registry = ConfigFileRegistry::get_instance();
    ASSERT_TRUE(registry.load_all().ok());
    ASSERT_TRUE(registry.write_section("preferences", section).ok());
    AppPreferences_Qt prefs(std::make_shared<FakeAudioInputDevices>());
    prefs.load();
    EXPECT_TRUE(prefs.snapping_prefs().snap_to_object_corners) << section;
    EXPECT_EQ(prefs.editor_ui_prefs().point_dragging_slowdown_factor, 0.2f) << section;
    EXPECT_TRUE(prefs.drawing_tools_prefs().preset_texts.empty()) << section;
    EXPECT_EQ(prefs.reference_object_sizes_prefs().items.size(), 6u) << section;
  }
}

}  // namespace
