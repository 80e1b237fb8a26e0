#include "library/export/VNError_CannotCreateVNFFile.h"

std::string VNError_CannotCreateVNFFile::get_message() const {
  return translate_text("error:CannotCreateVNFFile");
}

std::shared_ptr<VNError_CannotCreateVNFFile> VNError_CannotCreateVNFFile::with_cause(
    std::shared_ptr<VNError_CannotCreateVNFFile> error, const VNErrorPtr& cause) {
  error->set_cause(cause);
  return error;
}
