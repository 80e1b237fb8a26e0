#include "library/export/VNError_CannotGenerateXlsx.h"

std::string VNError_CannotGenerateXlsx::get_message() const {
  return translate_text("error:CannotGenerateXlsx");
}

std::shared_ptr<VNError_CannotGenerateXlsx> VNError_CannotGenerateXlsx::with_cause(
    std::shared_ptr<VNError_CannotGenerateXlsx> error, const VNErrorPtr& cause) {
  error->set_cause(cause);
  return error;
}
