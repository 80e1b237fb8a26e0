#include "desktop/fileio/VNError_Print_Failed.h"

#include <utility>

VNError_Print_Failed::VNError_Print_Failed(std::string p) : printer(std::move(p)) {}

std::string VNError_Print_Failed::get_message() const { return translate_with_arg("error:Print_Failed", printer); }
