/*
 * Builds the texts shown when a bundle could not be deleted, naming it by title, and links the
 * error to the failure beneath it.
 */
#include "library/storage/VNError_DataBundle_CannotDelete.h"

std::string VNError_DataBundle_CannotDelete::get_message() const {
  return translate_with_arg("error:DataBundle_CannotDelete", title_);
}

std::string VNError_DataBundle_CannotDelete::get_short_message() const {
  if (has_short_text("error:DataBundle_CannotDelete-short"))
    return translate_with_arg("error:DataBundle_CannotDelete-short", title_);
  return get_message();
}

VNErrorPtr VNError_DataBundle_CannotDelete::with_cause(std::string title, const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_DataBundle_CannotDelete>(std::move(title));
  // Callers may pass an empty cause; the error then stands alone.
  if (cause) error->set_cause(cause);
  return error;
}
