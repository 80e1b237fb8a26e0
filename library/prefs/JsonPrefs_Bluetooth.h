#pragma once
// The preference group of the active Bluetooth device, kept in the configuration section
// "preferences".

#include "library/prefs/UIPrefs_Bluetooth.h"

class JsonPrefs_Bluetooth : public UIPrefs_Bluetooth {
 public:
  // Reads the group from the configuration section; nothing is kept there yet.
  void load() {}
  // Writes the group into the configuration section; nothing is kept there yet.
  void save() {}
};
