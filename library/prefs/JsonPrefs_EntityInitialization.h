#pragma once
// The preference group of the title and notes expressions of new images and folders, kept in the configuration section
// "preferences".

#include "library/prefs/UIPrefs_EntityInitialization.h"

class JsonPrefs_EntityInitialization : public UIPrefs_EntityInitialization {
 public:
  // Reads the group from the configuration section; nothing is kept there yet.
  void load() {}
  // Writes the group into the configuration section; nothing is kept there yet.
  void save() {}
};
