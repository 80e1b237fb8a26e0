/*
 * Both texts are built anew on each call from a translation key and the stored library message.
 */
#include "media/image/VNError_LibJPEG_Error.h"

std::string VNError_LibJPEG_Error::get_message() const {
  return translate_with_arg("error:LibJPEG_Error", message_);
}

std::string VNError_LibJPEG_Error::get_short_message() const {
  if (has_short_text("error:LibJPEG_Error-short")) return translate_with_arg("error:LibJPEG_Error-short", message_);
  return get_message();
}
