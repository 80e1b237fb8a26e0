#include "media/audio/VNError_AudioDecoder_avcodec.h"

std::string VNError_AudioDecoder_avcodec::get_message() const {
  return translate_with_arg("error:AudioDecoder_avcodec", detail_);
}

std::string VNError_AudioDecoder_avcodec::get_short_message() const {
  if (has_short_text("error:AudioDecoder_avcodec-short"))
    return translate_with_arg("error:AudioDecoder_avcodec-short", detail_);
  return get_message();
}
