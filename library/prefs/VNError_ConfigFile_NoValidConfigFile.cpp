#include "library/prefs/VNError_ConfigFile_NoValidConfigFile.h"

std::string VNError_ConfigFile_NoValidConfigFile::get_message() const {
  return translate_with_arg("error:ConfigFile_NoValidConfigFile", path_);
}
