#pragma once
// An XLSX table could not be written; its one cause says why.

#include <memory>

#include "base/core/VNError.h"

class VNError_CannotGenerateXlsx : public VNError {
 public:
  // The text of "error:CannotGenerateXlsx".
  std::string get_message() const override;
  // error with cause as its only cause; returns error.
  static std::shared_ptr<VNError_CannotGenerateXlsx> with_cause(std::shared_ptr<VNError_CannotGenerateXlsx> error,
                                                                const VNErrorPtr& cause);
};
