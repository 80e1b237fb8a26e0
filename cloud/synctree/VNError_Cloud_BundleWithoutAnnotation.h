#pragma once
// A server directory holds what a bundle leaves (a picture, or the files of a
// bundle the sync read there before) but no annotation file, and nothing a
// folder needs: a bundle whose annotation went. It is not synced and nothing
// is written into it. get_folder is its server path, get_name the file found.
#include <string>
#include <utility>

#include "cloud/synctree/VNError_Cloud_FolderNotSynced.h"

class VNError_Cloud_BundleWithoutAnnotation : public VNError_Cloud_FolderNotSynced {
 public:
  VNError_Cloud_BundleWithoutAnnotation(std::string folder, std::string name)
      : VNError_Cloud_FolderNotSynced(std::move(folder), std::move(name)) {}
  std::string get_message() const override;
};
