#include "base/core/VNError_InternalError.h"

std::string VNError_InternalError::get_message() const {
  return translate_with_arg("error:InternalError", detail_);
}

std::string VNError_InternalError::get_short_message() const {
  if (has_short_text("error:InternalError-short")) return translate_with_arg("error:InternalError-short", detail_);
  return get_message();
}
