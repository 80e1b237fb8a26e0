#pragma once
// A library or server folder lies deeper below the sync root than the sync
// follows (SyncEntityTree::kMaxFolderDepth); the argument is its path. The
// run stops before anything is planned, so nothing on either side changes.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_FolderTreeTooDeep : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_FolderTreeTooDeep(std::string path)
      : VNError_CloudTextArgument("error:Cloud_FolderTreeTooDeep", std::move(path)) {}
};
