#pragma once
// A folder could not be made on the server; the argument is the caller's path.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_CannotCreateFolder : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_CannotCreateFolder(std::string path)
      : VNError_CloudTextArgument("error:Cloud_CannotCreateFolder", std::move(path)) {}
};
