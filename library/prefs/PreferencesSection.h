#pragma once
// The preference groups' access to their parts of the configuration
// section "preferences": values addressed by JSON pointer paths, read
// without throwing and written with the rest of the section kept.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/core/VNResult.h"

class JsonParser;

// The name of the section.
constexpr const char* kPreferencesSectionName = "preferences";

// A copy of the "preferences" section from the registry.
nlohmann::json read_preferences_section();

// Stores each value at its pointer path ("/editor/snapping"), in order, in
// one update of the section: objects missing on the way are created, and a
// value on the way that is no object is replaced by one and reported to the
// crash log, as is an object value stored over one that is no object. Every other member stays. The registry's result, a failure
// reported to the crash log there; VNError_InternalError, with the section
// left as it is, when the section itself holds something other than an object.
VNResult<void> store_preferences_values(const std::vector<std::pair<std::string, nlohmann::json>>& values);

// Records in parser that member name of its current node has the wrong
// type, and reports it to the crash log.
void record_wrong_type(JsonParser& parser, const char* name);
