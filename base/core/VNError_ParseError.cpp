#include "base/core/VNError_ParseError.h"

namespace {
const std::string kMessageId = "error:ParseError";
}  // namespace

std::string VNError_ParseError::get_message() const { return translate_with_arg(kMessageId, detail_); }

std::string VNError_ParseError::get_short_message() const {
  if (has_short_text("error:ParseError-short")) return translate_with_arg("error:ParseError-short", detail_);
  return get_message();
}
