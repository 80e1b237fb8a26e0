#pragma once
// The system settings store of one test: the settings sandbox's private HOME
// with Qt's native user-scope settings pointed below it, the file's INI text
// read back as groups of keys, and a fake list of audio inputs.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "library/prefs/AudioInputDevices.h"
#include "library/support/SettingsSandbox.h"

class SettingsStore {
 public:
  SettingsStore();
  ~SettingsStore();

  // The INI file the store keeps its values in.
  Path file() const;
  // The INI file's text; empty when there is none yet.
  std::string text() const;
  // group -> key -> value text, as the INI file holds them.
  std::map<std::string, std::map<std::string, std::string>> groups() const;
  // Puts a value into the store as text (as another program would leave it).
  void put(const std::string& group, const std::string& key, const std::string& value);

  SettingsSandbox sandbox;
};

// Audio inputs of a test.
class FakeAudioInputDevices : public AudioInputDevices {
 public:
  std::vector<std::string> input_device_names() override { return names; }
  AudioDevice default_input_device() override { return default_device; }

  std::vector<std::string> names;
  AudioDevice default_device;
};
