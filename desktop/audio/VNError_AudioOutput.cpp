#include "desktop/audio/VNError_AudioOutput.h"

std::string VNError_AudioOutput::get_message() const {
  if (!has_device_) return translate_text("error:AudioOutput:no-device");
  return translate_with_arg("error:AudioOutput:not-started", device_name_);
}
