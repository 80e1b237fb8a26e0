#pragma once
// A TLS failure of a request; the detail is the first TLS error's text.

#include <string>

#include "base/core/VNError.h"

class VNError_QtNetworkSslError : public VNError {
 public:
  explicit VNError_QtNetworkSslError(const std::string& detail) : detail_(detail) {}
  // "error:QtNetworkSslError" with the detail.
  std::string get_message() const override;
  // The "-short" text with the detail when the pool has one, else the message.
  std::string get_short_message() const override;
  // The first TLS error's text (UTF-8), or "empty list".
  const std::string& get_detail() const { return detail_; }

 private:
  std::string detail_;
};
