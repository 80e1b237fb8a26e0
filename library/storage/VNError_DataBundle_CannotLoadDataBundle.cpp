/*
 * Builds the texts shown when a bundle folder could not be loaded, naming it by path, and ties the
 * error to the read failure behind it.
 */
#include "library/storage/VNError_DataBundle_CannotLoadDataBundle.h"

std::string VNError_DataBundle_CannotLoadDataBundle::get_message() const {
  return translate_with_arg("error:DataBundle_CannotLoadDataBundle", path_);
}

std::string VNError_DataBundle_CannotLoadDataBundle::get_short_message() const {
  if (has_short_text("error:DataBundle_CannotLoadDataBundle-short"))
    return translate_with_arg("error:DataBundle_CannotLoadDataBundle-short", path_);
  return get_message();
}

VNErrorPtr VNError_DataBundle_CannotLoadDataBundle::with_cause(std::string path, const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_DataBundle_CannotLoadDataBundle>(std::move(path));
  // Set only when there is one, so a failure without an underlying error has no cause.
  if (cause) error->set_cause(cause);
  return error;
}
