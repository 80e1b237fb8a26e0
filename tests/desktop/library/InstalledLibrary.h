#pragma once
// The program's one installed ImageLibrary_Qt (made and installed on first
// use, so that the path locks keep following it), and preferences on the
// system settings store of a private HOME.

#include <memory>

#include "library/prefs/AppPreferences_Qt.h"

class ImageLibrary_Qt;

ImageLibrary_Qt& installed_library();

// AppPreferences_Qt that counts its saves; installed while it lives.
class CountingPreferences : public AppPreferences_Qt {
 public:
  CountingPreferences();
  ~CountingPreferences() override;
  void save() override;
  int saves = 0;
};

// Makes, loads and installs counting preferences; uninstalls them when the pointer goes.
std::shared_ptr<CountingPreferences> install_counting_preferences();
