#pragma once
// The preference group of the defaults and presets of the drawing tools, kept in the configuration section
// "preferences".

#include "library/prefs/UIPrefs_DrawingTools.h"

class JsonPrefs_DrawingTools : public UIPrefs_DrawingTools {
 public:
  // Reads the group from the configuration section; nothing is kept there yet.
  void load() {}
  // Writes the group into the configuration section; nothing is kept there yet.
  void save() {}
};
