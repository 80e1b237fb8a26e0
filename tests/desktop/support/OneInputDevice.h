#pragma once
// Audio inputs of a system with one input device, or with none.

#include <string>
#include <utility>
#include <vector>

#include "library/prefs/AudioInputDevices.h"

class OneInputDevice : public AudioInputDevices {
 public:
  // The null device for a system without input.
  explicit OneInputDevice(AudioDevice only) : device(std::move(only)) {}
  std::vector<std::string> input_device_names() override {
    return device.is_null() ? std::vector<std::string>() : std::vector<std::string>{device.get_name()};
  }
  AudioDevice default_input_device() override { return device; }

  AudioDevice device;
};
