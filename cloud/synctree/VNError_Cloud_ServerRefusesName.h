#pragma once
// A library folder holds an entry whose name the server cannot store (a name
// that is not UTF-8, on a service whose requests are JSON): an unusable name
// like those a server lists, so the folder is not synced.
#include <string>

#include "cloud/synctree/VNError_Cloud_UnsafeServerName.h"

class VNError_Cloud_ServerRefusesName : public VNError_Cloud_UnsafeServerName {
 public:
  using VNError_Cloud_UnsafeServerName::VNError_Cloud_UnsafeServerName;
  std::string get_message() const override;
};
