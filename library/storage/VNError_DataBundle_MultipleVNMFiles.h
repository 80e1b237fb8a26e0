#pragma once
// A folder already holds an annotation file where a new one would be a second.

#include <string>

#include "base/core/VNError.h"

class VNError_DataBundle_MultipleVNMFiles : public VNError {
 public:
  // The translated "error:DataBundle_MultipleVNMFiles".
  std::string get_message() const override;
};
