#pragma once
// A file could not be removed from the server; the argument is the caller's path.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_CannotDeleteFile : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_CannotDeleteFile(std::string path)
      : VNError_CloudTextArgument("error:Cloud_CannotDeleteFile", std::move(path)) {}
};
