#pragma once
// The preference group of the standard sizes of reference objects, kept in the configuration section
// "preferences".

#include "library/prefs/UIPrefs_ReferenceObjectSizes.h"

class JsonPrefs_ReferenceObjectSizes : public UIPrefs_ReferenceObjectSizes {
 public:
  // Reads the group from the configuration section; nothing is kept there yet.
  void load() {}
  // Writes the group into the configuration section; nothing is kept there yet.
  void save() {}
};
