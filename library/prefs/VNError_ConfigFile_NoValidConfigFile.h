#pragma once
// A file in the place of a configuration file that is none: not JSON (text
// that is not UTF-8 included), no JSON object, or without the configuration
// file type.

#include <string>

#include "base/core/VNError.h"

class VNError_ConfigFile_NoValidConfigFile : public VNError {
 public:
  // path: the file that was read.
  explicit VNError_ConfigFile_NoValidConfigFile(const std::string& path) : path_(path) {}
  // The text of "error:ConfigFile_NoValidConfigFile" with the path.
  std::string get_message() const override;
  // The file that was read, as its reader named it.
  const std::string& get_path() const { return path_; }

 private:
  std::string path_;
};
