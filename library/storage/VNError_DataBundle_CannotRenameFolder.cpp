/*
 * Builds the texts shown when a bundle folder could not take its new name, and keeps the failed
 * step's error with the one reported to the caller.
 */
#include "library/storage/VNError_DataBundle_CannotRenameFolder.h"

std::string VNError_DataBundle_CannotRenameFolder::get_message() const {
  return translate_with_arg("error:DataBundle_CannotRenameFolder", name_);
}

std::string VNError_DataBundle_CannotRenameFolder::get_short_message() const {
  if (has_short_text("error:DataBundle_CannotRenameFolder-short"))
    return translate_with_arg("error:DataBundle_CannotRenameFolder-short", name_);
  return get_message();
}

VNErrorPtr VNError_DataBundle_CannotRenameFolder::with_cause(std::string name, const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_DataBundle_CannotRenameFolder>(std::move(name));
  // With an empty cause the error carries the name alone.
  if (cause) error->set_cause(cause);
  return error;
}
