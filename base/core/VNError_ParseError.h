#pragma once
// Stored data that could be read but not understood; the detail says what
// was wrong, in plain English.

#include <string>

#include "base/core/VNError.h"

class VNError_ParseError : public VNError {
 public:
  explicit VNError_ParseError(const std::string& detail) : detail_(detail) {}
  // The text of "error:ParseError" with the detail.
  std::string get_message() const override;
  // The "-short" text with the detail when the pool has one, else the message.
  std::string get_short_message() const override;
  // The detail text.
  const std::string& get_detail() const { return detail_; }

 private:
  std::string detail_;
};
