#pragma once
// An auxiliary file of the data bundle (a text box's detail image) could not be loaded.

#include <memory>
#include <string>

#include "base/core/VNError.h"

class VNError_EditCore_CannotLoadAuxiliary_Data : public VNError {
 public:
  // The translated text.
  std::string get_message() const override;

  // Makes cause the error's only cause and returns the error.
  static std::shared_ptr<VNError_EditCore_CannotLoadAuxiliary_Data> with_cause(const VNErrorPtr& cause);
};
