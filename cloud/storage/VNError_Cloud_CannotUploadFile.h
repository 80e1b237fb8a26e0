#pragma once
// A file could not be stored on the server; the argument is its remote path.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_CannotUploadFile : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_CannotUploadFile(std::string path)
      : VNError_CloudTextArgument("error:Cloud_CannotUploadFile", std::move(path)) {}
};
