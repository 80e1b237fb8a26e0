#pragma once
// A PDF report could not be made; its causes say why.

#include <memory>

#include "base/core/VNError.h"

class VNError_CannotGeneratePdf : public VNError {
 public:
  // The text of "error:CannotGeneratePdf".
  std::string get_message() const override;
  // error with cause as its only cause; returns error.
  static std::shared_ptr<VNError_CannotGeneratePdf> with_cause(std::shared_ptr<VNError_CannotGeneratePdf> error,
                                                               const VNErrorPtr& cause);
};
