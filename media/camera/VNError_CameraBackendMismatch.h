#pragma once
// A camera's settings name a system camera of another platform; holds the camera's name.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_CameraBackendMismatch : public VNError {
 public:
  explicit VNError_CameraBackendMismatch(std::string camera_name) : camera_name_(std::move(camera_name)) {}
  // The message with the camera's name, in the current language.
  std::string get_message() const override;
  // The "-short" text when the pool has one, else get_message().
  std::string get_short_message() const override;
  // The name of the camera as its settings give it.
  const std::string& get_camera_name() const { return camera_name_; }

 private:
  std::string camera_name_;
};
