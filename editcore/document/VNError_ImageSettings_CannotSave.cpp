/*
 * Gives the error its translated message and wraps the underlying problem, which is set as the
 * cause without a test for empty.
 */
#include "editcore/document/VNError_ImageSettings_CannotSave.h"

std::string VNError_ImageSettings_CannotSave::get_message() const {
  return translate_text("error:ImageSettings_CannotSave");
}

VNErrorPtr VNError_ImageSettings_CannotSave::with_cause(const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_ImageSettings_CannotSave>();
  error->set_cause(cause);
  return error;
}
