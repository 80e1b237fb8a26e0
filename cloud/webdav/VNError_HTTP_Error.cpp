/*
 * Chooses between a translated text and the bare number; 402, for one, gets the number.
 */
#include "cloud/webdav/VNError_HTTP_Error.h"

std::string VNError_HTTP_Error::get_message() const {
  const bool translated = code_ == 400 || code_ == 401 || (code_ >= 403 && code_ <= 410) || (code_ >= 500 && code_ <= 504);
  if (translated) return translate_text("error:HTTP-error-" + std::to_string(code_));
  return "HTTP error: " + std::to_string(code_);
}
