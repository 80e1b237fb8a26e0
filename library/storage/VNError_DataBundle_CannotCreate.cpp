/*
 * Builds the full and short texts of the error for a bundle that could not be created, both around
 * its path, and wraps the error that led to it.
 */
#include "library/storage/VNError_DataBundle_CannotCreate.h"

std::string VNError_DataBundle_CannotCreate::get_message() const {
  return translate_with_arg("error:DataBundle_CannotCreate", path_);
}

std::string VNError_DataBundle_CannotCreate::get_short_message() const {
  if (has_short_text("error:DataBundle_CannotCreate-short"))
    return translate_with_arg("error:DataBundle_CannotCreate-short", path_);
  return get_message();
}

VNErrorPtr VNError_DataBundle_CannotCreate::with_cause(std::string path, const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_DataBundle_CannotCreate>(std::move(path));
  // An empty cause is skipped, leaving an error without causes.
  if (cause) error->set_cause(cause);
  return error;
}
