#pragma once
// Program preferences for one test: a private HOME whose empty settings
// store Qt's settings use, and fresh AppPreferences_Qt over it installed
// (again by install) until the object goes.

#include <memory>

#include "library/prefs/AppPreferences_Qt.h"
#include "library/support/SettingsSandbox.h"

class AudioInputDevices;

class SandboxPreferences {
 public:
  SandboxPreferences();
  ~SandboxPreferences();
  SandboxPreferences(const SandboxPreferences&) = delete;
  SandboxPreferences& operator=(const SandboxPreferences&) = delete;

  // Installs fresh preferences finding the audio inputs through devices (Qt Multimedia's when null).
  AppPreferences_Qt& install(std::shared_ptr<AudioInputDevices> devices = nullptr);
  // The installed preferences.
  AppPreferences_Qt& prefs() { return *prefs_; }

 private:
  SettingsSandbox sandbox_;
  std::shared_ptr<AppPreferences_Qt> prefs_;
};
