/*
 * Turns the colour list into versioned JSON and back. Reading empties the entries before it checks
 * the version, so a rejected object still loses the old list, while max_entries keeps its value.
 */
#include "editcore/prefs/ColorHistory.h"

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/fileformat/CoreVersion.h"

nlohmann::json ColorHistory::to_json() const {
  nlohmann::json history = nlohmann::json::array();
  for (const ColorHistoryEntry& e : entries) history.push_back({{"age", e.age}, {"color", e.color.writeJson()}});
  return {{"version", 1}, {"max-entries", max_entries}, {"history", std::move(history)}};
}

void ColorHistory::from_json(JsonParser& parser) {
  entries.clear();
  int32_t version = 0;
  if (!parser.read(version, "version", true, std::optional<int32_t>()) || version != 1) return;
  parser.read_in_range(max_entries, "max-entries", true);
  JsonParserScopePtr history = parser.enter_array("history");
  if (!history) return;
  const int count = parser.current_index();
  for (int i = 0; i < count; ++i) {
    JsonParserScopePtr element = parser.enter_element(i);
    if (!element) continue;
    ColorHistoryEntry entry{ElementColor::from_index(0), -1};
    parser.read(entry.age, "age", true, std::optional<int32_t>());
    JsonParserScopePtr color = parser.enter("color");
    // Both scopes are locals of the loop body, so color and then element are destroyed before the
    // next element is entered, on this early exit too.
    if (!color) continue;
    entry.color.readJson(parser, current_file_format_version());
    entries.push_back(entry);
  }
}
