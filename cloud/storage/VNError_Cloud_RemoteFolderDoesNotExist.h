#pragma once
// A remote folder is missing; the argument is its path.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_RemoteFolderDoesNotExist : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_RemoteFolderDoesNotExist(std::string path)
      : VNError_CloudTextArgument("error:Cloud_RemoteFolderDoesNotExist", std::move(path)) {}
};
