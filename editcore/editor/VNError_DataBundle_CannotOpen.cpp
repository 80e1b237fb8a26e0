/*
 * Builds the texts of the bundle-opening error from catalogue keys and the stored path.
 */
#include "editcore/editor/VNError_DataBundle_CannotOpen.h"

std::string VNError_DataBundle_CannotOpen::get_message() const {
  return translate_with_arg("error:DataBundle_CannotOpen", path_);
}

std::string VNError_DataBundle_CannotOpen::get_short_message() const {
  // The short key is optional, so its presence is tested before it is translated.
  if (has_short_text("error:DataBundle_CannotOpen-short"))
    return translate_with_arg("error:DataBundle_CannotOpen-short", path_);
  return get_message();
}

std::shared_ptr<VNError_DataBundle_CannotOpen> VNError_DataBundle_CannotOpen::with_cause(
    std::shared_ptr<VNError_DataBundle_CannotOpen> error, const VNErrorPtr& cause) {
  // The error is dereferenced unchecked and must not be null.
  error->set_cause(cause);
  return error;
}
