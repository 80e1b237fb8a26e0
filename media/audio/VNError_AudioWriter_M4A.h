#pragma once
// An audio note that could not be encoded or stored; carries the reason.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_AudioWriter_M4A : public VNError {
 public:
  explicit VNError_AudioWriter_M4A(std::string detail) : detail_(std::move(detail)) {}
  // "error:AudioWriter_M4A" with the detail in its "{}".
  std::string get_message() const override;
  // "error:AudioWriter_M4A-short" when translated, else the message.
  std::string get_short_message() const override;
  // The reason as given, untranslated.
  const std::string& detail() const { return detail_; }

 private:
  std::string detail_;
};
