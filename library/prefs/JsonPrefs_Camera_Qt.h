#pragma once
// The preference group of the selected camera and its calibrations, kept in the configuration section
// "preferences".

#include "library/prefs/UIPrefs_Camera_Qt.h"

class JsonPrefs_Camera_Qt : public UIPrefs_Camera_Qt {
 public:
  // Reads the group from the configuration section; nothing is kept there yet.
  void load() {}
  // Writes the group into the configuration section; nothing is kept there yet.
  void save() {}
};
