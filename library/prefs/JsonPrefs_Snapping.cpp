/*
 * Moves the snapping group between memory and "/editor/snapping" of the preferences section.
 * Loading walks down a copy of the section and offers each current value as its own fallback, so
 * problems are collected while the remaining members are still read. Saving builds the group anew
 * and hands it over as one value, so members of the stored object other than these six are
 * dropped.
 */
#include "library/prefs/JsonPrefs_Snapping.h"

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Drawing.h"
#include "base/json/JsonParser.h"
#include "library/prefs/PreferencesSection.h"

namespace {
const char* const kMode = "snap-to-hv-orientation-mode";
const char* const kMultiplier = "snapping-radius-multiplier";
const char* const kDistance = "raster-snap-distance";
}  // namespace

VNErrorPtr JsonPrefs_Snapping::load() {
  const nlohmann::json section = read_preferences_section();
  JsonParser parser(section, "[config]");
  JsonParserScopePtr editor = parser.enter_optional("editor");
  if (!editor) return parser.get_error();
  JsonParserScopePtr snapping = parser.enter_optional("snapping");
  if (!snapping) return parser.get_error();
  parser.read(snap_to_object_corners, "snap-to-object-corners", snap_to_object_corners);
  parser.read(snap_to_object_outline, "snap-to-object-outline", snap_to_object_outline);
  parser.read(snap_perpendicular_to_object_outline, "snap-perpendicular-to-object-outline",
              snap_perpendicular_to_object_outline);
  if (parser.has_member(kMode)) {
    const nlohmann::json& mode = parser.current_node()[kMode];
    // Stays false when no table entry has the stored name; the mode then keeps its value and the
    // name is recorded as an unknown enum, not as a wrong type.
    bool known = false;
    if (mode.is_string()) {
      for (const auto& [value, name] : enum_names::snap_to_hv_orientation_mode()) {
        if (name != mode.get_ref<const std::string&>()) continue;
        snap_to_hv_orientation_mode = static_cast<SnapToHVOrientationMode>(value);
        known = true;
      }
      if (!known) parser.add_error(JsonParser::kind_unknown_enum, kMode);
    } else {
      record_wrong_type(parser, kMode);
    }
  }
  if (parser.has_member(kMultiplier)) {
    const nlohmann::json& multiplier = parser.current_node()[kMultiplier];
    // A boolean is taken as a factor as well: true gives 1.0 and false 0.0.
    if (multiplier.is_boolean()) {
      snapping_radius_multiplier = multiplier.get<bool>() ? 1.0f : 0.0f;
    } else {
      parser.read(snapping_radius_multiplier, kMultiplier, snapping_radius_multiplier);
    }
  }
  // The local starts as the current text and then goes through the setter, so the distance is set
  // by set_raster_snap_distance even when the member is absent.
  std::string text = raster_snap_distance_text;
  parser.read(text, kDistance, raster_snap_distance_text);
  set_raster_snap_distance(text);
  return parser.get_error();
}

VNResult<void> JsonPrefs_Snapping::save() const {
  const nlohmann::json group = {
      {"snap-to-object-corners", snap_to_object_corners},
      {"snap-to-object-outline", snap_to_object_outline},
      {"snap-perpendicular-to-object-outline", snap_perpendicular_to_object_outline},
      {kMode, enum_to_string(enum_names::snap_to_hv_orientation_mode(), static_cast<int32_t>(snap_to_hv_orientation_mode))},
      {kMultiplier, static_cast<double>(snapping_radius_multiplier)},
      {kDistance, raster_snap_distance_text},
  };
  return store_preferences_values({{"/editor/snapping", group}});
}
