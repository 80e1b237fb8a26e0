#pragma once
// Sync engine: the library scan failed in a folder; the argument is the
// folder's directory path, the cause the error one level further down.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_CannotScanLocalDirectoryTree : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_CannotScanLocalDirectoryTree(std::string directory)
      : VNError_CloudTextArgument("error:Cloud_CannotScanLocalDirectoryTree", std::move(directory)) {}
};
