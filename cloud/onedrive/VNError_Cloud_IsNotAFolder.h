#pragma once
// A remote path that had to be a folder is not one; the argument is the path.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_IsNotAFolder : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_IsNotAFolder(std::string path)
      : VNError_CloudTextArgument("error:Cloud_IsNotAFolder", std::move(path)) {}
};
