#pragma once
// The service answered, but not with what the operation needs; the argument says what was missing.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_ServerError : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_ServerError(std::string detail)
      : VNError_CloudTextArgument("error:Cloud_ServerError", std::move(detail)) {}
};
