#pragma once
// The audio input devices that Qt Multimedia finds.

#include "library/prefs/AudioInputDevices.h"

class AudioInputDevices_Qt : public AudioInputDevices {
 public:
  std::vector<std::string> input_device_names() override;
  AudioDevice default_input_device() override;
};
