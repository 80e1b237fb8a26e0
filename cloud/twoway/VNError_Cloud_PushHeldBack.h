#pragma once
// A library bundle that this run would push as new while the server holds
// a bundle of its id at a place the run does not sync (below a folder that
// cannot be read, say): pushed, the photo would stand twice there. It waits
// until the two pair.
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_Cloud_PushHeldBack : public VNError {
 public:
  // entry: the bundle's library path; holder: the server path of the bundle of its id.
  VNError_Cloud_PushHeldBack(std::string entry, std::string holder)
      : entry_(std::move(entry)), holder_(std::move(holder)) {}
  std::string get_message() const override;

 private:
  std::string entry_;
  std::string holder_;
};
