#pragma once
// An export was asked for whose code is not part of this build; holds which one.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_Export_NotAvailable : public VNError {
 public:
  explicit VNError_Export_NotAvailable(std::string what) : what_(std::move(what)) {}
  std::string get_message() const override;
  // The export's name as shown in the message.
  const std::string& get_what() const { return what_; }

 private:
  std::string what_;
};
