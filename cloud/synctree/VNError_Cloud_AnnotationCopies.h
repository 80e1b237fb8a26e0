#pragma once
// A server folder holds several annotation files (copies that other systems
// made) and none named as the library names its own, so which one is the
// bundle's cannot be told: the folder is not synced. The argument is its path.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_AnnotationCopies : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_AnnotationCopies(std::string folder)
      : VNError_CloudTextArgument("error:Cloud_AnnotationCopies", std::move(folder)) {}
};
