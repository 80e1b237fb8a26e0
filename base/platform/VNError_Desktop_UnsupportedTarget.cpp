/*
 * Stores the refused target and looks up the translated message at each get_message call, not at
 * construction.
 */
#include "base/platform/VNError_Desktop_UnsupportedTarget.h"

#include <utility>

VNError_Desktop_UnsupportedTarget::VNError_Desktop_UnsupportedTarget(std::string t) : target(std::move(t)) {}

std::string VNError_Desktop_UnsupportedTarget::get_message() const {
  return translate_with_arg("error:Desktop_UnsupportedTarget", target);
}
