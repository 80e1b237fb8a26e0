#pragma once
// A settings directory with the registry loaded, and the decoded
// "preferences" section of "preferences.cfg" for checking what a
// preference group saved.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "library/prefs/ConfigFileRegistry.h"
#include "library/support/SettingsSandbox.h"

class GroupFixture : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(registry.load_all().ok()); }

  // Stores section as the "preferences" section.
  void put(const nlohmann::json& section) { ASSERT_TRUE(registry.write_section("preferences", section).ok()); }
  // The "preferences" section as the file holds it.
  nlohmann::json file_section() {
    return nlohmann::json::parse(decoded_file_text(sandbox.file("preferences.cfg")))["preferences"];
  }
  // The file's section without the value at pointer, to compare with what was there before.
  nlohmann::json file_section_without(const std::string& pointer) {
    nlohmann::json section = file_section();
    const nlohmann::json::json_pointer p(pointer);
    section[p.parent_pointer()].erase(p.back());
    return section;
  }

  SettingsSandbox sandbox;
  ConfigFileRegistry& registry = ConfigFileRegistry::get_instance();
};

// Members of other groups that every save must leave as they are.
inline nlohmann::json other_groups() {
  return nlohmann::json::parse(R"({
    "editor": {"ui": {"point_dragging_slowdown_factor": 0.5},
               "reference-object-sizes": {"version": 1, "object-sizes": []},
               "snapping": {"snap-to-object-corners": false},
               "future-member": [1, 2, 3]},
    "export": {"zip": {"pdf": false}},
    "default-image-export-options": {"image-format": "image/png"}})");
}
