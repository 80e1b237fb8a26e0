#pragma once
// A server bundle holds a folder description beside its "annotation.vnm" (as
// an earlier version's pull of a bundle whose annotation was away left it):
// the description is never read, pulled or deleted, and the bundle is not
// synced until it is gone. get_folder is the bundle's server path, get_name
// the description's name.
#include <string>
#include <utility>

#include "cloud/synctree/VNError_Cloud_FolderNotSynced.h"

class VNError_Cloud_DescriptionInBundle : public VNError_Cloud_FolderNotSynced {
 public:
  VNError_Cloud_DescriptionInBundle(std::string folder, std::string name)
      : VNError_Cloud_FolderNotSynced(std::move(folder), std::move(name)) {}
  std::string get_message() const override;
};
