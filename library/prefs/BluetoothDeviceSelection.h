#pragma once
// The stored choice of a Bluetooth measuring tool, as the preference page
// builds it from the device the user picked.

#include <string>

#include "library/prefs/BluetoothDeviceID.h"

struct BluetoothDeviceSelection {
  std::string mac;   // the device's Bluetooth address in its own text form
  std::string uuid;  // a second identifier; the preference page leaves it empty
  std::string name;  // the name the device advertised
  BluetoothDeviceID model = BluetoothDeviceID::Unknown;  // the catalogue model
};
