#pragma once
// A server folder lists, or one of its downloaded files names, an entry whose
// name cannot become a part of a local path ("..", a name with "/", ...):
// the name is left out and the folder is not synced. get_folder is the
// server path of the folder or bundle, get_name the name as the server gave it.
#include <string>
#include <utility>

#include "cloud/synctree/VNError_Cloud_FolderNotSynced.h"

class VNError_Cloud_UnsafeServerName : public VNError_Cloud_FolderNotSynced {
 public:
  VNError_Cloud_UnsafeServerName(std::string folder, std::string name)
      : VNError_Cloud_FolderNotSynced(std::move(folder), std::move(name)) {}
  std::string get_message() const override;
};
