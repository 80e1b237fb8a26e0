#pragma once
// A library or server folder holds a folder that lies deeper below the sync
// root than the sync follows (SyncEntityTree::kMaxFolderDepth): the deep one
// is left out and the folder that holds it is not synced; the rest is.
#include <string>

#include "base/core/VNError.h"

class VNError_Cloud_FolderTreeTooDeep : public VNError {
 public:
  VNError_Cloud_FolderTreeTooDeep(std::string folder, std::string name)
      : folder_(std::move(folder)), name_(std::move(name)) {}
  std::string get_message() const override;
  // The path of the folder that holds the one too deep, below the sync root.
  const std::string& get_folder() const { return folder_; }
  // The name of the folder too deep, inside get_folder.
  const std::string& get_name() const { return name_; }

 private:
  std::string folder_;
  std::string name_;
};
