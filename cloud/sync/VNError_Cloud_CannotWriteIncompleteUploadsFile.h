#pragma once
// Sync bookkeeping: the list of unfinished uploads could not be written; the argument is the file's path.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_CannotWriteIncompleteUploadsFile : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_CannotWriteIncompleteUploadsFile(std::string path)
      : VNError_CloudTextArgument("error:Cloud_CannotWriteIncompleteUploadsFile", std::move(path)) {}
};
