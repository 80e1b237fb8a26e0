#include "media/camera/VNError_CameraBackendMismatch.h"

std::string VNError_CameraBackendMismatch::get_message() const { return translate_with_arg("error:CameraBackendMismatch", camera_name_); }

std::string VNError_CameraBackendMismatch::get_short_message() const {
  if (has_short_text("error:CameraBackendMismatch-short")) return translate_with_arg("error:CameraBackendMismatch-short", camera_name_);
  return get_message();
}
