#pragma once
// The JSON members the table layouts of all kinds read and write alike.

#include <string>

#include <nlohmann/json.hpp>

#include "base/core/VNResult.h"

// out = the string member key of json, "" when it is missing; a member of
// another type is a VNError_TableSpec_ParseError naming it.
VNResult<void> read_table_spec_string(const nlohmann::json& json, const char* key, std::string& out);
