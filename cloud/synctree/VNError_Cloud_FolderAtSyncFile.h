#pragma once
// A server folder stands in the data root where the sync keeps its directory
// cache or its time file (one the sync never deletes): it is not synced, and
// the message says what every run does without that file. The argument is
// the folder's name.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_FolderAtSyncFile : public VNError_CloudTextArgument {
 public:
  // for_cache: the cache's place, else the time file's.
  VNError_Cloud_FolderAtSyncFile(std::string name, bool for_cache)
      : VNError_CloudTextArgument(for_cache ? "error:Cloud_FolderAtServerCache" : "error:Cloud_FolderAtServerTime",
                                  std::move(name)) {}
};
