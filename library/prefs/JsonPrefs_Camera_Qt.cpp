/*
 * Moves the selected camera and the list of calibrations between memory and the "camera" group.
 * The camera reads and writes its own JSON, while each calibration is handled here member by
 * member. load() treats the two differently: the selection changes only when a camera could be
 * made, but the list is rebuilt from the file.
 */
#include "library/prefs/JsonPrefs_Camera_Qt.h"

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/json/JsonParser.h"
#include "library/prefs/PreferencesSection.h"
#include "media/camera/CameraSpec.h"

namespace {

const char* const kSelected = "selected-camera";
const char* const kCalibrations = "calibrations";
const char* const kElement = "calibration-element";
const char* const kDpi = "implicit-dpi";

// The calibration of the object parser stands on; missing members stay empty or 0.
CameraCalibration read_calibration(JsonParser& parser) {
  CameraCalibration calibration;
  parser.read_required_string(calibration.camera_id, "id");
  parser.read_int(calibration.width, "width", true);
  parser.read_int(calibration.height, "height", true);
  uint64_t timestamp = 0;
  if (parser.read_uint64(timestamp, "timestamp", true)) calibration.timestamp = static_cast<int64_t>(timestamp);
  // The resolution is read into a local first, so the optional is set only by a successful read
  // and this starting 0 is never taken for a stored resolution.
  float dpi = 0;
  // A null resolution is none, as an absent one.
  if (parser.has_member(kDpi) && !parser.current_node()[kDpi].is_null() && parser.read_float_field(dpi, kDpi))
    calibration.implicit_dpi = dpi;
  // The element is copied as raw JSON and not interpreted here; save() writes it back unchanged.
  // The copy does not depend on the section, which ends with load().
  if (parser.has_member(kElement))
    calibration.calibration_element = std::make_shared<const nlohmann::json>(parser.current_node()[kElement]);
  return calibration;
}

}  // namespace

VNErrorPtr JsonPrefs_Camera_Qt::load() {
  const nlohmann::json section = read_preferences_section();
  JsonParser parser(section, "[config]");
  JsonParserScopePtr group = parser.enter_optional("camera");
  if (!group) return parser.get_error();
  if (JsonParserScopePtr selected = parser.enter_optional(kSelected)) {
    VNResult<std::shared_ptr<CameraSpec>> camera = CameraSpec::create_from_json(parser, false);
    // A camera that cannot be made leaves the earlier one; its error is not shown.
    if (camera.ok()) selected_camera = camera.value();
  }
  // Cleared only after the group was found: without "camera" the list stays, but a group without
  // "calibrations" empties it. That matches save(), which writes no such member for an empty list.
  calibrations.clear();
  if (JsonParserScopePtr list = parser.enter_array_optional(kCalibrations)) {
    // The element scope ends with each pass, also on continue, so the loop condition is evaluated
    // with the parser back at the array.
    for (int i = 0; i < parser.current_index(); ++i) {
      JsonParserScopePtr element = parser.enter_element(i);
      if (!parser.current_node().is_object()) {
        crash_log_message("warn JsonPrefs_Camera_Qt", "a calibration is no object: " + parser.node_path());
        parser.add_error(JsonParser::kind_wrong_type);
        continue;
      }
      calibrations.push_back(read_calibration(parser));
    }
  }
  return parser.get_error();
}

VNResult<void> JsonPrefs_Camera_Qt::save() const {
  nlohmann::json group = nlohmann::json::object();
  // Without a selection the member is left out, and a later load() then leaves the selection it
  // finds in memory.
  if (selected_camera) group[kSelected] = selected_camera->writeJson(false);
  nlohmann::json list = nlohmann::json::array();
  for (const CameraCalibration& calibration : calibrations) {
    nlohmann::json object = {
        {"id", calibration.camera_id},
        {"width", calibration.width},
        {"height", calibration.height},
        {"timestamp", calibration.timestamp},
    };
    if (calibration.calibration_element) object[kElement] = *calibration.calibration_element;
    if (calibration.implicit_dpi) object[kDpi] = static_cast<double>(*calibration.implicit_dpi);
    list.push_back(std::move(object));
  }
  if (!list.empty()) group[kCalibrations] = std::move(list);
  return store_preferences_values({{"/camera", group}});
}
