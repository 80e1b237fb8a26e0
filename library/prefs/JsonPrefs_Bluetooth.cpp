/*
 * Moves the Bluetooth options and the active device between memory and the "bluetooth" group. The
 * device is stored as a nested object whose presence carries active_device_is_set: save() leaves
 * it out when no device is set, and load() turns the flag off when it is not there.
 */
#include "library/prefs/JsonPrefs_Bluetooth.h"

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Devices.h"
#include "base/json/JsonParser.h"
#include "library/prefs/PreferencesSection.h"

namespace {
const char* const kUseFormat = "use-dimension-format-from-device";
const char* const kTriggerTwice = "trigger-twice";
const char* const kFeedback = "acoustic-feedback-mode";
const char* const kDevice = "active-device";
}  // namespace

VNErrorPtr JsonPrefs_Bluetooth::load() {
  const nlohmann::json section = read_preferences_section();
  JsonParser parser(section, "[config]");
  JsonParserScopePtr group = parser.enter_optional("bluetooth");
  if (!group) return parser.get_error();
  parser.read_bool(use_dimension_format_from_device, kUseFormat);
  parser.read_bool(trigger_twice, kTriggerTwice);
  parser.read_enum(acoustic_feedback_mode, kFeedback, false, std::optional(AcousticFeedbackMode::Off),
                   enum_names::acoustic_feedback_mode());
  JsonParserScopePtr device = parser.enter_optional(kDevice);
  if (!device) {
    // Only the flag is cleared; active_device keeps its earlier contents, so readers must check
    // the flag before using it.
    active_device_is_set = false;
    return parser.get_error();
  }
  // The device is read into a fresh record and assigned as a whole, so a member missing from the
  // file cannot keep the previous device's value, such as an old name beside a new address.
  BluetoothDeviceSelection selection;
  parser.read_string(selection.mac, "mac", "");
  parser.read_string(selection.uuid, "uuid", "");
  parser.read_string(selection.name, "name", "");
  // A model of another type is recorded and reads as unknown too.
  parser.read_enum(selection.model, "model", false, std::optional(BluetoothDeviceID::Unknown),
                   enum_names::bluetooth_device_id());
  active_device = selection;
  active_device_is_set = true;
  return parser.get_error();
}

VNResult<void> JsonPrefs_Bluetooth::save() const {
  nlohmann::json group = {
      {kUseFormat, use_dimension_format_from_device},
      {kTriggerTwice, trigger_twice},
      {kFeedback, enum_to_string(enum_names::acoustic_feedback_mode(), static_cast<int32_t>(acoustic_feedback_mode))},
  };
  if (active_device_is_set) {
    // Enumerations are written as texts from the same tables that load() reads them with, so both
    // directions must use the same table.
    group[kDevice] = {
        {"mac", active_device.mac},
        {"uuid", active_device.uuid},
        {"name", active_device.name},
        {"model", enum_to_string(enum_names::bluetooth_device_id(), static_cast<int32_t>(active_device.model))},
    };
  }
  return store_preferences_values({{"/bluetooth", group}});
}
