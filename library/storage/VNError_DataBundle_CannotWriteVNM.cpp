/*
 * Builds the texts shown when an annotation could not be written, and attaches the underlying
 * failure if there was one.
 */
#include "library/storage/VNError_DataBundle_CannotWriteVNM.h"

std::string VNError_DataBundle_CannotWriteVNM::get_message() const {
  return translate_with_arg("error:DataBundle_CannotWriteVNM", path_);
}

std::string VNError_DataBundle_CannotWriteVNM::get_short_message() const {
  if (has_short_text("error:DataBundle_CannotWriteVNM-short"))
    return translate_with_arg("error:DataBundle_CannotWriteVNM-short", path_);
  return get_message();
}

VNErrorPtr VNError_DataBundle_CannotWriteVNM::with_cause(std::string path, const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_DataBundle_CannotWriteVNM>(std::move(path));
  // A refusal with no failed write behind it has no cause to attach.
  if (cause) error->set_cause(cause);
  return error;
}
