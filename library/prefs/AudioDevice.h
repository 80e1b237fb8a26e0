#pragma once
// An audio input device of the system as the preferences know it: its name,
// or the null device when there is none.

#include <string>
#include <utility>

class AudioDevice {
 public:
  // The null device.
  AudioDevice() = default;
  // The device of this name.
  explicit AudioDevice(std::string name) : name_(std::move(name)), null_(false) {}

  // True for the null device.
  bool is_null() const { return null_; }
  // The device's name; "" for the null device.
  const std::string& get_name() const { return name_; }

  bool operator==(const AudioDevice& o) const { return null_ == o.null_ && name_ == o.name_; }
  bool operator!=(const AudioDevice& o) const { return !(*this == o); }

 private:
  std::string name_;
  bool null_ = true;
};
