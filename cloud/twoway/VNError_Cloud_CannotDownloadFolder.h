#pragma once
// A server folder could not be brought into the library; the argument is
// its server path, the failure below is the cause.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_CannotDownloadFolder : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_CannotDownloadFolder(std::string path)
      : VNError_CloudTextArgument("error:Cloud_CannotDownloadFolder", std::move(path)) {}
};
