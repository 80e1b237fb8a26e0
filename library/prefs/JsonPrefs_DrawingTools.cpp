/*
 * Moves the default colour, release delay, reference option, preset texts and recent colours
 * between memory and several places below "/editor". Absent or mistyped members mostly keep their
 * current value. The exception is the reference option, which returns to true when it is absent,
 * even if the whole "editor" group is.
 */
#include "library/prefs/JsonPrefs_DrawingTools.h"

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/fileformat/CoreVersion.h"
#include "library/prefs/PreferencesSection.h"

namespace {

const char* const kDefaultColor = "default-color";
const char* const kReleaseDelay = "release_delay_secs";
const char* const kShowImplicitRef = "show-in-exported-image";
const char* const kPresetTexts = "preset_texts";
const char* const kRecentColors = "recently-used-colors";

// Reads the release delay: any number, or a boolean as 1 or 0.
void read_release_delay(JsonParser& parser, float& delay) {
  if (!parser.has_member(kReleaseDelay)) return;
  const nlohmann::json& value = parser.current_node()[kReleaseDelay];
  if (value.is_boolean()) {
    delay = value.get<bool>() ? 1.0f : 0.0f;
  } else {
    // The current delay is also passed as the default, so a value that cannot be read leaves it as
    // it was.
    parser.read(delay, kReleaseDelay, delay);
  }
}

// Reads the preset texts: an array of texts; null or an empty object empty the list.
void read_preset_texts(JsonParser& parser, std::vector<std::string>& texts) {
  if (!parser.has_member(kPresetTexts)) return;
  const nlohmann::json& value = parser.current_node()[kPresetTexts];
  if (value.is_null() || (value.is_object() && value.empty())) {
    texts.clear();
    return;
  }
  if (!value.is_array()) {
    record_wrong_type(parser, kPresetTexts);
    return;
  }
  JsonParserScopePtr array = parser.enter_array(kPresetTexts);
  // Cleared only after the type checks, so a value of the wrong type leaves the earlier texts in
  // place.
  texts.clear();
  for (const nlohmann::json& element : value) {
    std::string text;
    // The extra is_string() test keeps out an element that is no text even if read_raw() accepts
    // it: ["a", 5, "b"] gives "a" and "b".
    if (parser.read_raw(element, kPresetTexts, text) && element.is_string()) texts.push_back(text);
  }
}

}  // namespace

VNErrorPtr JsonPrefs_DrawingTools::load() {
  const nlohmann::json section = read_preferences_section();
  JsonParser parser(section, "[config]");
  bool implicit_ref_read = false;
  if (JsonParserScopePtr editor = parser.enter_optional("editor")) {
    if (parser.has_member(kDefaultColor)) {
      const nlohmann::json& value = parser.current_node()[kDefaultColor];
      // Read as any other type, the colour would silently turn white.
      if (value.is_object()) {
        // The colour gets a parser of its own that starts at its value. What that parser records
        // is not part of the error load() returns; the same holds for the recent colours below.
        JsonParser color(value, "defaultColor");
        default_color.readJson(color, current_file_format_version());
      } else {
        record_wrong_type(parser, kDefaultColor);
      }
    }
    if (JsonParserScopePtr tools = parser.enter_optional("tools")) {
      if (JsonParserScopePtr freehand = parser.enter_optional("freehand"))
        read_release_delay(parser, freehand_release_delay_secs);
      if (JsonParserScopePtr implicitref = parser.enter_optional("implicitref")) {
        if (parser.has_member(kShowImplicitRef)) {
          // Set by the member's presence, not by a successful read: a mistyped value keeps the
          // current option, and only absence leads to the reset to true further down.
          implicit_ref_read = true;
          parser.read(show_implicit_reference_in_exported_image, kShowImplicitRef,
                      show_implicit_reference_in_exported_image);
        }
      }
    }
    read_preset_texts(parser, preset_texts);
    if (parser.has_member(kRecentColors)) {
      const nlohmann::json& value = parser.current_node()[kRecentColors];
      if (value.is_object()) {
        JsonParser colors(value, "root");
        recently_used_colors.from_json(colors);
      } else {
        record_wrong_type(parser, kRecentColors);
      }
    }
  }
  if (!implicit_ref_read) show_implicit_reference_in_exported_image = true;
  // Runs on every load, with or without stored values; the prefix texts are neither read here nor
  // written by save().
  reset_prefix_texts();
  return parser.get_error();
}

VNResult<void> JsonPrefs_DrawingTools::save() const {
  // The five paths are stored separately because "/editor" is shared: JsonPrefs_EditorUI keeps its
  // factor in "/editor/ui", which writing "/editor" as a whole would drop. The paths spell out the
  // member names again, so a changed constant above needs the same change here.
  return store_preferences_values({
      {"/editor/default-color", default_color.writeJson()},
      {"/editor/tools/freehand/release_delay_secs", static_cast<double>(freehand_release_delay_secs)},
      {"/editor/tools/implicitref/show-in-exported-image", show_implicit_reference_in_exported_image},
      {"/editor/preset_texts", preset_texts},
      {"/editor/recently-used-colors", recently_used_colors.to_json()},
  });
}
