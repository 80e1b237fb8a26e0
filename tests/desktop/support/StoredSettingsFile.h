#pragma once
// A settings file read back with Python's json module (read_preferences.py
// beside this file), never through the code under test.
#include <nlohmann/json.hpp>

#include "base/core/Path.h"

// The whole document of the file; null when it is missing or cannot be read.
nlohmann::json read_stored_settings_file(const Path& file);
