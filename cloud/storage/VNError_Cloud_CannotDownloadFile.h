#pragma once
// A file could not be fetched from the server; the argument is its full remote path.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_CannotDownloadFile : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_CannotDownloadFile(std::string path)
      : VNError_CloudTextArgument("error:Cloud_CannotDownloadFile", std::move(path)) {}
};
