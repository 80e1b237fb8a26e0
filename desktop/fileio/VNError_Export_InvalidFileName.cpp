#include "desktop/fileio/VNError_Export_InvalidFileName.h"

std::string VNError_Export_InvalidFileName::get_message() const { return translate_with_arg("error:Export_InvalidFileName", title_); }
