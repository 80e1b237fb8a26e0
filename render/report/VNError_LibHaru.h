#pragma once
// libharu refused a step of a PDF report.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_LibHaru : public VNError {
 public:
  // detail: libharu's error code text, or what could not be made.
  explicit VNError_LibHaru(std::string detail) : detail_(std::move(detail)) {}

  // The text of "error:LibHaru" with the detail.
  std::string get_message() const override;
  // The "-short" text with the detail when the catalogue has one, else the message.
  std::string get_short_message() const override;
  // The detail text.
  const std::string& get_detail() const { return detail_; }

 private:
  std::string detail_;
};
