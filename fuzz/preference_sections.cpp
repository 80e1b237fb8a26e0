// Bytes -> JSON text of the configuration section "preferences" -> every
// preference group reads it (never throwing), writes itself back, and a
// second reading and writing must leave the section as the first writing
// left it. The settings live in a private temporary directory, in memory
// when /dev/shm exists, since every write is synchronised to disk.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/json/JsonParser.h"
#include "fuzz/support/DroppingUploader.h"
#include "fuzz/support/FuzzScratch.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/JsonPrefs_Bluetooth.h"
#include "library/prefs/JsonPrefs_Company.h"
#include "library/prefs/JsonPrefs_DrawingTools.h"
#include "library/prefs/JsonPrefs_EditorUI.h"
#include "library/prefs/JsonPrefs_EntityInitialization.h"
#include "library/prefs/JsonPrefs_ReferenceObjectSizes.h"
#include "library/prefs/JsonPrefs_Snapping.h"
#include "library/prefs/PreferencesSection.h"
#include "tests/support/SettingsDirectories.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void install_directories() {
  std::string dir = fuzz_scratch_template("vn-fuzz-prefs", true);
  if (!mkdtemp(&dir[0])) abort();
  // Installs itself; only the settings directory exists.
  static SettingsDirectories directories(dir);
  static std::string made;
  made = dir;
  atexit([] {
    const std::string command = "rm -rf '" + made + "'";
    if (std::system(command.c_str()) != 0) return;
  });
}

// Every group reads the section and writes itself back.
template <typename... Groups>
void read_and_write_all() {
  (
      [] {
        Groups group;
        (void)group.load();
        (void)group.save();
      }(),
      ...);
}

void round() {
  read_and_write_all<JsonPrefs_Bluetooth, JsonPrefs_Company, JsonPrefs_DrawingTools, JsonPrefs_EditorUI,
                     JsonPrefs_EntityInitialization, JsonPrefs_ReferenceObjectSizes, JsonPrefs_Snapping>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DroppingUploader uploader;
  static const bool installed = (install_directories(), true);
  (void)installed;
  set_crash_log_uploader(&uploader);

  VNResult<nlohmann::json> parsed =
      JsonParser::parse_json_text(std::string(reinterpret_cast<const char*>(data), size), false);
  if (!parsed.has_value()) return 0;
  ConfigFileRegistry& registry = ConfigFileRegistry::get_instance();
  if (registry.write_section(kPreferencesSectionName, parsed.value()).get_error()) return 0;
  round();
  const nlohmann::json first = read_preferences_section();
  round();
  check(read_preferences_section() == first);
  return 0;
}
