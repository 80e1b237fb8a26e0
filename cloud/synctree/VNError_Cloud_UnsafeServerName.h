#pragma once
// A server folder lists, or one of its downloaded files names, an entry whose
// name cannot become a part of a local path ("..", a name with "/", ...):
// the name is left out and the folder is not synced.
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_Cloud_UnsafeServerName : public VNError {
 public:
  VNError_Cloud_UnsafeServerName(std::string folder, std::string name)
      : folder_(std::move(folder)), name_(std::move(name)) {}
  std::string get_message() const override;
  // The server path of the folder or bundle.
  const std::string& get_folder() const { return folder_; }
  // The name as the server gave it.
  const std::string& get_name() const { return name_; }

 private:
  std::string folder_;
  std::string name_;
};
