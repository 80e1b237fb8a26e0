#pragma once
// A server folder's description or a bundle's annotation cannot be
// downloaded, decoded or parsed although the server answers: that folder or
// bundle is not synced. The argument is the file's server path; the cause
// is the failure.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_UnreadableServerFile : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_UnreadableServerFile(std::string path)
      : VNError_CloudTextArgument("error:Cloud_UnreadableServerFile", std::move(path)) {}
};
