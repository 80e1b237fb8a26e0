#include "library/prefs/PreferencesSection.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/json/JsonParser.h"
#include "library/prefs/ConfigFileRegistry.h"

namespace {

// The parts of a pointer path; "/editor/tools" gives "editor", "tools".
std::vector<std::string> path_parts(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 1;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The object that holds the last part of path, made on the way where needed.
nlohmann::json& holder_of(nlohmann::json& section, const std::vector<std::string>& parts) {
  nlohmann::json* node = &section;
  std::string where;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    where += "/" + parts[i];
    nlohmann::json& child = (*node)[parts[i]];
    if (!child.is_object()) {
      if (!child.is_null()) crash_log_message("warn JsonPrefs", "replaced a value that is no object at " + where);
      child = nlohmann::json::object();
    }
    node = &child;
  }
  return *node;
}

}  // namespace

nlohmann::json read_preferences_section() {
  return ConfigFileRegistry::get_instance().read_section(kPreferencesSectionName);
}

VNResult<void> store_preferences_values(const std::vector<std::pair<std::string, nlohmann::json>>& values) {
  return ConfigFileRegistry::get_instance().update_section(kPreferencesSectionName, [&](nlohmann::json& section) {
    // A section of another type is left as it is: the registry refuses a change that throws.
    if (section.is_null()) section = nlohmann::json::object();
    if (!section.is_object()) throw std::runtime_error("the preferences section is no object");
    for (const auto& [path, value] : values) {
      const std::vector<std::string> parts = path_parts(path);
      nlohmann::json& target = holder_of(section, parts)[parts.back()];
      // A group object over a value of another type (a damaged file) is worth knowing about.
      if (value.is_object() && !target.is_null() && !target.is_object())
        crash_log_message("warn JsonPrefs", "replaced a value that is no object at " + path);
      target = value;
    }
  });
}

void record_wrong_type(JsonParser& parser, const char* name) {
  crash_log_message("warn JsonPrefs", "wrong type: " + parser.node_path() + "/" + name);
  parser.add_error(JsonParser::kind_wrong_type, name);
}
