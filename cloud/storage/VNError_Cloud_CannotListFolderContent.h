#pragma once
// A remote folder could not be listed; the argument is its path.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_CannotListFolderContent : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_CannotListFolderContent(std::string folder)
      : VNError_CloudTextArgument("error:Cloud_CannotListFolderContent", std::move(folder)) {}
};
