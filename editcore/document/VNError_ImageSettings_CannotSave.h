#pragma once
// The default image settings could not be saved.

#include <memory>
#include <string>

#include "base/core/VNError.h"

class VNError_ImageSettings_CannotSave : public VNError {
 public:
  // The translated "error:ImageSettings_CannotSave".
  std::string get_message() const override;

  // A new error whose only cause is cause.
  static VNErrorPtr with_cause(const VNErrorPtr& cause);
};
