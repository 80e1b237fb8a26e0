/*
 * Builds the texts of the detail image error from catalogue keys and the stored path.
 */
#include "editcore/editor/VNError_GText_CannotAddDetailImage.h"

std::string VNError_GText_CannotAddDetailImage::get_message() const { return translate_with_arg("error:GText_CannotAddDetailImage", path_); }

std::string VNError_GText_CannotAddDetailImage::get_short_message() const {
  // The short entry is optional; without it the full message is returned.
  if (has_short_text("error:GText_CannotAddDetailImage-short")) return translate_with_arg("error:GText_CannotAddDetailImage-short", path_);
  return get_message();
}

std::shared_ptr<VNError_GText_CannotAddDetailImage> VNError_GText_CannotAddDetailImage::with_cause(std::shared_ptr<VNError_GText_CannotAddDetailImage> error, const VNErrorPtr& cause) {
  // The error must not be null; the cause is set on that object, not on a copy.
  error->set_cause(cause);
  return error;
}
