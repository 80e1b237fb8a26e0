#pragma once
// The description of the server's data root cannot be read although the
// server answers: it is neither pulled nor replaced while so, and the
// folders below sync. The argument is the file's server path; the cause is
// the failure.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_UnreadableRootDescription : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_UnreadableRootDescription(std::string path)
      : VNError_CloudTextArgument("error:Cloud_UnreadableRootDescription", std::move(path)) {}
};
