#pragma once
// A folder could not be renamed on the server; the argument is its old path.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_CannotRenameFolder : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_CannotRenameFolder(std::string path)
      : VNError_CloudTextArgument("error:Cloud_CannotRenameFolder", std::move(path)) {}
};
