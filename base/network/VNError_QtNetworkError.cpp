#include "base/network/VNError_QtNetworkError.h"

std::string VNError_QtNetworkError::get_message() const {
  if (!text_.isEmpty()) return text_.toStdString();
  return "network error code: " + std::to_string(code_);
}
