#include "desktop/audio/VNError_AudioPlayback.h"

std::string VNError_AudioPlayback::get_message() const {
  return translate_with_arg("error:AudioPlayback", reason_);
}
