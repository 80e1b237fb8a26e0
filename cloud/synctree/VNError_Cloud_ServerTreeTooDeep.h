#pragma once
// The server scan met more folders too deep than a real tree holds
// (SyncEntityTree::kMaxFoldersBlockedForDepth): a server that makes up its
// folders, such as through a link to a folder above, whose walk would not
// end. The argument is the path of the last one met. The run stops before
// anything is planned, so nothing on either side changes.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_ServerTreeTooDeep : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_ServerTreeTooDeep(std::string path)
      : VNError_CloudTextArgument("error:Cloud_ServerTreeTooDeep", std::move(path)) {}
  // Names the path and both bounds of the scan.
  std::string get_message() const override;
};
