#include "desktop/support/StoredPreferences.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "base/files/StoredTextCodec.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/ExportPrefs.h"
#include "library/support/SettingsSandbox.h"

void load_stored_preferences(SettingsSandbox& sandbox, const nlohmann::json& section) {
  const nlohmann::json document{{"filetype", "Vindral-config-file"}, {"version", 1}, {"preferences", section}};
  const std::vector<uint8_t> bytes = StoredTextCodec::encode(document.dump(), 1).value();
  fs_write_text(sandbox.file("preferences.cfg"), std::string(bytes.begin(), bytes.end()));
  ConfigFileRegistry::get_instance().reset();
  EXPECT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
  ExportPrefs& group = AppPreferences_Qt::get_instance().export_prefs();
  group = ExportPrefs();
  group.load();
}

nlohmann::json stored_preferences_section(SettingsSandbox& sandbox) {
  if (stored_preferences_bytes(sandbox).empty()) return nullptr;
  const nlohmann::json document = nlohmann::json::parse(decoded_file_text(sandbox.file("preferences.cfg")));
  const auto it = document.find("preferences");
  return it == document.end() ? nlohmann::json() : *it;
}

std::string stored_preferences_bytes(SettingsSandbox& sandbox) {
  std::ifstream in(sandbox.file("preferences.cfg").to_string(), std::ios::binary);
  if (!in) return std::string();
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
