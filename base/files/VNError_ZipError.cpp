#include "base/files/VNError_ZipError.h"

std::string VNError_ZipError::get_message() const { return translate_with_arg("error:ZipError", library_message_); }

std::string VNError_ZipError::get_short_message() const {
  // Without a short text the identifier itself would show.
  if (has_short_text("error:ZipError-short")) return translate_with_arg("error:ZipError-short", library_message_);
  return get_message();
}
