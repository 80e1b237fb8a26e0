#pragma once
// The image geometry of an annotation could not be found from its background.

#include <string>

#include "base/core/VNError.h"

class VNError_DataBundle_CannotGetContentArea : public VNError {
 public:
  // The translated "error:DataBundle_CannotGetContentArea".
  std::string get_message() const override;

  // A new error whose only cause is cause (none when cause is empty).
  static VNErrorPtr with_cause(const VNErrorPtr& cause);
};
