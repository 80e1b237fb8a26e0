/*
 * Gives the error its translated message and wraps the underlying problem; unlike the content area
 * error, it sets the cause without testing it.
 */
#include "editcore/document/VNError_ImageSettings_CannotLoad.h"

std::string VNError_ImageSettings_CannotLoad::get_message() const {
  return translate_text("error:ImageSettings_CannotLoad");
}

VNErrorPtr VNError_ImageSettings_CannotLoad::with_cause(const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_ImageSettings_CannotLoad>();
  error->set_cause(cause);
  return error;
}
