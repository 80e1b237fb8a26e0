#pragma once
// A folder archive could not be made; its one cause says why.

#include <memory>

#include "base/core/VNError.h"

class VNError_CannotCreateVNFFile : public VNError {
 public:
  // The text of "error:CannotCreateVNFFile".
  std::string get_message() const override;
  // error with cause as its only cause; returns error.
  static std::shared_ptr<VNError_CannotCreateVNFFile> with_cause(std::shared_ptr<VNError_CannotCreateVNFFile> error,
                                                                 const VNErrorPtr& cause);
};
