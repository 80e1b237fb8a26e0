#pragma once
// A server bundle holds a subfolder with an annotation or a folder
// description somewhere in it (another photo or folder moved into the
// bundle's directory): the bundle is not synced, so that no pull, push or
// deletion of it takes that content along. get_folder is the bundle's server
// path, get_name the path of its subfolder.
#include <string>
#include <utility>

#include "cloud/synctree/VNError_Cloud_FolderNotSynced.h"

class VNError_Cloud_FolderInBundle : public VNError_Cloud_FolderNotSynced {
 public:
  VNError_Cloud_FolderInBundle(std::string folder, std::string subfolder)
      : VNError_Cloud_FolderNotSynced(std::move(folder), std::move(subfolder)) {}
  std::string get_message() const override;
};
