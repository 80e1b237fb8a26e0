#pragma once
// A file in the place of a configuration file that is none: not JSON, no
// JSON object, or without the configuration file type.

#include <string>

#include "base/core/VNError.h"

class VNError_ConfigFile_NoValidConfigFile : public VNError {
 public:
  // The text of "error:ConfigFile_NoValidConfigFile".
  std::string get_message() const override;
};
