#pragma once
// A library or server folder holds a folder that lies deeper below the sync
// root than the sync follows (SyncEntityTree::kMaxFolderDepth): the deep one
// is left out and the folder that holds it is not synced; the rest is.
// get_folder is the path of the folder that holds it, get_name its name.
#include <string>
#include <utility>

#include "cloud/synctree/VNError_Cloud_FolderNotSynced.h"

class VNError_Cloud_FolderTreeTooDeep : public VNError_Cloud_FolderNotSynced {
 public:
  VNError_Cloud_FolderTreeTooDeep(std::string folder, std::string name)
      : VNError_Cloud_FolderNotSynced(std::move(folder), std::move(name)) {}
  std::string get_message() const override;
};
