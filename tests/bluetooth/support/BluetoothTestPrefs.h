#pragma once
// Preferences for the Bluetooth tests: the Bluetooth group to set, and a
// default format of one decimal in metres that no tool sends.

#include "library/support/TestAppPreferences.h"

class BluetoothTestPrefs : public TestAppPreferences {
 public:
  BluetoothTestPrefs();
  // Makes the tool at mac 00:11:22:33:44:55 of model the active device.
  void configure(BluetoothDeviceID model);
};
