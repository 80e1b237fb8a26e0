#pragma once
// Sync bookkeeping: a state file could not be read; the argument is the file's path.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_CannotLoadSyncStateFile : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_CannotLoadSyncStateFile(std::string path)
      : VNError_CloudTextArgument("error:Cloud_CannotLoadSyncStateFile", std::move(path)) {}
};
