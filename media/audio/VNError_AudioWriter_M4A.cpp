#include "media/audio/VNError_AudioWriter_M4A.h"

std::string VNError_AudioWriter_M4A::get_message() const {
  return translate_with_arg("error:AudioWriter_M4A", detail_);
}

std::string VNError_AudioWriter_M4A::get_short_message() const {
  if (has_short_text("error:AudioWriter_M4A-short"))
    return translate_with_arg("error:AudioWriter_M4A-short", detail_);
  return get_message();
}
