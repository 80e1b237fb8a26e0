#include "media/camera/VNError_QtCamera_NotFound.h"

std::string VNError_QtCamera_NotFound::get_message() const { return translate_with_arg("error:QtCamera_NotFound", camera_name_); }

std::string VNError_QtCamera_NotFound::get_short_message() const {
  if (has_short_text("error:QtCamera_NotFound-short")) return translate_with_arg("error:QtCamera_NotFound-short", camera_name_);
  return get_message();
}
