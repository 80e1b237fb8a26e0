#pragma once
// A folder could not be removed from the server; the argument is the caller's path.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_CannotDeleteFolder : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_CannotDeleteFolder(std::string path)
      : VNError_CloudTextArgument("error:Cloud_CannotDeleteFolder", std::move(path)) {}
};
