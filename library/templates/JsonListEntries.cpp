#include "library/templates/JsonListEntries.h"

#include <nlohmann/json.hpp>

std::vector<const nlohmann::json*> json_list_entries(const nlohmann::json& value) {
  std::vector<const nlohmann::json*> entries;
  if (value.is_null()) return entries;
  if (value.is_array() || value.is_object()) {
    for (const auto& entry : value) entries.push_back(&entry);
  } else {
    entries.push_back(&value);
  }
  return entries;
}
