/*
 * Builds the translated messages for a failed render and links the error to its cause.
 */
#include "render/background/VNError_CannotRenderImage.h"

std::string VNError_CannotRenderImage::get_message() const {
  return translate_with_arg("error:CannotRenderImage", name_);
}

std::string VNError_CannotRenderImage::get_short_message() const {
  // Without this check, a catalogue lacking the short text would have nothing to translate.
  if (has_short_text("error:CannotRenderImage-short"))
    return translate_with_arg("error:CannotRenderImage-short", name_);
  return get_message();
}

VNErrorPtr VNError_CannotRenderImage::with_cause(std::string name, const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_CannotRenderImage>(std::move(name));
  if (cause) error->set_cause(cause);
  return error;
}
