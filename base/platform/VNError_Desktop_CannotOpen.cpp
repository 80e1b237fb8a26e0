/*
 * Carries the target that could not be opened and puts it into the translated message.
 */
#include "base/platform/VNError_Desktop_CannotOpen.h"

#include <utility>

VNError_Desktop_CannotOpen::VNError_Desktop_CannotOpen(std::string t) : target(std::move(t)) {}

std::string VNError_Desktop_CannotOpen::get_message() const {
  return translate_with_arg("error:Desktop_CannotOpen", target);
}
