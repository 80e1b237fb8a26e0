/*
 * The new device is stored before the notice goes out, so code that reads the group in response
 * finds the new values.
 */
#include "library/prefs/CorePrefs_Bluetooth.h"

#include "library/prefs/PreferencesChangeDispatch.h"

bool CorePrefs_Bluetooth::set_active_device(const BluetoothDeviceSelection& selection) {
  if (active_device_is_set && active_device.mac == selection.mac && active_device.uuid == selection.uuid &&
      active_device.model == selection.model)
    return false;
  active_device_is_set = true;
  active_device = selection;
  notify_preferences_changed(PreferencesChangedItem::BluetoothDevice);
  return true;
}
