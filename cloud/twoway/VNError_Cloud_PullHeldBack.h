#pragma once
// A server bundle that this run would pull as new while this library holds
// its id at a bundle the run does not sync (paired with a server entry that
// cannot be read): pulled, the photo would stand twice in the library. It
// waits until the two pair.
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_Cloud_PullHeldBack : public VNError {
 public:
  // entry: the bundle's server path; holder: the library path of the bundle of its id.
  VNError_Cloud_PullHeldBack(std::string entry, std::string holder)
      : entry_(std::move(entry)), holder_(std::move(holder)) {}
  std::string get_message() const override;

 private:
  std::string entry_;
  std::string holder_;
};
