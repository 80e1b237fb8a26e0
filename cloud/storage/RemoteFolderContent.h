#pragma once
// One folder listing of a remote storage.
#include <string>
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
  // What changes when a sub-folder's own entries change (an entity tag or a
  // modification time), in the order of folders; empty where the storage
  // reports none. A folder that cannot be listed shows so that it changed.
  std::vector<std::string> folder_stamps;

  // The stamp of folders[index]; empty when the storage gave none.
  const std::string& stamp_of(size_t index) const {
    static const std::string none;
    return folder_stamps.size() == folders.size() && index < folder_stamps.size() ? folder_stamps[index] : none;
  }
  // The stamp of the sub-folder at path; empty when unlisted or unknown.
  const std::string& stamp_of(const Path& folder) const {
    for (size_t i = 0; i < folders.size(); ++i)
      if (folders[i] == folder) return stamp_of(i);
    return stamp_of(folders.size());
  }
};
