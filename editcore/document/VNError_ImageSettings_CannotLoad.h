#pragma once
// The default image settings could not be loaded.

#include <memory>
#include <string>

#include "base/core/VNError.h"

class VNError_ImageSettings_CannotLoad : public VNError {
 public:
  // The translated "error:ImageSettings_CannotLoad".
  std::string get_message() const override;

  // A new error whose only cause is cause.
  static VNErrorPtr with_cause(const VNErrorPtr& cause);
};
