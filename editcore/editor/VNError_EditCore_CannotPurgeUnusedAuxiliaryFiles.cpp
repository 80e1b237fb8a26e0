/*
 * Builds the texts of the failed clean-up error from catalogue keys and the bundle's title.
 */
#include "editcore/editor/VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles.h"

std::string VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles::get_message() const {
  return translate_with_arg("error:EditCore_CannotPurgeUnusedAuxiliaryFiles", title_);
}

std::string VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles::get_short_message() const {
  // Without a short entry the full message is used, so callers get the title in a translated text
  // either way.
  if (has_short_text("error:EditCore_CannotPurgeUnusedAuxiliaryFiles-short"))
    return translate_with_arg("error:EditCore_CannotPurgeUnusedAuxiliaryFiles-short", title_);
  return get_message();
}

std::shared_ptr<VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles>
VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles::with_cause(
    std::shared_ptr<VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles> error, const VNErrorPtr& cause) {
  // The caller's error must not be null; the same object comes back.
  error->set_cause(cause);
  return error;
}
