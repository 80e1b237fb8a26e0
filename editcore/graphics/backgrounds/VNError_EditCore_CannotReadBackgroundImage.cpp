/*
 * Creates the error behind a shared pointer, bare or wrapping a cause, and looks its text up by
 * key on each request, so no text is kept here.
 */
#include "editcore/graphics/backgrounds/VNError_EditCore_CannotReadBackgroundImage.h"

std::string VNError_EditCore_CannotReadBackgroundImage::get_message() const {
  return translate_text("error:EditCore_CannotReadBackgroundImage");
}

VNErrorPtr VNError_EditCore_CannotReadBackgroundImage::create() {
  return std::make_shared<VNError_EditCore_CannotReadBackgroundImage>();
}

VNErrorPtr VNError_EditCore_CannotReadBackgroundImage::with_cause(const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_EditCore_CannotReadBackgroundImage>();
  error->set_cause(cause);
  return error;
}
