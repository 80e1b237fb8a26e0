#include "library/export/VNError_CannotGeneratePdf.h"

std::string VNError_CannotGeneratePdf::get_message() const {
  return translate_text("error:CannotGeneratePdf");
}

std::shared_ptr<VNError_CannotGeneratePdf> VNError_CannotGeneratePdf::with_cause(
    std::shared_ptr<VNError_CannotGeneratePdf> error, const VNErrorPtr& cause) {
  error->set_cause(cause);
  return error;
}
