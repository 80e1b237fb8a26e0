#pragma once
// The preference group of what the editor snaps to, kept in the configuration section
// "preferences".

#include "library/prefs/UIPrefs_Snapping.h"

class JsonPrefs_Snapping : public UIPrefs_Snapping {
 public:
  // Reads the group from the configuration section; nothing is kept there yet.
  void load() {}
  // Writes the group into the configuration section; nothing is kept there yet.
  void save() {}
};
