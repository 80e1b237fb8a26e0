/*
 * Builds the two user-visible texts from translated catalogue entries with the path put in;
 * with_cause changes the error passed in, which must not be null, and returns that same object.
 */
#include "editcore/graphics/textures/VNError_CannotReadTexture.h"

std::string VNError_CannotReadTexture::get_message() const {
  return translate_with_arg("error:CannotReadTexture", path_);
}

std::string VNError_CannotReadTexture::get_short_message() const {
  if (has_short_text("error:CannotReadTexture-short")) return translate_with_arg("error:CannotReadTexture-short", path_);
  return get_message();
}

std::shared_ptr<VNError_CannotReadTexture> VNError_CannotReadTexture::with_cause(
    std::shared_ptr<VNError_CannotReadTexture> error, const VNErrorPtr& cause) {
  error->set_cause(cause);
  return error;
}
