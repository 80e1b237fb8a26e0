#pragma once
// A table export could not be made; its one cause says why.

#include <memory>

#include "base/core/VNError.h"

class VNError_CannotGenerateCsv : public VNError {
 public:
  // The text of "error:CannotGenerateCsv".
  std::string get_message() const override;
  // error with cause as its only cause; returns error.
  static std::shared_ptr<VNError_CannotGenerateCsv> with_cause(std::shared_ptr<VNError_CannotGenerateCsv> error,
                                                               const VNErrorPtr& cause);
};
