#pragma once
// The system's audio input devices, as the preferences look them up.

#include <string>
#include <vector>

#include "library/prefs/AudioDevice.h"

class AudioInputDevices {
 public:
  virtual ~AudioInputDevices() = default;
  // The input devices' names in the system's order.
  virtual std::vector<std::string> input_device_names() = 0;
  // The system's default input device; the null device when there is none.
  virtual AudioDevice default_input_device() = 0;
};
