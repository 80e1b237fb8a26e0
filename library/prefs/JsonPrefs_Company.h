#pragma once
// The preference group of the company's users and their access rights, kept in the configuration section
// "preferences".

#include "library/prefs/UIPrefs_Company.h"

class JsonPrefs_Company : public UIPrefs_Company {
 public:
  // Reads the group from the configuration section; nothing is kept there yet.
  void load() {}
  // Writes the group into the configuration section; nothing is kept there yet.
  void save() {}
};
