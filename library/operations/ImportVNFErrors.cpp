/*
 * Fills the import errors' translated texts with the path, entry or part each error carries, and
 * links an import failure to the error that caused it.
 */
#include "library/operations/ImportVNFErrors.h"

#include "base/files/FilenameUtils.h"

std::string VNError_VNF_CannotReadZip::get_message() const {
  return translate_with_arg("error:VNF_CannotReadZip", path_);
}

std::string VNError_VNF_CannotReadZip::get_short_message() const {
  // The pool is asked first, so a missing short text falls back to the full message.
  if (has_short_text("error:VNF_CannotReadZip-short")) return translate_with_arg("error:VNF_CannotReadZip-short", path_);
  return get_message();
}

VNErrorPtr VNError_VNF_CannotReadZip::with_cause(std::shared_ptr<VNError_VNF_CannotReadZip> error,
                                                 const VNErrorPtr& cause) {
  error->set_cause(cause);
  return error;
}

// Links from the inside out and returns the object passed in, changed in place, so error and
// middle must not be null.
VNErrorPtr VNError_VNF_CannotReadZip::with_cause(std::shared_ptr<VNError_VNF_CannotReadZip> error,
                                                 std::shared_ptr<VNError> middle, const VNErrorPtr& inner) {
  middle->set_cause(inner);
  error->set_cause(middle);
  return error;
}

VN_DEFINE_SIMPLE_ERROR(VNF_CorruptedFile)

std::string VNError_VNF_ReservedEntryName::get_message() const {
  // Any part that is not the deletion mark gets the temporary-name text.
  const char* id = is_deletion_mark_name(part_) ? "error:VNF_DeletionMarkEntry" : "error:VNF_TemporaryEntryName";
  return translate_with_args(id, entry_, part_);
}
VN_DEFINE_SIMPLE_ERROR(IFD_ParseError)
VN_DEFINE_SIMPLE_ERROR(ZIP_ReadError)
