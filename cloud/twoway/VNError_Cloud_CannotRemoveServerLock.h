#pragma once
// A server lock file could not be deleted; the argument is its path on the server.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_CannotRemoveServerLock : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_CannotRemoveServerLock(std::string path)
      : VNError_CloudTextArgument("error:Cloud_CannotRemoveServerLock", std::move(path)) {}
};
