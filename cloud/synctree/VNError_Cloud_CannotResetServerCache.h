#pragma once
// Sync engine: a file of the server directory cache could not be deleted on
// the server; the argument is its name ("server-dir.cache" or "server-dir.time").
#include <string>
#include <utility>

#include "cloud/storage/VNError_CloudTextArgument.h"

class VNError_Cloud_CannotResetServerCache : public VNError_CloudTextArgument {
 public:
  explicit VNError_Cloud_CannotResetServerCache(std::string name)
      : VNError_CloudTextArgument("error:Cloud_CannotResetServerCache", std::move(name)) {}
};
