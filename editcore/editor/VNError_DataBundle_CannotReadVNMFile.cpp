/*
 * Supplies the fixed text of the annotation-reading error and attaches its cause.
 */
#include "editcore/editor/VNError_DataBundle_CannotReadVNMFile.h"

std::string VNError_DataBundle_CannotReadVNMFile::get_message() const {
  return translate_text("error:DataBundle_CannotReadVNMFile");
}

std::shared_ptr<VNError_DataBundle_CannotReadVNMFile> VNError_DataBundle_CannotReadVNMFile::with_cause(
    std::shared_ptr<VNError_DataBundle_CannotReadVNMFile> error, const VNErrorPtr& cause) {
  // Changes the passed object itself, which must not be null; no copy is made.
  error->set_cause(cause);
  return error;
}
