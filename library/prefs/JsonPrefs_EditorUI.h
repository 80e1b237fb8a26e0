#pragma once
// The preference group of options of the editor's user interface, kept in the configuration section
// "preferences".

#include "library/prefs/UIPrefs_EditorUI.h"

class JsonPrefs_EditorUI : public UIPrefs_EditorUI {
 public:
  // Reads the group from the configuration section; nothing is kept there yet.
  void load() {}
  // Writes the group into the configuration section; nothing is kept there yet.
  void save() {}
};
