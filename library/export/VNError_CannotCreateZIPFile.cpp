#include "library/export/VNError_CannotCreateZIPFile.h"

std::string VNError_CannotCreateZIPFile::get_message() const {
  return translate_text("error:CannotCreateZIPFile");
}

std::shared_ptr<VNError_CannotCreateZIPFile> VNError_CannotCreateZIPFile::with_cause(
    std::shared_ptr<VNError_CannotCreateZIPFile> error, const VNErrorPtr& cause) {
  error->set_cause(cause);
  return error;
}
