#pragma once
// A bundle or folder that carried the id of another one on the same side (a
// file manager's copy, in the library or on the server) and now has an id of its own.
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_Cloud_CopyGivenNewId : public VNError {
 public:
  // copy: the path of the bundle (folder: of the folder) given a new id;
  // source: the one that keeps the id; on_server: both are server paths.
  VNError_Cloud_CopyGivenNewId(std::string copy, std::string source, bool on_server = false, bool folder = false)
      : copy_(std::move(copy)), source_(std::move(source)), on_server_(on_server), folder_(folder) {}
  std::string get_message() const override;

 private:
  std::string copy_;
  std::string source_;
  bool on_server_;
  bool folder_;
};
