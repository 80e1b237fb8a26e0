#pragma once
// Object members of a background that are present but null read as absent,
// with a crash-log note naming the member (as the field readers do for null
// values), instead of counting as a wrong type.

#include <string>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/json/JsonParser.h"

// True (and noted) when the current object has member name with a null value.
inline bool background_member_is_null(JsonParser& parser, const char* name) {
  if (!parser.has_member(name) || !parser.current_node().at(name).is_null()) return false;
  crash_log_message(std::string("null value read for tag: ") + name, parser.report_context());
  return true;
}
