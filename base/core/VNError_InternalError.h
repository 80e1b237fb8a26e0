#pragma once
// A failure inside the system that no user action caused; the detail is a
// plain English text chosen where the error is made.

#include <string>

#include "base/core/VNError.h"

class VNError_InternalError : public VNError {
 public:
  explicit VNError_InternalError(const std::string& detail) : detail_(detail) {}
  // "Internal error: {}." with the detail.
  std::string get_message() const override;
  // The "-short" text with the detail when the pool has one, else the message.
  std::string get_short_message() const override;
  // The detail text.
  const std::string& get_detail() const { return detail_; }

 private:
  std::string detail_;
};
