#pragma once
// An annotation (VNM) file could not be read into the editing core.

#include <memory>
#include <string>

#include "base/core/VNError.h"

class VNError_DataBundle_CannotReadVNMFile : public VNError {
 public:
  // The translated "Cannot read VNM file." text.
  std::string get_message() const override;

  // Makes cause the error's only cause and returns the error.
  static std::shared_ptr<VNError_DataBundle_CannotReadVNMFile> with_cause(
      std::shared_ptr<VNError_DataBundle_CannotReadVNMFile> error, const VNErrorPtr& cause);
};
