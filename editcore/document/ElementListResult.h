#pragma once
// The elements read from an annotation, or the error that kept them from it.

#include <memory>
#include <vector>

#include "base/core/VNError.h"

class GElement;

struct ElementListResult {
  VNErrorPtr error;                                // empty on success
  std::vector<std::shared_ptr<GElement>> elements;  // in file order; only on success
};
