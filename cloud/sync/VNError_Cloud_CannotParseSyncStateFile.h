#pragma once
// Sync bookkeeping: the state file's text could not be read as a state; the argument is the file's path.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_CannotParseSyncStateFile : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_CannotParseSyncStateFile(std::string path)
      : VNError_CloudTextArgument("error:Cloud_CannotParseSyncStateFile", std::move(path)) {}
};
