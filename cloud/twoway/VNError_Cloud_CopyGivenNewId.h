#pragma once
// A library bundle that carried the id of another one in the same library
// (a file manager's copy) and now has an id of its own.
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_Cloud_CopyGivenNewId : public VNError {
 public:
  // copy: the library path of the bundle given a new id; source: the one
  // that keeps the id.
  VNError_Cloud_CopyGivenNewId(std::string copy, std::string source)
      : copy_(std::move(copy)), source_(std::move(source)) {}
  std::string get_message() const override;

 private:
  std::string copy_;
  std::string source_;
};
