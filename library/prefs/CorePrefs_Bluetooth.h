#pragma once
// The preference group of the active Bluetooth device and how its values
// are taken. Used on the GUI thread only.

#include "library/prefs/AcousticFeedbackMode.h"
#include "library/prefs/BluetoothDeviceSelection.h"

class CorePrefs_Bluetooth {
 public:
  virtual ~CorePrefs_Bluetooth() = default;

  // Makes selection the active device and announces
  // PreferencesChangedItem::BluetoothDevice, unless a device is set whose
  // MAC address, UUID and model equal the selection's: then nothing changes,
  // not even the name. True when it stored and announced.
  bool set_active_device(const BluetoothDeviceSelection& selection);

  // Read and written directly by the preference page and the devices manager.
  bool use_dimension_format_from_device = true;  // values keep the device's format
  bool trigger_twice = false;                     // kept, but nothing acts on it
  AcousticFeedbackMode acoustic_feedback_mode = AcousticFeedbackMode::Off;
  BluetoothDeviceSelection active_device;  // meaningful while active_device_is_set
  bool active_device_is_set = false;       // cleared directly, without a notice
};
