/*
 * Moves the slowdown factor for dragging points between memory and "/editor/ui". The factor
 * changes only when both enclosing groups exist and hold a readable value.
 */
#include "library/prefs/JsonPrefs_EditorUI.h"

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "library/prefs/PreferencesSection.h"

namespace {
const char* const kFactor = "point_dragging_slowdown_factor";
}  // namespace

VNErrorPtr JsonPrefs_EditorUI::load() {
  const nlohmann::json section = read_preferences_section();
  JsonParser parser(section, "[config]");
  JsonParserScopePtr editor = parser.enter_optional("editor");
  if (!editor) return parser.get_error();
  JsonParserScopePtr ui = parser.enter_optional("ui");
  if (!ui) return parser.get_error();
  // Passing the current factor as the default keeps it when the member is absent.
  parser.read(point_dragging_slowdown_factor, kFactor, point_dragging_slowdown_factor);
  return parser.get_error();
}

VNResult<void> JsonPrefs_EditorUI::save() const {
  return store_preferences_values({{"/editor/ui", {{kFactor, static_cast<double>(point_dragging_slowdown_factor)}}}});
}
