#pragma once
// The system's audio output cannot play: there is no output device, or the
// one there is does not start.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_AudioOutput : public VNError {
 public:
  // The system has no audio output device.
  VNError_AudioOutput() = default;
  // The output device of that name (UTF-8) did not start.
  explicit VNError_AudioOutput(std::string device_name) : has_device_(true), device_name_(std::move(device_name)) {}
  // "error:AudioOutput:no-device" without a device, else
  // "error:AudioOutput:not-started" with the device's name in its "{}".
  std::string get_message() const override;
  // Whether there was a device that did not start.
  bool has_device() const { return has_device_; }
  // The device's name; empty without a device.
  const std::string& get_device_name() const { return device_name_; }

 private:
  bool has_device_ = false;
  std::string device_name_;
};
