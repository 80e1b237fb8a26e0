/*
 * Makes the error for image geometry that cannot be found.
 */
#include "editcore/document/VNError_DataBundle_CannotGetContentArea.h"

std::string VNError_DataBundle_CannotGetContentArea::get_message() const {
  return translate_text("error:DataBundle_CannotGetContentArea");
}

VNErrorPtr VNError_DataBundle_CannotGetContentArea::with_cause(const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_DataBundle_CannotGetContentArea>();
  // ensure_image_geometry passes nullptr when the background reports no size and no error.
  if (cause) error->set_cause(cause);
  return error;
}
