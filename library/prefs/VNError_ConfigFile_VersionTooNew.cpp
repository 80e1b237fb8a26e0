#include "library/prefs/VNError_ConfigFile_VersionTooNew.h"

std::string VNError_ConfigFile_VersionTooNew::get_message() const {
  return translate_with_arg("error:ConfigFile_VersionTooNew", version_);
}

std::string VNError_ConfigFile_VersionTooNew::get_short_message() const {
  if (has_short_text("error:ConfigFile_VersionTooNew-short"))
    return translate_with_arg("error:ConfigFile_VersionTooNew-short", version_);
  return get_message();
}
