#pragma once
// A library or server entry carries a name the cloud sync keeps for itself
// there (SyncOwnedNames): it is left out by itself. The argument is the
// entry's name.
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_ReservedName : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_ReservedName(std::string name)
      : VNError_CloudTextArgument("error:Cloud_ReservedName", std::move(name)) {}
};
