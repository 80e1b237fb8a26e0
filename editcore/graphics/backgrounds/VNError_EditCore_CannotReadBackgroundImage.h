#pragma once
// The photo (or another background) of an annotation could not be read; a
// wrapped failure is its cause.

#include <memory>
#include <string>

#include "base/core/VNError.h"

class VNError_EditCore_CannotReadBackgroundImage : public VNError {
 public:
  // "Cannot read photo." in the current language; the short form is the same.
  std::string get_message() const override;

  // A new error without a cause.
  static VNErrorPtr create();
  // A new error whose only cause is cause.
  static VNErrorPtr with_cause(const VNErrorPtr& cause);
};
