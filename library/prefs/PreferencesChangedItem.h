#pragma once
// What a preference-change notice is about.

#include <cstdint>

enum class PreferencesChangedItem : int32_t {
  Camera = 0,           // the camera preferences were applied and saved
  BluetoothDevice = 1,  // the active Bluetooth device became another one
};
