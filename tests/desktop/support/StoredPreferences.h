#pragma once
// The "preferences" section of "preferences.cfg" for a test: written in the
// settings sandbox and reloaded into the configuration and the export
// preferences, and read back from the file without the program's storage code.

#include <string>

#include <nlohmann/json.hpp>

class SettingsSandbox;

// Writes section as the "preferences" section of "preferences.cfg", reloads
// the configuration and reads the export preferences afresh.
void load_stored_preferences(SettingsSandbox& sandbox, const nlohmann::json& section);
// The "preferences" section of "preferences.cfg", decoded and parsed here;
// null when the file or the section is missing.
nlohmann::json stored_preferences_section(SettingsSandbox& sandbox);
// The raw bytes of "preferences.cfg"; "" when it is missing.
std::string stored_preferences_bytes(SettingsSandbox& sandbox);
