#pragma once
// Base of the errors that keep one folder out of the sync for an entry in it
// (an unusable name, a folder too deep): the folder and the entry's name,
// which the message of each names.
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_Cloud_FolderNotSynced : public VNError {
 public:
  // The path of the folder (or bundle) below the sync root, or the name
  // shown for the root.
  const std::string& get_folder() const { return folder_; }
  // The entry's name as it was found.
  const std::string& get_name() const { return name_; }

 protected:
  VNError_Cloud_FolderNotSynced(std::string folder, std::string name)
      : folder_(std::move(folder)), name_(std::move(name)) {}

 private:
  std::string folder_;
  std::string name_;
};
