#pragma once
// One folder listing of a remote storage.
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNError.h"

struct RemoteFolderContent {
  // Empty when the listing succeeded.
  VNErrorPtr error;
  // The files of the folder as paths relative to the data directory, in the order received.
  std::vector<Path> files;
  // The sub-folders, likewise.
  std::vector<Path> folders;
};
