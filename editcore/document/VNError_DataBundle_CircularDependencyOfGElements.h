#pragma once
// Elements of an annotation wait for one another (or for an element that
// does not exist), so none of them can be read.

#include <string>

#include "base/core/VNError.h"

class VNError_DataBundle_CircularDependencyOfGElements : public VNError {
 public:
  // The translated "error:DataBundle_CircularDependencyOfGElements".
  std::string get_message() const override;
};
