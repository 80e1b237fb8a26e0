#pragma once
// A transfer failed or a reply made no sense; the argument says what happened.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_NetworkError : public VNError_CloudTextArgument {
 public:
  explicit VNError_NetworkError(std::string detail)
      : VNError_CloudTextArgument("error:NetworkError", std::move(detail)) {}
};
