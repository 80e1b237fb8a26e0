#pragma once
// A failed call of the Daheng camera library; holds its status.

#include <cstdint>

#include "base/core/VNError.h"

class VNError_Daheng_Camera : public VNError {
 public:
  explicit VNError_Daheng_Camera(int32_t status) : status_(status) {}
  // "Daheng camera error (N): 'detail'" with N the negated status, in the current language.
  std::string get_message() const override;
  // The message.
  std::string get_short_message() const override { return get_message(); }
  // The library's status.
  int32_t get_status() const { return status_; }

 private:
  int32_t status_;
};
