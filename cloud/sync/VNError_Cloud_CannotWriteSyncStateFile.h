#pragma once
// Sync bookkeeping: a state file could not be written; the argument is the file's path.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_CannotWriteSyncStateFile : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_CannotWriteSyncStateFile(std::string path)
      : VNError_CloudTextArgument("error:Cloud_CannotWriteSyncStateFile", std::move(path)) {}
};
