#pragma once
// The desktop opener could not be started for a target (most often none is
// installed); the cause holds the system's reason.

#include <string>

#include "base/core/VNError.h"

class VNError_Desktop_CannotOpen : public VNError {
 public:
  explicit VNError_Desktop_CannotOpen(std::string target);
  // "error:Desktop_CannotOpen" with the target.
  std::string get_message() const override;

  std::string target;  // the folder, file or address that stayed closed (UTF-8)
};
