#pragma once
// A ZIP export could not be made; its one cause says why.

#include <memory>

#include "base/core/VNError.h"

class VNError_CannotCreateZIPFile : public VNError {
 public:
  // The text of "error:CannotCreateZIPFile".
  std::string get_message() const override;
  // error with cause as its only cause; returns error.
  static std::shared_ptr<VNError_CannotCreateZIPFile> with_cause(std::shared_ptr<VNError_CannotCreateZIPFile> error,
                                                                 const VNErrorPtr& cause);
};
