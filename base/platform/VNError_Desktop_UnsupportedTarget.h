#pragma once
// A target that the desktop opener is not allowed to open: only files,
// folders and http/https addresses are handed to it.

#include <string>

#include "base/core/VNError.h"

class VNError_Desktop_UnsupportedTarget : public VNError {
 public:
  explicit VNError_Desktop_UnsupportedTarget(std::string target);
  // "error:Desktop_UnsupportedTarget" with the target.
  std::string get_message() const override;

  std::string target;
};
