#include "base/network/VNError_QtNetworkSslError.h"

std::string VNError_QtNetworkSslError::get_message() const {
  return translate_with_arg("error:QtNetworkSslError", detail_);
}

std::string VNError_QtNetworkSslError::get_short_message() const {
  if (has_short_text("error:QtNetworkSslError-short")) return translate_with_arg("error:QtNetworkSslError-short", detail_);
  return get_message();
}
