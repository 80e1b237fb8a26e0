#pragma once
// A remote file is missing; the argument is its path. Its short form has no
// built-in text, so the message shows.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_RemoteFileDoesNotExist : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_RemoteFileDoesNotExist(std::string path)
      : VNError_CloudTextArgument("error:Cloud_RemoteFileDoesNotExist", std::move(path)) {}
};
